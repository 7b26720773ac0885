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
source "$here/../support/atspi.sh"

cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  pid=
  stop_accessibility_bus
  scratch_cleanup
}
trap cleanup EXIT

start_accessibility_bus

# A locale that names no code page: text that is not UTF-8 reads as
# Windows-1252.
export LC_ALL=C.UTF-8
unset LANGUAGE

list=$work/list.tvl
printf 'first\r\nsecond item\r\ncaf\xe9\r\nfourth\r\n' >"$list"
start_program 'Tavrolin - list.tvl' "$list"

timeout 150 "$python" "$here/screen_reader_client.py" "Tavrolin - list.tvl" "$main" \
  "Items, using list.tvl" first "second item" "café" fourth \
  || fail "the screen reader's view is wrong (see above)"
echo "PASS"
