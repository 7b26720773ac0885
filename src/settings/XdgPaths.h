#pragma once

#include <QString>

namespace tavrolin::xdg {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
QString configHome();
// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
QString dataHome();
// The user's templates folder as `xdg-user-dir TEMPLATES` finds it:
// XDG_TEMPLATES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (or from the
// environment when the file does not set it). Empty when none is set, when
// it is not an absolute path, or when it is the home folder itself.
QString templatesDir();

} // namespace tavrolin::xdg
