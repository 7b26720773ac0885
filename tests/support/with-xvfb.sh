#!/usr/bin/env bash
# Runs a command on a private Xvfb display (and, with TAVROLIN_XVFB_WM=jwm,
# a window manager), then stops the server. Exit status is the command's.
# TAVROLIN_XVFB_SCREEN sets the screen (default 1280x1024x24).
#
# The display is handed over only once a client can connect to it: on a
# loaded machine a server that announced its number has been seen to refuse
# the first client, so a server that does not answer within 5 s is stopped
# and another started (three tries), and its own messages are shown when
# none comes up.
set -u
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is not installed" >&2; exit 1; }

xvfb_log=$(mktemp)
xvfb_pid=
display=

# Whether the server on :$1 takes a client (without xwininfo, trusts it).
answers() {
  command -v xwininfo >/dev/null || return 0
  timeout 2 xwininfo -root -display ":$1" >/dev/null 2>&1
}

start_xvfb() {
  local fdfile _
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${TAVROLIN_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp \
    3>"$fdfile" 2>>"$xvfb_log" &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$fdfile" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  display=$(head -n1 "$fdfile")
  rm -f "$fdfile"
  if [ -n "$display" ]; then
    for _ in $(seq 1 50); do
      answers "$display" && return 0
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  display=
  return 1
}

for _ in 1 2 3; do
  start_xvfb && break
done
if [ -z "$display" ]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  tail -n 20 "$xvfb_log" >&2
  rm -f "$xvfb_log"
  exit 1
fi
rm -f "$xvfb_log"
export DISPLAY=":$display"
unset QT_QPA_PLATFORM
unset WAYLAND_DISPLAY

wm_pid=
if [ "${TAVROLIN_XVFB_WM:-}" = jwm ] && command -v jwm >/dev/null; then
  jwm >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
fi

"$@"
status=$?

[ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
wait 2>/dev/null
exit $status
