#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace tavrolin {

// Replaces the contents of the file at `path` with `data` so that a failure
// at any point leaves the old file exactly as it was:
//   a temporary file is written beside the target, flushed and checked,
//   fdatasync'ed, renamed over the target, and the folder is fsync'ed.
// Temporary files that a killed save of the same file left behind, and that
// have not changed for two minutes, are removed after a successful save.
// A symbolic link is followed (the link stays, its target is replaced); an
// existing file keeps its permission bits (and, when we may, its owner).
//
// Throws EFCreateError::forPath(path) when the file cannot be created or
// replaced (missing folder, no access, read-only file or folder, not a
// regular file), and EWriteError::standard() when the data cannot be
// written completely or made durable (disk full, I/O error). No temporary
// file is left behind either way.
void safeWriteFile(const QString &path, QByteArrayView data);

// Hands out the new contents of a file piece by piece: each call returns the
// next piece, an empty view once there is no more. A piece need stay valid
// only until the next call.
using SafeWriteProducer = std::function<QByteArrayView()>;

// The same safe replacement, with the same errors, for contents too large
// to build in memory first: the pieces `produce` returns are written in
// turn. An exception from `produce` ends the save with the old file intact.
void safeWriteFile(const QString &path, const SafeWriteProducer &produce);

} // namespace tavrolin
