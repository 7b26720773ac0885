#include "platform/RegularFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileName.h"
#include "platform/HugePages.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrolin {
namespace {

// How much one read() asks for: between two, a read that was told to stop
// does.
constexpr qsizetype readStep = qsizetype(64) << 20;

// Beyond this a file is not held in one buffer.
constexpr qint64 largestBuffer = std::numeric_limits<qsizetype>::max() / 2;

RegularFile failed(RegularFile::Status status)
{
    RegularFile result;
    result.status = status;
    return result;
}

bool isRegular(const struct stat &st, bool ownFileOnly)
{
    return S_ISREG(st.st_mode) && (!ownFileOnly || (st.st_nlink == 1 && st.st_uid == ::geteuid()));
}

} // namespace

RegularFile readRegularFile(const QString &path, const RegularFileOptions &options)
{
    const QByteArray name = fileNameToBytes(path);
    if (name.isEmpty())
        return failed(RegularFile::Missing);

    // Looked at before it is opened: open() itself would block on a FIFO or
    // act on a device.
    struct stat st
    {
    };
    if ((options.followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return failed(errno == ENOENT ? RegularFile::Missing : RegularFile::Unusable);
    if (!isRegular(st, options.ownFileOnly))
        return failed(RegularFile::Unusable);

    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (options.followLinks ? 0 : O_NOFOLLOW);
    int fd;
    do {
        fd = ::open(name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(errno == ENOENT ? RegularFile::Missing : RegularFile::Unusable);
    const FileDescriptor file(fd);

    // The path may have been replaced between stat() and open().
    if (::fstat(file.get(), &st) != 0 || !isRegular(st, options.ownFileOnly))
        return failed(RegularFile::Unusable);

    const bool limited = options.maxSize >= 0;
    qint64 wanted = st.st_size;
    if (limited && wanted > options.maxSize) {
        if (!options.cutAtMaxSize)
            return failed(RegularFile::TooLarge);
        wanted = options.maxSize;
    }
    if (wanted >= largestBuffer)
        return failed(RegularFile::TooLarge);

    RegularFile result;
    QByteArray &buffer = result.contents;
    if (wanted > 0) {
        // Exactly the file's size, not filled in first: read() fills it.
        buffer = QByteArray(qsizetype(wanted), Qt::Uninitialized);
        adviseHugePages(buffer.constData(), buffer.size());
    }
    // With a limit, a file that grew since fstat() is read on to its end or
    // one byte past the limit, which tells it is too large.
    const qint64 last = !limited ? wanted
        : options.cutAtMaxSize   ? options.maxSize
                                 : std::min(options.maxSize, largestBuffer - 1) + 1;
    qsizetype got = 0;
    for (;;) {
        if (got == buffer.size()) {
            if (got >= last)
                break;
            buffer.resize(qsizetype(std::min(last, qint64(got) + 65536)));
        }
        if (options.stop && options.stop->load(std::memory_order_relaxed))
            return failed(RegularFile::Stopped);
        const ssize_t n = ::read(
            file.get(), buffer.data() + got, size_t(std::min(buffer.size() - got, readStep)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(RegularFile::Unusable);
        }
        if (n == 0)
            break; // the end, or the file shrank meanwhile: only what was read counts
        got += n;
    }
    buffer.truncate(got);
    if (limited && !options.cutAtMaxSize && got > options.maxSize)
        return failed(RegularFile::TooLarge);
    result.status = RegularFile::Read;
    return result;
}

} // namespace tavrolin
