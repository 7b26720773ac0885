#!/usr/bin/env bash
# Stay on Top under a real window manager (jwm on the private display): the
# window starts in the window manager's "above" layer, Ctrl+T takes it out,
# a second Ctrl+T puts it back; the window keeps its title and its frame
# (place and size, borders included) each time. Checked through the window manager's view of the window
# (_NET_WM_STATE_ABOVE). Every wait is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"

title='Tavrolin - Editing \(untitled\)'

above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
not_above() { xprop -id "$1" _NET_WM_STATE >/dev/null 2>&1 && ! above "$1"; }

# Switching Stay on Top re-creates the native window: the main window is
# looked up again after each switch, a moment after the key (0.8 s in all).
switch_stay_on_top() {
  focus "$1"
  key ctrl+t
  sleep 0.4
}

"$program" &
pid=$!

main=$(managed_window "$title") || fail "the main window did not appear"
wait_until "$X11_SETTLE_WAIT" above "$main" || fail "the window does not start on top"
start=$(frame_of "$main")

switch_stay_on_top "$main"
main=$(managed_window "$title") || fail "the window is gone after Ctrl+T"
wait_until "$X11_SETTLE_WAIT" not_above "$main" || fail "Ctrl+T did not take the window off the top"
seen=$(wait_frame "$main" "$start") || fail "after Ctrl+T the frame is $seen, not $start"

switch_stay_on_top "$main"
main=$(managed_window "$title") || fail "the window is gone after the second Ctrl+T"
wait_until "$X11_SETTLE_WAIT" above "$main" || fail "a second Ctrl+T did not put the window on top again"
seen=$(wait_frame "$main" "$start") || fail "after the second Ctrl+T the frame is $seen, not $start"

echo "stay on top: OK"
