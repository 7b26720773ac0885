#pragma once

#include <QByteArray>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>
#else
#include <cerrno>
#include <cstdio>

#include <ftw.h>
#include <sys/stat.h>
#endif

namespace tavrolin::test {

#ifdef Q_OS_WIN
// On Windows every name is text that Qt takes as it is (the bytes here are
// its UTF-8): QDir removes the tree, read-only files included.
inline bool removeTree(const QByteArray &path)
{
    const QString folder = QString::fromUtf8(path);
    QDir(folder).removeRecursively();
    return !QFileInfo::exists(folder);
}
#else

// Removes the folder at `path` with all it holds, every name taken as the
// bytes it is. QTemporaryDir cannot remove a name that is not UTF-8 (Qt
// turns such a byte into '?'); call this before it goes out of scope.
// True when nothing is left at `path`.
inline bool removeTree(const QByteArray &path)
{
    ::nftw(
        path.constData(),
        [](const char *name, const struct stat *, int, FTW *) {
            std::remove(name);
            return 0; // on with the rest
        },
        16, FTW_DEPTH | FTW_PHYS);
    struct stat st = {};
    return ::lstat(path.constData(), &st) != 0 && errno == ENOENT;
}
#endif

} // namespace tavrolin::test
