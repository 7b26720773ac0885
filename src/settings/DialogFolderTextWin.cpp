#include "settings/Settings.h"

namespace tavrolin {

QString dialogFolderText(const QString &folder)
{
    // A drive's root ("C:\") keeps its backslash: without it the text names
    // the drive's current folder.
    if (folder.size() > 1 && folder.endsWith(u'\\') && folder.at(folder.size() - 2) != u':')
        return folder.chopped(1);
    return folder;
}

} // namespace tavrolin
