#include "settings/UserDataFolder.h"

#include "platform/Win32.h"

#include <shlobj.h>

namespace tavrolin {

QString programDataFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)
        != S_OK)
        return {};
    return QString::fromWCharArray(folder) + QStringLiteral("\\Morvane\\Tavrolin");
}

} // namespace tavrolin
