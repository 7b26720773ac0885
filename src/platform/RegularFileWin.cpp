// readRegularFile on Windows: CreateFileW with the sharing of an item file's
// reader, and the handle's own information to refuse what is no regular
// file.

#include "platform/RegularFile.h"

#include "platform/HugePages.h"
#include "platform/NativeFile.h"

#include "platform/Win32.h"

#include <algorithm>
#include <limits>

namespace tavrolin {
namespace {

// How much one ReadFile asks for: between two, a read that was told to stop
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

bool isMissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
        || error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

} // namespace

RegularFile readRegularFile(const QString &path, const RegularFileOptions &options)
{
    if (path.isEmpty())
        return failed(RegularFile::Missing);
    // Opening a device does something (a serial port raises its lines, the
    // console waits for input): such a name is refused before it is opened.
    // Pipes and folders are refused by the handle's type below, which their
    // opening does not block on.
    if (isDeviceName(path))
        return failed(RegularFile::Unusable);

    // Others may read the file meanwhile but not write it: a file another
    // program holds open for writing, or keeps from readers, is refused
    // (ERROR_SHARING_VIOLATION). A link is not followed unless asked for;
    // opened as itself, it is refused below.
    const DWORD access = GENERIC_READ | (options.ownFileOnly ? READ_CONTROL : 0);
    const DWORD flags
        = FILE_ATTRIBUTE_NORMAL | (options.followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const NativeHandle file(::CreateFileW(
        nativeFileName(path), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr));
    if (!file.isOpen())
        return failed(
            isMissingError(::GetLastError()) ? RegularFile::Missing : RegularFile::Unusable);

    const std::optional<NativeFileInfo> info = nativeFileInfo(file.get());
    if (!info || !info->isRegular())
        return failed(RegularFile::Unusable);
    if (options.ownFileOnly && (info->links != 1 || !isOwnedByCurrentUser(file.get())))
        return failed(RegularFile::Unusable);

    const bool limited = options.maxSize >= 0;
    qint64 wanted = info->size;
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
        // Exactly the file's size, not filled in first: ReadFile fills it.
        buffer = QByteArray(qsizetype(wanted), Qt::Uninitialized);
        adviseHugePages(buffer.constData(), buffer.size());
    }
    // With a limit, reading goes on to the end or one byte past the limit,
    // so that a file that grew since its size was taken is found too large.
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
        DWORD n = 0;
        if (!::ReadFile(file.get(), buffer.data() + got,
                DWORD(std::min(buffer.size() - got, readStep)), &n, nullptr))
            return failed(RegularFile::Unusable);
        if (n == 0)
            break; // the end, or the file shrank meanwhile: only what was read counts
        got += qsizetype(n);
    }
    buffer.truncate(got);
    if (limited && !options.cutAtMaxSize && got > options.maxSize)
        return failed(RegularFile::TooLarge);
    result.status = RegularFile::Read;
    return result;
}

} // namespace tavrolin
