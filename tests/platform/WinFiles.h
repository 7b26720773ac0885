#pragma once

// For the Windows tests of the file layer: what the system says of a file,
// read with the Win32 calls themselves rather than through the program's
// helpers that the tests check.

#include <QString>
#include <QtGlobal>

#include <optional>

#include "platform/Win32.h"

#include <aclapi.h>
#include <sddl.h>

namespace tavrolin::test {

inline const wchar_t *wide(const QString &name)
{
    return reinterpret_cast<const wchar_t *>(name.utf16());
}

inline DWORD attributesOf(const QString &path)
{
    return ::GetFileAttributesW(wide(path));
}

// What GetFileInformationByHandle says of the file at `path`.
inline std::optional<BY_HANDLE_FILE_INFORMATION> informationOf(const QString &path)
{
    const HANDLE file = ::CreateFileW(wide(path), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool ok = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return info;
}

// Which file it is on its volume.
inline quint64 fileIndexOf(const QString &path)
{
    const auto info = informationOf(path);
    return info ? (quint64(info->nFileIndexHigh) << 32) | info->nFileIndexLow : 0;
}

// The owner and DACL of the file or folder at `path`, as SDDL text.
inline QString securityOf(const QString &path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(wide(path), SE_FILE_OBJECT,
            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
            nullptr, &descriptor)
        != ERROR_SUCCESS)
        return QStringLiteral("<unreadable>");
    wchar_t *text = nullptr;
    QString sddl = QStringLiteral("<unconvertible>");
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr)) {
        sddl = QString::fromWCharArray(text);
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return sddl;
}

// Sets the DACL of `path` from SDDL ("D:P(A;;FA;;;<sid>)...").
inline bool setDacl(const QString &path, const QString &sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            wide(sddl), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    bool ok = ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)
        && ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    if (ok) {
        const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION
            | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                             : UNPROTECTED_DACL_SECURITY_INFORMATION);
        ok = ::SetNamedSecurityInfoW(const_cast<wchar_t *>(wide(path)), SE_FILE_OBJECT, what,
                 nullptr, nullptr, dacl, nullptr)
            == ERROR_SUCCESS;
    }
    ::LocalFree(descriptor);
    return ok;
}

// This process's user as a SID string ("S-1-5-21-...").
inline QString currentUserSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    char buffer[256];
    DWORD size = 0;
    QString sid;
    if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
        wchar_t *text = nullptr;
        if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, &text)) {
            sid = QString::fromWCharArray(text);
            ::LocalFree(text);
        }
    }
    ::CloseHandle(token);
    return sid;
}

// A symbolic link at `link` to `target`; false where the system makes none
// for this user (no privilege, no developer mode).
// (Wine 8 answers success and makes nothing: what is there is looked at.)
inline bool makeSymbolicLink(const QString &link, const QString &target)
{
    ::CreateSymbolicLinkW(wide(link), wide(target), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = ::GetFileAttributesW(wide(link));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// One handle of "another program" on a file, closed when it goes.
class OtherHandle
{
public:
    OtherHandle(const QString &path, DWORD access, DWORD share)
        : m_handle(::CreateFileW(
            wide(path), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    { }
    ~OtherHandle()
    {
        if (isOpen())
            ::CloseHandle(m_handle);
    }
    OtherHandle(const OtherHandle &) = delete;
    OtherHandle &operator=(const OtherHandle &) = delete;
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// Sets the last-write (and creation) time of `path` to `ticks` (100 ns
// units since 1601).
inline bool setTimes(const QString &path, qint64 ticks, bool creation)
{
    const HANDLE file = ::CreateFileW(wide(path), FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME time = {DWORD(quint64(ticks)), DWORD(quint64(ticks) >> 32)};
    const bool ok
        = ::SetFileTime(file, creation ? &time : nullptr, nullptr, creation ? nullptr : &time);
    ::CloseHandle(file);
    return ok;
}

inline qint64 ticksOf(const FILETIME &time)
{
    return qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

inline qint64 nowInTicks()
{
    FILETIME now = {};
    ::GetSystemTimeAsFileTime(&now);
    return ticksOf(now);
}

} // namespace tavrolin::test
