# Sourced by the scripts that drive a program on an X display with real X
# events, after program-env.sh or scratch.sh (whose `fail` it uses). Needs
# xdotool, xprop and xwininfo.
#
# One set of waits and pauses, for every script:
#   - a window comes up within X11_WINDOW_WAIT seconds (30: a sanitizer build
#     starting on a busy machine);
#   - a window closes, a frame settles, within X11_SETTLE_WAIT seconds (10);
#   - a program ends within X11_EXIT_WAIT seconds (30);
#   - after a key, X11_KEY_PAUSE seconds (0.4), after typed text and after a
#     change of focus X11_FOCUS_PAUSE seconds (0.5), for the program to take
#     the event;
#   - xdotool itself gets 10 seconds per call (timeout), typing 50 ms per
#     character.
# A wait polls every 0.1 s and counts its rounds, so that a loaded machine
# lengthens it rather than shortening the number of looks.
#
#   wait_until SECONDS COMMAND...   runs COMMAND until it succeeds, in
#                                   SECONDS x 10 rounds of 0.1 s (whole
#                                   seconds); status 1 when it never did
#   has_window TITLE [PID]          a mapped window titled TITLE (an extended
#                                   regular expression, matched whole) exists
#                                   now, of process PID when given
#   window_named TITLE [PID]        the id of such a window, waiting for it;
#                                   status 1 when none came
#   managed_window TITLE            the same, once its window manager has
#                                   taken it (WM_STATE Normal)
#   no_window TITLE                 no mapped window is titled TITLE now
#   window_gone TITLE               waits until no mapped window is titled
#                                   TITLE; status 1 when one stays
#   frame_of ID                     the window's outer frame "x,y,w,h": its
#                                   place and size on the screen plus the frame
#                                   extents its window manager announced (none
#                                   on a bare display)
#   wait_frame ID FRAME             waits for frame_of ID to be FRAME; prints
#                                   the last frame seen and fails otherwise
#   focus ID                        activates the window (under a window
#                                   manager) or gives it the input focus;
#                                   fails when neither works
#   key KEYS...                     presses keys as xdotool names them
#   type_text TEXT                  types TEXT
#   process_ended PID               the process PID has ended
#   wait_for_exit MESSAGE           waits for the program $pid to end, sets
#                                   $status to its exit code and clears $pid;
#                                   fails with MESSAGE when it keeps running
#   start_program TITLE [ARG...]    starts "$program" with the arguments in the
#                                   background ($pid), waits for its window
#                                   titled TITLE and focuses it ($main)
#   exit_with_alt_x ID WHAT         Alt+X in the window: the program $pid ends
#                                   with exit code 0 (WHAT names the step)

X11_WINDOW_WAIT=30
X11_SETTLE_WAIT=10
X11_EXIT_WAIT=30
X11_KEY_PAUSE=0.4
X11_FOCUS_PAUSE=0.5

require_tools xdotool xprop xwininfo

wait_until() {
  local rounds=$(($1 * 10)) _
  shift
  for _ in $(seq 1 "$rounds"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The first mapped window titled $1 (of process $2), printed; status 1 if none.
find_window() {
  local id
  if [ -n "${2:-}" ]; then
    id=$(xdotool search --all --onlyvisible --pid "$2" --name "^$1\$" 2>/dev/null | head -n1)
  else
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
  fi
  [ -n "$id" ] && echo "$id"
}

has_window() { find_window "$@" >/dev/null; }

window_named() {
  wait_until "$X11_WINDOW_WAIT" find_window "$@"
}

# Prints the id of the mapped window titled $1 that its window manager
# manages; status 1 if none.
find_managed_window() {
  local id
  id=$(find_window "$1") || return 1
  xprop -id "$id" WM_STATE 2>/dev/null | grep -q Normal && echo "$id"
}

managed_window() {
  wait_until "$X11_WINDOW_WAIT" find_managed_window "$1"
}

no_window() { ! has_window "$@"; }

window_gone() {
  wait_until "$X11_SETTLE_WAIT" no_window "$1"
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

# Whether frame_of $1 is $2; keeps what it saw in $seen_frame.
frame_is() {
  seen_frame=$(frame_of "$1")
  [ "$seen_frame" = "$2" ]
}

wait_frame() {
  seen_frame=
  wait_until "$X11_SETTLE_WAIT" frame_is "$1" "$2" && return 0
  echo "$seen_frame"
  return 1
}

focus() {
  timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 \
    || timeout 10 xdotool windowfocus --sync "$1" || fail "could not focus window $1"
  sleep "$X11_FOCUS_PAUSE"
}

key() {
  timeout 10 xdotool key --clearmodifiers "$@" || fail "xdotool key $*"
  sleep "$X11_KEY_PAUSE"
}

type_text() {
  timeout 20 xdotool type --delay 50 "$1" || fail "typing '$1' failed"
  sleep "$X11_FOCUS_PAUSE"
}

process_ended() { ! kill -0 "$1" 2>/dev/null; }

wait_for_exit() {
  wait_until "$X11_EXIT_WAIT" process_ended "$pid" || fail "$1"
  status=0
  wait "$pid" 2>/dev/null || status=$?
  pid=
}

start_program() {
  local title=$1
  shift
  "$program" "$@" &
  pid=$!
  main=$(window_named "$title") || fail "the window '$title' did not appear"
  focus "$main"
}

exit_with_alt_x() {
  focus "$1"
  key alt+x
  wait_for_exit "$2: the program did not end after Alt+X"
  [ "$status" -eq 0 ] || fail "$2: exit code $status"
}
