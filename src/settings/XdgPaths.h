#pragma once

#include <QString>

namespace tavrolin::xdg {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
QString configHome();
// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
QString dataHome();
// The user's templates folder: XDG_TEMPLATES_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs (or from the environment when the file
// does not set it); when neither sets it, the XDG default ~/Templates if
// that folder exists. Empty when there is none, when the one set is not an
// absolute path, or when it is the home folder itself (which turns the
// folder off).
QString templatesDir();

} // namespace tavrolin::xdg
