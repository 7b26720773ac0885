#pragma once

#include <QByteArray>

#include <cerrno>
#include <cstdio>

#include <ftw.h>
#include <sys/stat.h>

namespace tavrolin::test {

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

} // namespace tavrolin::test
