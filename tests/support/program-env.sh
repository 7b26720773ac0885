# Sourced by the scripts that run the built program on the current X
# display, after scratch.sh (see there: fail, $work, $pid). Points HOME and
# the XDG folders into $work, so that the program never touches the real
# home folder, with Qt on the X display (not offscreen).

source "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY"

export HOME=$work/home
export XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# libxkbcommon-x11 hands strndup a name that is not NUL-terminated within
# its buffer; ASan's strict string checks flag that inside the library.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
