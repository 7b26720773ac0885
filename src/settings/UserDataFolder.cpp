#include "settings/UserDataFolder.h"

#include "settings/XdgPaths.h"

namespace tavrolin {

QString programDataFolder()
{
    return xdg::dataHome() + QStringLiteral("/Morvane/Tavrolin");
}

} // namespace tavrolin
