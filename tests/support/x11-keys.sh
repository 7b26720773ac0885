# Sourced after program-env.sh by the scripts that drive the built program
# with real X events. Gives them:
#   window_named TITLE   the id of the window whose name is exactly TITLE,
#                        waiting up to 30 s; fails (status 1) when none comes
#   focus ID             activates (under a window manager) or focuses the window
#   key KEYS...          presses keys as xdotool names them
# Each waits a little afterwards, so that the program has taken the event.

window_named() {
  local id
  for _ in $(seq 1 300); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

focus() {
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 \
    || timeout 5 xdotool windowfocus --sync "$1" || fail "could not focus window $1"
  sleep 0.3
}

key() {
  timeout 5 xdotool key --clearmodifiers "$@" || fail "xdotool key $*"
  sleep 0.3
}

# Waits up to 10 s for the program ($pid) to end; sets $status to its exit
# code and clears $pid, or fails with MESSAGE when it is still running.
wait_for_exit() {
  status=
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "$1"
  pid=
}
