#include "platform/RegularFileRead.h"

#include "platform/HugePages.h"

#include <algorithm>
#include <limits>

namespace tavrolin {
namespace {

// How much one read asks for: between two, a read that was told to stop
// does.
constexpr qsizetype readStep = qsizetype(64) << 20;

// Beyond this a file is not held in one buffer.
constexpr qint64 largestBuffer = std::numeric_limits<qsizetype>::max() / 2;

} // namespace

RegularFile regularFileFailure(RegularFile::Status status)
{
    RegularFile result;
    result.status = status;
    return result;
}

RegularFile readOpenRegularFile(qint64 size, const RegularFileOptions &options,
    const std::function<qint64(char *buffer, qsizetype most)> &readSome)
{
    const bool limited = options.maxSize >= 0;
    qint64 wanted = size;
    if (limited && wanted > options.maxSize) {
        if (!options.cutAtMaxSize)
            return regularFileFailure(RegularFile::TooLarge);
        wanted = options.maxSize;
    }
    if (wanted >= largestBuffer)
        return regularFileFailure(RegularFile::TooLarge);

    RegularFile result;
    QByteArray &buffer = result.contents;
    if (wanted > 0) {
        // Exactly the file's size, not filled in first: the reads fill it.
        buffer = QByteArray(qsizetype(wanted), Qt::Uninitialized);
        adviseHugePages(buffer.constData(), buffer.size());
    }
    // With a limit, a file that grew since its size was taken is read on to
    // its end or one byte past the limit, which tells it is too large.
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
            return regularFileFailure(RegularFile::Stopped);
        const qint64 n = readSome(buffer.data() + got, std::min(buffer.size() - got, readStep));
        if (n < 0)
            return regularFileFailure(RegularFile::Unusable);
        if (n == 0)
            break; // the end, or the file shrank meanwhile: only what was read counts
        got += qsizetype(n);
    }
    buffer.truncate(got);
    if (limited && !options.cutAtMaxSize && got > options.maxSize)
        return regularFileFailure(RegularFile::TooLarge);
    result.status = RegularFile::Read;
    return result;
}

} // namespace tavrolin
