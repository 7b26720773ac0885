#include "settings/Registry.h"

#include "platform/Errors.h"
#include "settings/SettingsResources.h"

#include <QCoreApplication>
#include <cstdint>

// After the program's headers: <windows.h> defines REG_SZ and the other
// type numbers as macros, which RegValue.h names as enumerators.
#include "platform/Win32.h"

namespace tavrolin {
namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// A value's type and data as the registry holds them. False when there is
// no such value or it cannot be read.
bool queryValue(HKEY key, const QString &name, DWORD &type, QByteArray &data)
{
    // The value may grow between asking its size and reading it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD size = 0;
        if (::RegQueryValueExW(key, wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        data.resize(qsizetype(size));
        size = DWORD(data.size());
        const LSTATUS status = ::RegQueryValueExW(
            key, wide(name), nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            return false;
        data.resize(qsizetype(size));
        return true;
    }
    return false;
}

void setValue(HKEY key, const QString &name, DWORD type, const void *data, DWORD size)
{
    if (::RegSetValueExW(key, wide(name), 0, type, static_cast<const BYTE *>(data), size)
        != ERROR_SUCCESS)
        throw ERegistryException::failedToSetData(name);
}

} // namespace

// The open key's handle.
struct Registry::Key
{
    HKEY handle = nullptr;
};

Registry::Registry() = default;

Registry::~Registry()
{
    CloseKey();
}

QString Registry::fileForKey(const QString &)
{
    return {};
}

QString Registry::keyForDisplay(const QString &path)
{
    return res::currentUserRootName() + u'\\' + path;
}

bool Registry::OpenKey(const QString &path, bool canCreate)
{
    CloseKey();
    HKEY key = nullptr;
    const LSTATUS status = canCreate
        ? ::RegCreateKeyExW(HKEY_CURRENT_USER, wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
            KEY_ALL_ACCESS, nullptr, &key, nullptr)
        : ::RegOpenKeyExW(HKEY_CURRENT_USER, wide(path), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS)
        return false;
    m_key = std::make_unique<Key>(Key{key});
    return true;
}

void Registry::CloseKey()
{
    if (!m_key)
        return;
    ::RegCloseKey(m_key->handle);
    m_key.reset();
}

bool Registry::ValueExists(const QString &name) const
{
    return m_key
        && ::RegQueryValueExW(m_key->handle, wide(name), nullptr, nullptr, nullptr, nullptr)
        == ERROR_SUCCESS;
}

bool Registry::isEmpty() const
{
    DWORD values = 0;
    return m_key
        && ::RegQueryInfoKeyW(m_key->handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               &values, nullptr, nullptr, nullptr, nullptr)
        == ERROR_SUCCESS
        && values == 0;
}

std::optional<RegValue> Registry::rawValue(const QString &name) const
{
    DWORD type = 0;
    QByteArray data;
    if (!m_key || !queryValue(m_key->handle, name, type, data))
        return std::nullopt;
    return RegValue{name.toUtf8(), std::uint32_t(type), data};
}

int Registry::ReadInteger(const QString &name) const
{
    if (!m_key)
        throw ERegistryException(
            QCoreApplication::translate("Errors", "Failed to get data for the key"));
    const std::optional<RegValue> value = rawValue(name);
    return static_cast<int>(dwordOfValue(value ? &*value : nullptr, name));
}

bool Registry::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

QString Registry::ReadString(const QString &name) const
{
    if (!m_key)
        throw ERegistryException(
            QCoreApplication::translate("Errors", "Failed to get data for the key"));
    const std::optional<RegValue> value = rawValue(name);
    if (!hasStringData(value ? &*value : nullptr, name))
        return {};
    const QByteArray &data = value->data;
    // The text ends at its first zero, or with the data (an odd last byte
    // is no character).
    const auto *chars = reinterpret_cast<const char16_t *>(data.constData());
    const qsizetype count = data.size() / 2;
    qsizetype length = 0;
    while (length < count && chars[length] != 0)
        ++length;
    return QString(reinterpret_cast<const QChar *>(chars), length);
}

void Registry::WriteInteger(const QString &name, int value)
{
    if (!m_key)
        throw ERegistryException::failedToSetData(name);
    const auto number = static_cast<std::uint32_t>(value);
    setValue(m_key->handle, name, REG_DWORD, &number, sizeof number);
}

void Registry::WriteBool(const QString &name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void Registry::WriteString(const QString &name, const QString &value)
{
    if (!m_key)
        throw ERegistryException::failedToSetData(name);
    // The text and one terminating zero.
    setValue(m_key->handle, name, REG_SZ, value.utf16(), DWORD((value.size() + 1) * 2));
}

bool Registry::DeleteValue(const QString &name)
{
    return m_key && ::RegDeleteValueW(m_key->handle, wide(name)) == ERROR_SUCCESS;
}

} // namespace tavrolin
