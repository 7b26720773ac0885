#pragma once

#include <QString>

namespace tavrolin {

// The folder where the program keeps files of its own for this user (the
// items kept when a session ends, and the notes about them): on Linux
// $XDG_DATA_HOME/Morvane/Tavrolin (~/.local/share by default), on Windows
// the user's local application data folder (%LOCALAPPDATA%) with
// Morvane\Tavrolin below it. The folder itself may not exist yet.
QString programDataFolder();

} // namespace tavrolin
