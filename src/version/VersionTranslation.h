#pragma once

#include <QtGlobal>

namespace tavrolin {

// One entry of a version block's translation list: a language and the code
// page its string table is written for (0x0409 and 0x04E4 for US English).
struct VersionTranslation
{
    quint16 language = 0;
    quint16 codePage = 0;

    friend bool operator==(const VersionTranslation &, const VersionTranslation &) = default;
};

} // namespace tavrolin
