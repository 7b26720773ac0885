/*
 * Puts the platform library's file names, handles and access rights into Win32 terms. Names pass
 * through NativeFileName on their way to CreateFileW, and openForQuery returns the result as a
 * NativeHandle, which closes it. That handle then goes to nativeFileInfo or isOwnedByCurrentUser,
 * the latter needing one opened with readSecurity. The ownership check and
 * privateSecurityDescriptor both read the process token for the user's identity. Failures come
 * back as an empty value, a closed handle or false, not as exceptions.
 */
#include "platform/NativeFile.h"

#include "platform/Win32.h"

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavrolin {
namespace {

// One piece of information about this process's user (TokenUser,
// TokenOwner), as the token holds it.
std::vector<char> tokenInformation(TOKEN_INFORMATION_CLASS what)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    // Closes the token on each return below.
    const NativeHandle owned(token);
    // The first call has no buffer and is expected to fail; it serves to learn the size, which
    // stays 0 when the query itself is refused.
    DWORD size = 0;
    ::GetTokenInformation(token, what, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<char> buffer(size);
    if (!::GetTokenInformation(token, what, buffer.data(), size, &size))
        return {};
    return buffer;
}

// For memory that the security functions allocate with LocalAlloc, which delete or free must not
// release.
struct LocalFreeDeleter
{
    void operator()(void *p) const { ::LocalFree(p); }
};

} // namespace

NativeFileName::NativeFileName(const QString &name)
    : m_name(name)
{
    // Below the limit that CreateDirectoryW sets (MAX_PATH less room for an
    // 8.3 name), and names already in the \\?\ or \\.\ form, stay as
    // they are.
    if (name.size() < MAX_PATH - 12 || name.startsWith(QLatin1String("\\\\?\\"))
        || name.startsWith(QLatin1String("\\\\.\\")))
        return;
    const wchar_t *given = reinterpret_cast<const wchar_t *>(name.utf16());
    // This length counts the terminating null, while the second call returns the length without
    // it. A second result of `needed` or more means that the full path has grown in between, as
    // when the current folder changes.
    const DWORD needed = ::GetFullPathNameW(given, 0, nullptr, nullptr);
    if (needed == 0)
        return;
    std::vector<wchar_t> full(needed);
    const DWORD n = ::GetFullPathNameW(given, needed, full.data(), nullptr);
    if (n == 0 || n >= needed)
        return;
    const QString absolute = QString::fromWCharArray(full.data(), qsizetype(n));
    if (absolute.startsWith(QLatin1String("\\\\")))
        m_name = QLatin1String("\\\\?\\UNC\\") + absolute.mid(2);
    else
        m_name = QLatin1String("\\\\?\\") + absolute;
}

void NativeHandle::reset(void *handle)
{
    // Both null and INVALID_HANDLE_VALUE count as no handle, so neither reaches CloseHandle.
    // Called without an argument, as the destructor does, this leaves the object holding none.
    if (isOpen())
        ::CloseHandle(m_handle);
    m_handle = handle;
}

bool NativeHandle::close()
{
    // Releasing first means that the destructor does not close the handle a second time, even when
    // CloseHandle fails.
    void *handle = release();
    return handle != invalid() && handle != nullptr && ::CloseHandle(handle);
}

bool NativeFileInfo::isFolder() const
{
    return attributes & FILE_ATTRIBUTE_DIRECTORY;
}

bool NativeFileInfo::isRegular() const
{
    return onDisk && !isFolder() && !link;
}

std::optional<NativeFileInfo> nativeFileInfo(void *handle)
{
    BY_HANDLE_FILE_INFORMATION about = {};
    if (!::GetFileInformationByHandle(handle, &about))
        return std::nullopt;
    NativeFileInfo info;
    info.attributes = about.dwFileAttributes;
    info.volume = about.dwVolumeSerialNumber;
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. For a
    // size, high 1 and low 5 give 4294967301.
    info.index = (quint64(about.nFileIndexHigh) << 32) | about.nFileIndexLow;
    info.links = about.nNumberOfLinks;
    info.size = qint64((quint64(about.nFileSizeHigh) << 32) | about.nFileSizeLow);
    info.created = qint64(
        (quint64(about.ftCreationTime.dwHighDateTime) << 32) | about.ftCreationTime.dwLowDateTime);
    info.lastWrite = qint64((quint64(about.ftLastWriteTime.dwHighDateTime) << 32)
        | about.ftLastWriteTime.dwLowDateTime);
    info.onDisk = ::GetFileType(handle) == FILE_TYPE_DISK;
    // A handle opened with links followed describes the target, so `link` can be true only for one
    // opened with FILE_FLAG_OPEN_REPARSE_POINT.
    if (info.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Other reparse points (a deduplicated or cloud file) are files
        // like any other; only these two lead somewhere else.
        FILE_ATTRIBUTE_TAG_INFO tag = {};
        info.link = ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)
            && (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK
                || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
    }
    return info;
}

NativeHandle openForQuery(const QString &name, bool followLinks, bool readSecurity)
{
    // Checked before the open, because opening a device name would reach the device itself.
    if (name.isEmpty() || isDeviceName(name))
        return NativeHandle();
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
    const DWORD flags
        = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // A failed open gives INVALID_HANDLE_VALUE, which the caller sees as isOpen() being false.
    // READ_CONTROL is asked for only on request, since a file's rights may refuse it where its
    // attributes can still be read.
    return NativeHandle(::CreateFileW(nativeFileName(name),
        FILE_READ_ATTRIBUTES | (readSecurity ? READ_CONTROL : 0),
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags,
        nullptr));
}

bool isOwnedByCurrentUser(void *handle)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
            nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    // `owner` points into the descriptor, so the descriptor has to live until both comparisons are
    // done.
    const std::unique_ptr<void, LocalFreeDeleter> freed(descriptor);
    if (!owner)
        return false;
    const std::vector<char> user = tokenInformation(TokenUser);
    // The Sid pointer leads into the `user` buffer, which must therefore outlive the call.
    if (!user.empty()
        && ::EqualSid(owner, reinterpret_cast<const TOKEN_USER *>(user.data())->User.Sid))
        return true;
    // The token's default owner can differ from its user, as with an elevated administrator, so a
    // file that this process made may match only here.
    const std::vector<char> defaultOwner = tokenInformation(TokenOwner);
    return !defaultOwner.empty()
        && ::EqualSid(owner, reinterpret_cast<const TOKEN_OWNER *>(defaultOwner.data())->Owner);
}

