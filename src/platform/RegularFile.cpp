/*
 * Reads a regular file through POSIX calls. The path is checked, opened, then checked again by
 * descriptor, and only then does readOpenRegularFile drive the reading, calling back for each
 * piece. Refusals come back as a status with no contents.
 */
#include "platform/RegularFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileName.h"
#include "platform/RegularFileRead.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolin {
namespace {

bool isRegular(const struct stat &st, bool ownFileOnly)
{
    return S_ISREG(st.st_mode) && (!ownFileOnly || (st.st_nlink == 1 && st.st_uid == ::geteuid()));
}

} // namespace

RegularFile readRegularFile(const QString &path, const RegularFileOptions &options)
{
    const QByteArray name = fileNameToBytes(path);
    if (name.isEmpty())
        return regularFileFailure(RegularFile::Missing);

    // Looked at before it is opened: open() itself would block on a FIFO or
    // act on a device.
    struct stat st
    {
    };
    // A dangling link is Missing when links are followed, since stat() gives ENOENT; with lstat()
    // it is seen as a link and so Unusable.
    if ((options.followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return regularFileFailure(errno == ENOENT ? RegularFile::Missing : RegularFile::Unusable);
    if (!isRegular(st, options.ownFileOnly))
        return regularFileFailure(RegularFile::Unusable);

    // O_NONBLOCK keeps open() from waiting if a FIFO has taken the name since the check.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (options.followLinks ? 0 : O_NOFOLLOW);
    int fd;
    do {
        fd = ::open(name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return regularFileFailure(errno == ENOENT ? RegularFile::Missing : RegularFile::Unusable);
    const FileDescriptor file(fd);

    // The path may have been replaced between stat() and open().
    if (::fstat(file.get(), &st) != 0 || !isRegular(st, options.ownFileOnly))
        return regularFileFailure(RegularFile::Unusable);

    return readOpenRegularFile(st.st_size, options, [&file](char *buffer, qsizetype most) {
        for (;;) {
            const ssize_t n = ::read(file.get(), buffer, size_t(most));
            // A signal is no read error: passed on as -1, it would make the file Unusable.
            if (n < 0 && errno == EINTR)
                continue;
            return qint64(n);
        }
    });
}

} // namespace tavrolin
