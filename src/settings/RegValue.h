#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tavrolin {

// Registry value types, numbered as the registry numbers them.
enum RegType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

// One named, typed value of a settings key. The data is kept as raw bytes
// so that values of any type survive a rewrite byte for byte. Names are
// 8-bit text compared without regard to ASCII case; the empty name is the
// key's default value.
struct RegValue
{
    QByteArray name;
    std::uint32_t type = REG_NONE;
    QByteArray data;

    friend bool operator==(const RegValue &, const RegValue &) = default;
};

// The store's reading rules, the same on every system; `value` is the
// stored value, or null when there is none, `name` its name for the message.
// The number of a Boolean or integer value: ERegistryException when the
// value is missing or is not a 4-byte REG_DWORD.
std::uint32_t dwordOfValue(const RegValue *value, const QString &name);
// Whether a value read as a string holds text: false when it is missing or
// has no data (it reads as ""), true for REG_SZ and REG_EXPAND_SZ (read
// unexpanded); ERegistryException for a value of any other type.
bool hasStringData(const RegValue *value, const QString &name);

} // namespace tavrolin
