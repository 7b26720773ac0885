// FileIdentity on Windows: which file it is is the volume's serial number
// and the file's index on it, read from a handle that asks for no access to
// the data, so that no other program's sharing refuses it and none is
// disturbed.

#include "document/FileIdentity.h"

#include "platform/NativeFile.h"

namespace tavrolin {
namespace {

// From FILETIME's 100 ns units since 1601 to nanoseconds since 1970, as on
// other systems (ns since 1601 would not fit in 64 bits).
constexpr qint64 unixEpochAsFileTime = 116444736000000000;

} // namespace

std::optional<FileIdentity> FileIdentity::of(const QString &path)
{
    const NativeHandle handle = openForQuery(path, true);
    if (!handle.isOpen())
        return std::nullopt;
    const std::optional<NativeFileInfo> info = nativeFileInfo(handle.get());
    if (!info)
        return std::nullopt;
    FileIdentity id;
    id.device = info->volume;
    id.inode = info->index;
    id.size = info->size;
    id.modifiedNs = (info->lastWrite - unixEpochAsFileTime) * 100;
    id.regular = info->isRegular();
    const NativeHandle itself = openForQuery(path, false);
    const std::optional<NativeFileInfo> link
        = itself.isOpen() ? nativeFileInfo(itself.get()) : std::nullopt;
    id.link = link && link->link;
    return id;
}

} // namespace tavrolin
