#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

#include <sys/types.h>

namespace tavrolin {

// File names as the system gives them are bytes, mostly UTF-8 but not
// always. These two carry any byte string through a QString and back
// unchanged: valid UTF-8 decodes as usual, and each byte that is not part
// of a valid UTF-8 sequence becomes the lone surrogate U+DC80 + (byte - 0x80),
// which no valid UTF-8 can produce. Use them wherever a file name crosses
// between the system and the program (the command line, open(), rename()).
QString fileNameFromBytes(const QByteArray &bytes);
QByteArray fileNameToBytes(const QString &name);

// On Windows a name is UTF-16, which is what a QString holds: it goes to the
// system's W functions as it is, and these two serve only where a name is
// stored as bytes.

// This is the one place where a file name turns into bytes or back. Qt's
// own file classes (QFile, QFileInfo, QDir, QSaveFile, QFileSystemWatcher,
// QProcess) go through QFile::encodeName, which turns every byte that is not
// UTF-8 into '?': a name the user gave must not pass through them. The
// helpers below do with the name's own bytes what the program needs of
// those classes. tests/style/path_conversions.sh keeps it so.

// A name as the user sees it: each byte that is not UTF-8 shows as U+FFFD,
// as file managers show it. For titles and messages only, never for a
// system call: it does not lead back to the file.
QString fileNameForDisplay(const QString &name);
// A shown name with the system's own separators: backslashes on Windows,
// where the program's names may carry slashes; unchanged elsewhere.
QString withSystemSeparators(const QString &shown);

// The value of an environment variable that holds a path (HOME, the XDG
// folders), byte for byte; empty when unset.
QString fileNameFromEnvironment(const char *variable);

// The running program file, as the system names it (/proc/self/exe; on
// Windows GetModuleFileNameW).
QString programFilePath();

// `name` made absolute against the current folder, with "." and ".."
// resolved in the text (links are not followed), as QDir::cleanPath does.
// On Windows GetFullPathNameW does it, and the result has backslashes.
QString absoluteFileName(const QString &name);
// `name` with doubled and trailing slashes, "." and ".." taken out of the text.
QString cleanFileName(const QString &name);
// The folder part of a path: "/a/b" gives "/a", "/b" gives "/", "b" gives ".".
// On Windows both separators count, and a root keeps its own: "C:\a" gives
// "C:\", "\\server\share\a" gives "\\server\share\".
QString folderOfFileName(const QString &name);
// `length` random letters and digits, for the name of a new file of the
// program's own ("list.tvl.unsaved-XXXXXX"): ASCII, so that they are the
// same bytes and characters on every system.
QString randomFileNameSuffix(qsizetype length = 6);
// The last part of a path, after its folder: "/a/b" gives "b" (on Windows
// after the last separator or drive colon: "C:\a\b" and "C:b" give "b").
QString lastPartOfFileName(const QString &name);

// Whether `name` is there and is not a folder (links followed).
bool isExistingNonFolder(const QString &name);
// Whether `name` is a folder (links followed).
bool isFolder(const QString &name);
// Whether `name` is a folder of this user's own: not a symbolic link to one,
// not another user's.
bool isOwnFolder(const QString &name);
// Makes the folder `name` and any missing folder above it, new ones with
// `mode` (less the umask). True when it is a folder afterwards (links
// followed). Windows has no modes: a new folder takes the rights of the one
// above it, unless `mode` leaves out group and others (0700), which gives it
// a DACL of this user's alone.
bool makeFolders(const QString &name, mode_t mode = 0777);
// The path with every link and "." or ".." resolved; empty when it does not
// lead to anything.
QString canonicalFileName(const QString &name);

// The whole of a regular file of at most `maxSize` bytes; nothing when it
// is missing, is no regular file (a FIFO, a device, a folder), is larger,
// or cannot be read. A symbolic link is followed only when `followLinks`.
std::optional<QByteArray> readSmallFile(
    const QString &name, qint64 maxSize, bool followLinks = true);

// A file: URL that names exactly the file `name` (on Windows
// QUrl::fromLocalFile, which is exact there).
QUrl fileUrl(const QString &name);

} // namespace tavrolin