std::shared_ptr<void> privateSecurityDescriptor()
{
    const std::vector<char> user = tokenInformation(TokenUser);
    if (user.empty())
        return {};
    wchar_t *sid = nullptr;
    if (!::ConvertSidToStringSidW(
            reinterpret_cast<const TOKEN_USER *>(user.data())->User.Sid, &sid))
        return {};
    // The string is the system's allocation; it is freed on return, after its text has been copied
    // into `sddl`.
    const std::unique_ptr<void, LocalFreeDeleter> freed(sid);
    // Protected (P): nothing inherited from the folder; the user's one entry
    // is passed on to what a folder holds (OI, CI).
    const std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return {};
    // The deleter travels with the pointer, so callers that hold only a shared_ptr<void> still
    // free it with LocalFree. It has to stay alive while a SECURITY_ATTRIBUTES points to it.
    return std::shared_ptr<void>(descriptor, LocalFreeDeleter());
}

bool isDeviceName(const QString &name)
{
    if (name.startsWith(QLatin1String("\\\\.\\")) || name.startsWith(QLatin1String("//./")))
        return true;
    // `start` ends up after the last separator or colon: in "C:\a\nul.txt" it is 5, which leaves
    // "nul.txt".
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == u'\\' || c == u'/' || c == u':')
            start = i + 1;
    }
    // "nul.txt" and "nul " are the device as well.
    QStringView base = QStringView(name).mid(start);
    // The cut is at the first dot, so "nul.tar.gz" is also reduced to "nul". Spaces are dropped
    // after that, which catches "nul .txt".
    const qsizetype dot = base.indexOf(u'.');
    if (dot >= 0)
        base = base.left(dot);
    while (!base.isEmpty() && base.back() == u' ')
        base.chop(1);
    for (const char *device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (base.compare(QLatin1String(device), Qt::CaseInsensitive) == 0)
            return true;
    }
    // Exactly one digit from 1 to 9 must follow: "com1" matches, "COM0" and "COM10" do not.
    return base.size() == 4
        && (base.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0
            || base.left(3).compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0)
        && base.at(3) >= u'1' && base.at(3) <= u'9';
}

QString inFolder(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        return folder + name;
    const qsizetype slash = folder.lastIndexOf(u'/');
    // The last separator in the folder's name decides: "C:/a" is joined with a slash, "C:\a" with
    // a backslash. A name with neither, such as "a", gets a backslash.
    const bool slashes = slash >= 0 && slash > folder.lastIndexOf(u'\\');
    return folder + (slashes ? u'/' : u'\\') + name;
}

bool writeAllTo(void *handle, QByteArrayView data, qsizetype piece)
{
    while (!data.isEmpty()) {
        DWORD n = 0;
        // WriteFile takes a 32-bit count, so `piece` must be above 0 and fit a DWORD; the default
        // of 1 GiB does.
        const DWORD ask = DWORD(std::min(data.size(), piece));
        if (!::WriteFile(handle, data.data(), ask, &n, nullptr) || n == 0)
            return false;
        // Moves on by what was really written, which may be less than was asked for. Empty data
        // never enters the loop and counts as success.
        data = data.sliced(qsizetype(n));
    }
    return true;
}

} // namespace tavrolin
