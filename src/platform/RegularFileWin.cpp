// readRegularFile on Windows: CreateFileW with the sharing of an item file's
// reader, and the handle's own information to refuse what is no regular
// file.

#include "platform/RegularFile.h"

#include "platform/NativeFile.h"
#include "platform/RegularFileRead.h"

#include "platform/Win32.h"

namespace tavrolin {
namespace {

bool isMissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
        || error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

} // namespace

RegularFile readRegularFile(const QString &path, const RegularFileOptions &options)
{
    if (path.isEmpty())
        return regularFileFailure(RegularFile::Missing);
    // Opening a device does something (a serial port raises its lines, the
    // console waits for input): such a name is refused before it is opened.
    // Pipes and folders are refused by the handle's type below, which their
    // opening does not block on.
    if (isDeviceName(path))
        return regularFileFailure(RegularFile::Unusable);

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
        return regularFileFailure(
            isMissingError(::GetLastError()) ? RegularFile::Missing : RegularFile::Unusable);

    const std::optional<NativeFileInfo> info = nativeFileInfo(file.get());
    if (!info || !info->isRegular())
        return regularFileFailure(RegularFile::Unusable);
    if (options.ownFileOnly && (info->links != 1 || !isOwnedByCurrentUser(file.get())))
        return regularFileFailure(RegularFile::Unusable);

    return readOpenRegularFile(info->size, options, [&file](char *buffer, qsizetype most) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), buffer, DWORD(most), &n, nullptr))
            return qint64(-1);
        return qint64(n);
    });
}

} // namespace tavrolin
