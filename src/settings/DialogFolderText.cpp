#include "settings/Settings.h"

namespace tavrolin {

QString dialogFolderText(const QString &folder)
{
    if (folder.size() > 1 && folder.endsWith(u'/'))
        return folder.chopped(1);
    return folder;
}

} // namespace tavrolin
