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
source "$here/../support/x11.sh"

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
  local expected=$1 label=$2 main seen
  "$program" &
  pid=$!
  main=$(window_named 'Tavrolin - Editing \(untitled\)') || fail "$label: the main window did not appear"
  seen=$(wait_frame "$main" "$expected") || fail "$label: the frame is $seen, not $expected"
  exit_with_alt_x "$main" "$label"
  if [ "${3:-}" = stored ]; then
    [ "$(stored_frame)" = "$expected" ] || fail "$label: stored $(stored_frame), not $expected"
  fi
}

# Whether the frame of window $1 lies on a screen $2 x $3 (device pixels).
on_screen() {
  local x y w h
  IFS=, read -r x y w h <<<"$(frame_of "$1")"
  [ -n "$h" ] && ((x >= 0 && y >= 0 && x + w <= $2 && y + h <= $3))
}

# Starts the program with the stored frame $1 (x,y,w,h), waits until its
# frame lies on the screen $2 (w,h in device pixels), ends it and checks that
# the stored values are still $1.
run_off_screen() {
  local stored=$1 screen_w=${2%,*} screen_h=${2#*,} label=$3 main x y w h
  IFS=, read -r x y w h <<<"$stored"
  write_settings PosKeep 1 WinTop "$y" WinLeft "$x" WinWidth "$w" WinHeight "$h"
  "$program" &
  pid=$!
  main=$(window_named 'Tavrolin - Editing \(untitled\)') || fail "$label: the main window did not appear"
  wait_until "$X11_SETTLE_WAIT" on_screen "$main" "$screen_w" "$screen_h" \
    || fail "$label: the frame $(frame_of "$main") is not on the ${screen_w}x${screen_h} screen"
  exit_with_alt_x "$main" "$label"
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
