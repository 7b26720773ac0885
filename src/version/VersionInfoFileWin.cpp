#include "version/VersionInfo.h"

#include "platform/Win32.h"

namespace tavrolin {

// On Windows the block is the program file's VERSIONINFO resource, as the
// system's version functions give it: the same layout, so the same parser.
// A file that is missing, not a program or without the resource gives
// nothing, as does a block that does not parse.
VersionInfo VersionInfo::fromFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    const auto *name = reinterpret_cast<const wchar_t *>(path.utf16());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name, &ignored);
    if (size == 0)
        return {};
    // GetFileVersionInfoW may add room of its own after the block; the
    // block's root node says where the block ends.
    QByteArray block(qsizetype(size), '\0');
    if (!GetFileVersionInfoW(name, 0, size, block.data()))
        return {};
    return fromBlock(block);
}

} // namespace tavrolin
