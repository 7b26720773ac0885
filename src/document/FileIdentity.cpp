/*
 * Fills a FileIdentity from a single stat call, so that its fields describe the same file.
 */
#include "document/FileIdentity.h"

#include "platform/FileName.h"

#include <sys/stat.h>

namespace tavrolin {

std::optional<FileIdentity> FileIdentity::of(const QString &path)
{
    const QByteArray name = fileNameToBytes(path);
    struct stat st
    {
    };
    // An empty name and every stat failure, not just a missing file, give nothing.
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        return std::nullopt;
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.regular = S_ISREG(st.st_mode);
    return id;
}

} // namespace tavrolin
