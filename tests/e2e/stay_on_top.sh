#!/usr/bin/env bash
# Stay on Top under a real window manager (jwm on the private display): the
# window starts in the window manager's "above" layer, Ctrl+T takes it out,
# a second Ctrl+T puts it back; the window keeps its title and its frame
# (place and size, borders included) each time. Checked through the window manager's view of the window
# (_NET_WM_STATE_ABOVE). Every wait is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11-windows.sh"
for tool in xdotool xprop xwininfo; do
  command -v $tool >/dev/null || fail "$tool is not installed"
done

title='Tavrolin - Editing \(untitled\)'

# The id of the main window, waiting up to 15 s. Switching Stay on Top
# re-creates the native window, so it is looked up again after each switch.
main_window() {
  local id
  for _ in $(seq 1 150); do
    id=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1)
    if [ -n "$id" ] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q Normal; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
not_above() { xprop -id "$1" _NET_WM_STATE >/dev/null 2>&1 && ! above "$1"; }

wait_for() {
  for _ in $(seq 1 50); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

switch_stay_on_top() {
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$1"
  sleep 0.3
  timeout 5 xdotool key --clearmodifiers ctrl+t || fail "xdotool key ctrl+t"
  sleep 0.8
}

"$program" &
pid=$!

main=$(main_window) || fail "the main window did not appear"
wait_for above "$main" || fail "the window does not start on top"
start=$(frame_of "$main")

switch_stay_on_top "$main"
main=$(main_window) || fail "the window is gone after Ctrl+T"
wait_for not_above "$main" || fail "Ctrl+T did not take the window off the top"
seen=$(wait_frame "$main" "$start") || fail "after Ctrl+T the frame is $seen, not $start"

switch_stay_on_top "$main"
main=$(main_window) || fail "the window is gone after the second Ctrl+T"
wait_for above "$main" || fail "a second Ctrl+T did not put the window on top again"
seen=$(wait_frame "$main" "$start") || fail "after the second Ctrl+T the frame is $seen, not $start"

echo "stay on top: OK"
