#pragma once

// The Windows settings tests' registry: a key of the test's own that stands
// in for HKEY_CURRENT_USER, and plain Win32 access to what is stored there.
// Include it after the program's headers (<windows.h> defines REG_SZ and
// the other type numbers as macros).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "platform/Win32.h"

#include <sddl.h>

namespace regtest {

inline const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// While it lives, HKEY_CURRENT_USER of this process is a fresh key of its
// own, below the real one (RegOverridePredefKey): the program and the test
// read and write there, never in the user's registry nor in the key of a
// test running at the same time in the same Wine prefix. The key is
// deleted at the end.
class RegistryOverride
{
public:
    RegistryOverride()
    {
        static int counter = 0;
        m_path = QStringLiteral("Software\\Tavrolin tests\\%1-%2")
                     .arg(::GetCurrentProcessId())
                     .arg(++counter);
        m_valid = ::RegCreateKeyExW(HKEY_CURRENT_USER, wide(m_path), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &m_root, nullptr)
                == ERROR_SUCCESS
            && ::RegOverridePredefKey(HKEY_CURRENT_USER, m_root) == ERROR_SUCCESS;
    }
    ~RegistryOverride()
    {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (m_root)
            ::RegCloseKey(m_root);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, wide(m_path));
        // The common parent goes with the last test's key.
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Tavrolin tests");
    }
    RegistryOverride(const RegistryOverride &) = delete;
    RegistryOverride &operator=(const RegistryOverride &) = delete;

    bool isValid() const { return m_valid; }
    // The stand-in's path below the real HKEY_CURRENT_USER (for a second
    // process, which overrides its own).
    QString path() const { return m_path; }

private:
    QString m_path;
    HKEY m_root = nullptr;
    bool m_valid = false;
};

inline QByteArray dword(std::uint32_t number)
{
    return QByteArray(reinterpret_cast<const char *>(&number), 4);
}

// UTF-16 text and one terminating zero, as REG_SZ holds it.
inline QByteArray sz(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * 2);
}

// A value as the tests compare it: "name type hex-data".
inline QString valueText(const QString &name, DWORD type, const QByteArray &data)
{
    return QStringLiteral("%1 %2 %3").arg(name).arg(type).arg(QString::fromLatin1(data.toHex()));
}

inline bool keyExists(const QString &key)
{
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide(key), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(handle);
    return true;
}

// Every value of the key (below HKEY_CURRENT_USER), in the registry's
// order; "no key" when it cannot be opened.
inline QStringList values(const QString &key)
{
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide(key), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return {QStringLiteral("no key")};
    QStringList all;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameLength = 16384;
        DWORD type = 0;
        QByteArray data(65536, '\0');
        DWORD size = DWORD(data.size());
        if (::RegEnumValueW(handle, i, name, &nameLength, nullptr, &type,
                reinterpret_cast<BYTE *>(data.data()), &size)
            != ERROR_SUCCESS)
            break;
        data.resize(qsizetype(size));
        all.append(valueText(QString::fromWCharArray(name, int(nameLength)), type, data));
    }
    ::RegCloseKey(handle);
    return all;
}

// Creates the key (and those above it), with no value.
inline bool makeKey(const QString &key)
{
    HKEY handle = nullptr;
    if (::RegCreateKeyExW(
            HKEY_CURRENT_USER, wide(key), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(handle);
    return true;
}

// Stores a value of any type and data, creating the key.
inline bool setValue(const QString &key, const QString &name, DWORD type, const QByteArray &data)
{
    HKEY handle = nullptr;
    if (::RegCreateKeyExW(
            HKEY_CURRENT_USER, wide(key), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool set = ::RegSetValueExW(handle, wide(name), 0, type,
                         reinterpret_cast<const BYTE *>(data.constData()), DWORD(data.size()))
        == ERROR_SUCCESS;
    ::RegCloseKey(handle);
    return set;
}

// Lets everyone read the key and no one change it: it no longer opens
// with all access rights.
inline bool makeReadOnly(const QString &key)
{
    HKEY handle = nullptr;
    if (::RegCreateKeyExW(
            HKEY_CURRENT_USER, wide(key), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool done = ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                    L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &descriptor, nullptr)
        && ::RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    ::LocalFree(descriptor);
    ::RegCloseKey(handle);
    return done;
}

} // namespace regtest
