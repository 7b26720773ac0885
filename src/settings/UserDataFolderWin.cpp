#include "settings/UserDataFolder.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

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
