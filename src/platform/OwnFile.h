#pragma once

#include "platform/SafeWrite.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrolin {

// Files that the program makes for itself, beside a user's files or in its
// own data folder. None is ever written over a file that was there before
// or through a symbolic link at its name. "Readable by the user alone" is
// mode 0600 (a folder 0700); on Windows a DACL that lets in this user alone
// and inherits nothing.

// Creates a new file "<folder>/<prefix>XXXXXX" (XXXXXX six random letters
// and digits), readable and writable by the user alone, writes the pieces
// that `produce` hands out, makes the file and its folder entry durable and
// returns the file's path. The name is created exclusively: an existing
// file or link at it is never opened (another name is tried). Throws
// EFCreateError::forPath(folder) when the folder takes no new file, and
// EWriteError::standard() when the contents cannot be written completely;
// the partly written file is removed then.
QString writeNewFile(
    const QString &folder, const QByteArray &prefix, const SafeWriteProducer &produce);

// Makes the folder `path` and the folders above it that are missing (new
// ones readable by the user alone). True when `path` is then a folder of
// this user, not a symbolic link.
bool makeOwnFolder(const QString &path);

// Appends `record` to the file at `path` in one write, creating the file
// (readable by the user alone) when it is missing, and makes it durable.
// A link at `path`, or anything but a regular file of this user with one
// name, is left alone: false. False as well when the write fails.
bool appendToOwnFile(const QString &path, const QByteArray &record);

// Reads the file at `path`, at most `maxSize` bytes of it. Nothing when it
// is missing, a link, or not a regular file of this user with one name.
std::optional<QByteArray> readOwnFile(const QString &path, qsizetype maxSize);

// Removes the file at `path` when it is a regular file of this user with
// one name; anything else there stays.
void removeOwnFile(const QString &path);

} // namespace tavrolin
