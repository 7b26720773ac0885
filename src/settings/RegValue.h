#pragma once

#include <QByteArray>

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

} // namespace tavrolin
