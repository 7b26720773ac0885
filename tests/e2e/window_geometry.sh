#!/usr/bin/env bash
# The window's outer frame (borders, title bar and menu bar included), read
# from the X server as the client's place and size plus _NET_FRAME_EXTENTS:
#   - at a first start it stands at the designed 188, 178 with 312 x 299;
#   - with "Remember size and position" on, it is where and as large as the
#     settings say, start after start, and the stored values do not creep;
#   - the same with stored values other than the designed ones.
#   - on a smaller screen (800 x 600), and at scale 2, a window stored where
#     its title bar is on no screen comes up whole on the screen, and the
#     stored values stay as they were.
# Runs under the window manager of its display (jwm), then again on a bare
# display of its own, then on a small screen under jwm. Every wait is
# bounded.
set -u
program=$1
mode=${2:-wm}

here=$(dirname "$0")
source "$here/../support/program-env.sh"
source "$here/../support/x11-windows.sh"
for tool in xdotool xprop xwininfo; do
  command -v $tool >/dev/null || fail "$tool is not installed"
done

settings=$XDG_CONFIG_HOME/Morvane/Tavrolin.reg

# write_settings NAME VALUE...: a settings file with these integer values.
write_settings() {
  mkdir -p "$(dirname "$settings")"
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\r\n'
    while [ $# -ge 2 ]; do
      printf '"%s"=dword:%08x\r\n' "$1" $(($2 & 0xffffffff))
      shift 2
    done
  } >"$settings"
}

stored() {
  local hex value
  hex=$(tr -d '\r' <"$settings" | sed -n "s/^\"$1\"=dword:\([0-9a-fA-F]\{8\}\)\$/\1/p")
  [ -n "$hex" ] || { echo "(none)"; return; }
  value=$((16#$hex))
  ((value >= 2147483648)) && value=$((value - 4294967296))
  echo "$value"
}

stored_frame() { echo "$(stored WinLeft),$(stored WinTop),$(stored WinWidth),$(stored WinHeight)"; }

# Starts the program, checks its frame, ends it with File > Exit; with a
# second argument, checks that the settings then hold that frame.
run_once() {
  local expected=$1 label=$2 main seen status=
  "$program" &
  pid=$!
  main=$(window_named 'Tavrolin - Editing \(untitled\)') || fail "$label: the main window did not appear"
  seen=$(wait_frame "$main" "$expected") || fail "$label: the frame is $seen, not $expected"
  activate "$main"
  key alt+x
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "$label: the program did not end after Alt+X"
  pid=
  [ "$status" = 0 ] || fail "$label: exit code $status"
  if [ "${3:-}" = stored ]; then
    [ "$(stored_frame)" = "$expected" ] || fail "$label: stored $(stored_frame), not $expected"
  fi
}

# Starts the program with the stored frame $1 (x,y,w,h), waits until its
# frame lies on the screen $2 (w,h in device pixels), ends it and checks that
# the stored values are still $1.
run_off_screen() {
  local stored=$1 screen_w=${2%,*} screen_h=${2#*,} label=$3 main seen x y w h status=
  IFS=, read -r x y w h <<<"$stored"
  write_settings PosKeep 1 WinTop "$y" WinLeft "$x" WinWidth "$w" WinHeight "$h"
  "$program" &
  pid=$!
  main=$(window_named 'Tavrolin - Editing \(untitled\)') || fail "$label: the main window did not appear"
  for _ in $(seq 1 50); do
    seen=$(frame_of "$main")
    IFS=, read -r x y w h <<<"$seen"
    ((x >= 0 && y >= 0 && x + w <= screen_w && y + h <= screen_h)) && break
    seen=
    sleep 0.1
  done
  [ -n "$seen" ] || fail "$label: the frame $(frame_of "$main") is not on the ${screen_w}x${screen_h} screen"
  activate "$main"
  key alt+x
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "$label: the program did not end after Alt+X"
  pid=
  [ "$status" = 0 ] || fail "$label: exit code $status"
  [ "$(stored_frame)" = "$stored" ] || fail "$label: stored $(stored_frame), not $stored"
}

if [ "$mode" = small ]; then
  # Stored on a larger screen (a monitor since unplugged).
  run_off_screen 1000,700,312,299 800,600 "small screen, stored beyond it"
  run_off_screen -900,-700,312,299 800,600 "small screen, stored above and left of it"
  # Stored at scale 1, shown at scale 2: 400 x 300 in Qt's pixels.
  QT_SCALE_FACTOR=2 run_off_screen 700,500,312,299 800,600 "scale 2, stored at scale 1"
  echo "window geometry (small screen): OK"
  exit 0
fi

designed=188,178,312,299

run_once $designed "$mode, first start"

write_settings PosKeep 1
for start in 1 2 3; do
  run_once $designed "$mode, remembered designed geometry, start $start" stored
done

write_settings PosKeep 1 WinTop 250 WinLeft 300 WinWidth 400 WinHeight 350
for start in 1 2 3; do
  run_once 300,250,400,350 "$mode, remembered geometry, start $start" stored
done

echo "window geometry ($mode): OK"

if [ "$mode" = wm ]; then
  # The same on a bare display, without a window manager.
  TAVROLIN_XVFB_WM= bash "$here/../support/with-xvfb.sh" bash "$0" "$program" bare || exit 1
  # A small screen under the same window manager.
  TAVROLIN_XVFB_WM=jwm TAVROLIN_XVFB_SCREEN=800x600x24 \
    bash "$here/../support/with-xvfb.sh" bash "$0" "$program" small || exit 1
fi
