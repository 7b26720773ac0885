#!/usr/bin/env bash
# The program on a Wayland session: a headless Weston with XWayland. With
# no platform chosen by the user it runs through XWayland: its window
# appears on the X side, managed by the compositor's X window manager, and
# it asks that X window manager to keep it on top (_NET_WM_STATE_ABOVE, read
# from the program's own X requests through xtrace, since Weston's X window
# manager rewrites _NET_WM_STATE with the states it supports, ABOVE not
# among them). With QT_QPA_PLATFORM=wayland (the user's choice) it runs as
# a Wayland client instead, and starts all the same. Exits 77 (skipped)
# when Weston cannot start here. Every wait is bounded.
set -u
program=$1

for tool in weston Xwayland xtrace; do
  if ! command -v $tool >/dev/null; then
    echo "FAIL: $tool is not installed" >&2
    exit 1
  fi
done

# The compositor, with a runtime folder of its own.
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=tavrolin-wayland-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --xwayland --socket=$socket \
  --idle-time=0 --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
stop_weston() {
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
display=
for _ in $(seq 1 100); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log" 2>/dev/null)
  [ -n "$display" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "SKIP: Weston with XWayland cannot start here:" >&2
  tail -n 5 "$runtime/weston.log" >&2 2>/dev/null
  stop_weston
  exit 77
fi

export DISPLAY=$display
source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"
trap 'scratch_cleanup; stop_weston' EXIT
# The session as a Wayland desktop sets it up.
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM

title='Tavrolin - Editing \(untitled\)'

# A free display number for the tracing proxy. xtrace leaves its socket
# behind when it is stopped, so the number it had is given back below; a
# wide range still finds a free one next to sockets that others left.
fake=
for n in $(seq 70 599); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then fake=$n; break; fi
done
[ -n "$fake" ] || fail "no free display number for xtrace"
remove_fake_socket() {
  # Only the socket this script's xtrace made, once xtrace has ended.
  if [ -n "${fake_socket_ours:-}" ] && [ -S "/tmp/.X11-unix/X$fake" ]; then
    rm -f "/tmp/.X11-unix/X$fake"
  fi
}
trap 'scratch_cleanup; stop_weston; remove_fake_socket' EXIT

xtrace -n -d "$DISPLAY" -D ":$fake" -o "$work/x11-requests.log" -- "$program" >"$work/program.log" 2>&1 &
pid=$!
fake_socket_ours=1

# An X window, while the program runs.
x_window_or_end() {
  process_ended "$pid" && fail "the program ended: $(tail -n 5 "$work/program.log")"
  xdotool search --name "^$title\$" >/dev/null 2>&1
}
wait_until "$X11_WINDOW_WAIT" x_window_or_end \
  || fail "no window of the program on the X side (it did not run through XWayland)"
window=$(managed_window "$title") || fail "the compositor's X window manager did not map the window"

above=$(printf 'window=0x%08x ' "$window")
grep 'ChangeProperty' "$work/x11-requests.log" | grep -F "$above" | grep '"_NET_WM_STATE"' \
  | grep -q '"_NET_WM_STATE_ABOVE"' || fail "the program did not ask to stay on top"
kill "$pid"
wait "$pid" 2>/dev/null
pid=
remove_fake_socket

# The user's choice of platform stands: a Wayland client, no X window.
# (Needs Qt's Wayland plugin, qt6-wayland.)
QT_QPA_PLATFORM=wayland "$program" >"$work/wayland-client.log" 2>&1 &
pid=$!
sleep 5
kill -0 "$pid" 2>/dev/null \
  || fail "with QT_QPA_PLATFORM=wayland the program did not keep running: $(tail -n 3 "$work/wayland-client.log")"
xdotool search --name "^Tavrolin - " >/dev/null 2>&1 && fail "with QT_QPA_PLATFORM=wayland the program still used XWayland"

echo "wayland session: OK"
