# Sourced by the scripts that look at the program's windows on an X display
# (after program-env.sh, whose `fail` they use). Needs xdotool, xprop and
# xwininfo. Gives them:
#   window_named TITLE     the id of the mapped window titled exactly TITLE
#                          (an extended regular expression), waiting up to 15 s
#   frame_of ID            the window's outer frame "x,y,w,h": its place and
#                          size on the screen plus the frame extents that its
#                          window manager announced (none on a bare display)
#   wait_frame ID FRAME    waits up to 5 s for frame_of ID to be FRAME; prints
#                          the last frame seen and fails otherwise
#   activate ID            gives the window the input focus
#   key KEYS...            presses keys (xdotool key syntax) and pauses

window_named() {
  local id
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

frame_of() {
  local info x y w h extents l=0 r=0 t=0 b=0
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  x=$(sed -n 's/^ *Absolute upper-left X: *\(-\{0,1\}[0-9]*\).*/\1/p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *\(-\{0,1\}[0-9]*\).*/\1/p' <<<"$info")
  w=$(sed -n 's/^ *Width: *\([0-9]*\).*/\1/p' <<<"$info")
  h=$(sed -n 's/^ *Height: *\([0-9]*\).*/\1/p' <<<"$info")
  [ -n "$x" ] && [ -n "$y" ] && [ -n "$w" ] && [ -n "$h" ] || return 1
  # _NET_FRAME_EXTENTS: left, right, top, bottom.
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
  if [ -n "$extents" ]; then
    IFS=', ' read -r l r t b <<<"$extents"
  fi
  echo "$((x - l)),$((y - t)),$((w + l + r)),$((h + t + b))"
}

wait_frame() {
  local seen
  for _ in $(seq 1 50); do
    seen=$(frame_of "$1")
    [ "$seen" = "$2" ] && return 0
    sleep 0.1
  done
  echo "$seen"
  return 1
}

activate() {
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1
  sleep 0.3
}

key() {
  timeout 5 xdotool key --clearmodifiers "$@" || fail "xdotool key $*"
  sleep 0.4
}
