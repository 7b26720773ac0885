#!/usr/bin/env bash
# The list as a screen reader sees it, through the real accessibility bus:
# a private session bus (dbus-launch), the AT-SPI bus (at-spi-bus-launcher),
# the built program with Qt's AT-SPI bridge on, and an AT-SPI client
# (screen_reader_client.py, in Debian's python3 with python3-pyatspi) that
# reads the list's name and the items' texts and states, and follows real
# keys: the selection, the mode switch, and where the keyboard is after
# Delete, New Item and Paste.
# Every wait is bounded.
set -u
program=$1
here=$(dirname "$0")

source "$here/../support/program-env.sh"
source "$here/../support/x11.sh"
# Debian's python3: a python3 earlier on PATH may lack python3-gi and pyatspi.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher
require_tools dbus-launch dbus-send
[ -x "$launcher" ] || fail "$launcher is missing (at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || fail "$python cannot import pyatspi (python3-pyatspi)"

bus_pid=
launcher_pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  pid=
  # The launcher ends the accessibility bus it started.
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null && sleep 0.3
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  scratch_cleanup
}
trap cleanup EXIT

eval "$(dbus-launch --sh-syntax)" || fail "dbus-launch failed"
bus_pid=$DBUS_SESSION_BUS_PID
export DBUS_SESSION_BUS_ADDRESS

"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
bus_answers() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}
wait_until "$X11_SETTLE_WAIT" bus_answers || fail "the accessibility bus did not start"

# A locale that names no code page: text that is not UTF-8 reads as
# Windows-1252.
export LC_ALL=C.UTF-8
unset LANGUAGE
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

list=$work/list.tvl
printf 'first\r\nsecond item\r\ncaf\xe9\r\nfourth\r\n' >"$list"
start_program 'Tavrolin - list.tvl' "$list"

timeout 150 "$python" "$here/screen_reader_client.py" "Tavrolin - list.tvl" "$main" \
  "Items, using list.tvl" first "second item" "café" fourth \
  || fail "the screen reader's view is wrong (see above)"
echo "PASS"
