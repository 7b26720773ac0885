#!/usr/bin/env bash
# Runs a command on a private Xvfb display (and, with TAVROLIN_XVFB_WM=jwm,
# a window manager), then stops the server. Exit status is the command's.
# TAVROLIN_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -u
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is not installed" >&2; exit 1; }

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${TAVROLIN_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  sleep 0.05
done
display=$(head -n1 "$fdfile")
rm -f "$fdfile"
if [ -z "$display" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi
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
