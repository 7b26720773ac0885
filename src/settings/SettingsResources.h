#pragma once

#include <QString>

namespace tavrolin::res {

// The program's settings key below the current user's root.
inline QString settingsKeyPath()
{
    return QStringLiteral("Software\\Morvane\\Tavrolin");
}

// The name of the current user's root, as the settings file spells it.
inline QString currentUserRootName()
{
    return QStringLiteral("HKEY_CURRENT_USER");
}

} // namespace tavrolin::res
