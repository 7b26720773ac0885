// The conflict copies in a folder on Linux: the folder's entries as the
// system names them (bytes), each one that is named like a copy looked at
// without following a link.

#include "document/ConflictCopies.h"

#include "platform/FileName.h"
#include "platform/Logging.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tavrolin {
namespace {

void warnUnreadable(const QString &folder, int error)
{
    qCWarning(lcFile, "Cannot look for conflict copies in %s: %s. None are offered",
        qUtf8Printable(fileNameForDisplay(folder)), qUtf8Printable(qt_error_string(error)));
}

} // namespace

bool listConflictCopies(
    const QString &folder, const QString &listName, QList<ConflictCopyEntry> &found)
{
    found.clear();
    const QByteArray folderBytes = fileNameToBytes(folder);
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folderBytes.constData()), ::closedir);
    if (!dir) {
        warnUnreadable(folder, errno);
        return false;
    }
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir.get());
        if (!entry) {
            if (errno == 0)
                return true;
            warnUnreadable(folder, errno);
            found.clear();
            return false;
        }
        const QString name = fileNameFromBytes(QByteArray(entry->d_name));
        if (!isConflictCopyName(listName, name))
            continue;
        // A link, a folder, a FIFO or a device named like a copy is none;
        // an entry gone meanwhile neither.
        struct stat st
        {
        };
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(st.st_mode))
            continue;
        found << ConflictCopyEntry{
            prefix + name, qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
    }
}

} // namespace tavrolin
