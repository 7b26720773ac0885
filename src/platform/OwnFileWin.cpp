// The program's own files on Windows. "Readable by the user alone" is a
// protected DACL with one entry, for the user (privateSecurityDescriptor);
// a link at a name is never opened as its target (CREATE_NEW, and
// FILE_FLAG_OPEN_REPARSE_POINT with a check of what was opened).

#include "platform/OwnFile.h"

#include "platform/Errors.h"
#include "platform/FileName.h"
#include "platform/NativeFile.h"
#include "platform/RegularFile.h"

#include "platform/Win32.h"

namespace tavrolin {
namespace {

// A regular file of this user with no other name (the handle has
// READ_CONTROL).
bool isOwnPlainFile(HANDLE file)
{
    const std::optional<NativeFileInfo> info = nativeFileInfo(file);
    return info && info->isRegular() && info->links == 1 && isOwnedByCurrentUser(file);
}

// Removes the file of `handle` (opened with DELETE) through the handle
// itself, so that no other file that took its name meanwhile goes.
bool removeThrough(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return ::SetFileInformationByHandle(
        file, FileDispositionInfo, &disposition, sizeof disposition);
}

} // namespace

QString writeNewFile(
    const QString &folder, const QByteArray &prefix, const SafeWriteProducer &produce)
{
    if (!isFolder(folder))
        throw EFCreateError::forPath(folder);
    const std::shared_ptr<void> descriptor = privateSecurityDescriptor();
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor.get(), FALSE};

    const QString start = fileNameFromBytes(prefix);
    QString path;
    NativeHandle file;
    for (int attempt = 0; attempt < 100 && !file.isOpen(); ++attempt) {
        path = inFolder(folder, start + randomFileNameSuffix());
        // CREATE_NEW: a file or a link at the name is never opened.
        file.reset(::CreateFileW(nativeFileName(path), GENERIC_WRITE | DELETE, 0,
            descriptor ? &security : nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.isOpen() && ::GetLastError() != ERROR_FILE_EXISTS
            && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file.isOpen())
        throw EFCreateError::forPath(folder);

    bool written = true;
    try {
        for (QByteArrayView piece = produce(); written && !piece.isEmpty(); piece = produce())
            written = writeAllTo(file.get(), piece);
    } catch (...) {
        removeThrough(file.get());
        throw;
    }
    if (!written || !::FlushFileBuffers(file.get())) {
        removeThrough(file.get());
        throw EWriteError::standard();
    }
    if (!file.close()) {
        ::DeleteFileW(nativeFileName(path));
        throw EWriteError::standard();
    }
    return path;
}

bool makeOwnFolder(const QString &path)
{
    makeFolders(path, 0700);
    return isOwnFolder(path);
}

bool appendToOwnFile(const QString &path, const QByteArray &record)
{
    const std::shared_ptr<void> descriptor = privateSecurityDescriptor();
    SECURITY_ATTRIBUTES security = {sizeof security, descriptor.get(), FALSE};
    NativeHandle file(
        ::CreateFileW(nativeFileName(path), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL,
            FILE_SHARE_READ, descriptor ? &security : nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.isOpen() || !isOwnPlainFile(file.get()))
        return false;
    return writeAllTo(file.get(), record) && ::FlushFileBuffers(file.get()) && file.close();
}

std::optional<QByteArray> readOwnFile(const QString &path, qsizetype maxSize)
{
    return readRegularFile(
        path, {.maxSize = maxSize, .cutAtMaxSize = true, .followLinks = false, .ownFileOnly = true})
        .takeContents();
}

void removeOwnFile(const QString &path)
{
    if (path.isEmpty() || isDeviceName(path))
        return;
    const NativeHandle file(
        ::CreateFileW(nativeFileName(path), DELETE | FILE_READ_ATTRIBUTES | READ_CONTROL,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.isOpen() && isOwnPlainFile(file.get()))
        removeThrough(file.get());
}

} // namespace tavrolin
