# Sourced by the scripts that read the program through the accessibility
# bus (AT-SPI), after x11.sh (whose waits it uses): a session bus and an
# accessibility bus of the script's own, and Debian's python3, which has
# python3-gi and pyatspi (a python3 earlier on PATH may lack them).
#
#   start_accessibility_bus    starts both and waits until the accessibility
#                              bus answers; Qt programs started afterwards
#                              always take part (QT_LINUX_ACCESSIBILITY_ALWAYS_ON)
#   stop_accessibility_bus     ends them; for the script's cleanup

python=/usr/bin/python3
atspi_launcher=/usr/libexec/at-spi-bus-launcher
require_tools dbus-launch dbus-send
[ -x "$atspi_launcher" ] || fail "$atspi_launcher is missing (at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || fail "$python cannot import pyatspi (python3-pyatspi)"

bus_pid=
launcher_pid=

start_accessibility_bus() {
  eval "$(dbus-launch --sh-syntax)" || fail "dbus-launch failed"
  bus_pid=$DBUS_SESSION_BUS_PID
  export DBUS_SESSION_BUS_ADDRESS
  "$atspi_launcher" --launch-immediately >/dev/null 2>&1 &
  launcher_pid=$!
  wait_until "$X11_SETTLE_WAIT" accessibility_bus_answers || fail "the accessibility bus did not start"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

accessibility_bus_answers() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

stop_accessibility_bus() {
  # The launcher ends the accessibility bus it started.
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null && sleep 0.3
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  launcher_pid=
  bus_pid=
}
