#include "version/VersionInfo.h"

#include "version/ElfSection.h"

namespace tavrolin {

// On Linux the block lies in an ELF section of the program file.
VersionInfo VersionInfo::fromFile(const QString &path)
{
    const std::optional<QByteArray> block = readElfSection(path, QByteArray(SectionName));
    if (!block)
        return {};
    return fromBlock(*block);
}

} // namespace tavrolin
