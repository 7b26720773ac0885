#pragma once

#include <QtGlobal>

namespace tavrolin {

// The fixed part of a version block: thirteen little-endian 32-bit words.
// A version a.b.c.d is held as MS = a << 16 | b and LS = c << 16 | d.
struct FixedFileInfo
{
    static constexpr quint32 Signature = 0xFEEF04BDu;
    static constexpr quint32 StructVersion1 = 0x00010000u;
    static constexpr int Size = 13 * 4;

    quint32 signature = Signature;
    quint32 structVersion = StructVersion1;
    quint32 fileVersionMS = 0;
    quint32 fileVersionLS = 0;
    quint32 productVersionMS = 0;
    quint32 productVersionLS = 0;
    quint32 fileFlagsMask = 0;
    quint32 fileFlags = 0;
    quint32 fileOS = 0;
    quint32 fileType = 0;
    quint32 fileSubtype = 0;
    quint32 fileDateMS = 0;
    quint32 fileDateLS = 0;

    friend bool operator==(const FixedFileInfo &, const FixedFileInfo &) = default;
};

} // namespace tavrolin
