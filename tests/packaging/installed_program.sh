#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program
# on the X display given in DISPLAY (a private Xvfb with a window manager),
# as a user who has only the installed files:
#   1. a .tvl file opened the way a file manager opens it (gio open) starts
#      bin/tavrolin with that file;
#   2. the per-user registration written at start names the resolved program
#      file in lib/tavrolin and agrees with the installed entry and file type;
#   3. Help > Contents (F1) asks the desktop to open lib/tavrolin/tavrolin.htm;
#   4. Help > About opens "About Tavrolin", and the installed program file
#      carries the version it shows ("Version 0.8");
#   5. a second start through bin/tavrolin refreshes no desktop cache, and
#      the program ends cleanly with Alt+X.
# Every wait is bounded.
#
# usage: installed_program.sh <cmake> <build dir> <print_version helper>
set -euo pipefail

cmake=$1
build=$2
print_version=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 \
  || { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
share=$prefix/share
program=$(realpath "$prefix/lib/tavrolin/tavrolin")
helppage=$(realpath "$prefix/lib/tavrolin")/tavrolin.htm

# The user: nothing but the installed files, whose caches are built as the
# Debian triggers build them.
export HOME=$tmp/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$tmp/runtime
export XDG_DATA_DIRS=$share:/usr/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$tmp/docs" "$tmp/fakebin"
chmod 700 "$XDG_RUNTIME_DIR"
update-mime-database "$share/mime" >/dev/null
update-desktop-database "$share/applications"

# The desktop's opener: records what the program asks it to open.
cat >"$tmp/fakebin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >>"$tmp/opened"
SCRIPT
chmod +x "$tmp/fakebin/xdg-open"
export PATH=$tmp/fakebin:$prefix/bin:$PATH

# wait_for <seconds> <command...>: polls the command until it succeeds.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}
window() { xdotool search --onlyvisible --name "$1" | head -n1; }
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
focus() { timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$1"; }

# --- 1. open a .tvl file as a file manager does ---
printf 'first item\r\nsecond item\r\n' >"$tmp/docs/sample list.tvl"
type=$(gio info -a standard::content-type "$tmp/docs/sample list.tvl" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-tavrolin ] || fail "a .tvl file has the type '$type'"
timeout 20 gio open "$tmp/docs/sample list.tvl" || fail "gio open did not start anything for the .tvl file"
wait_for 60 has_window '^Tavrolin - sample list\.tvl$' \
  || fail "no window 'Tavrolin - sample list.tvl' after opening the file; windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
wid=$(window '^Tavrolin - sample list\.tvl$')
pid=$(xdotool getwindowpid "$wid")
pids+=("$pid")
[ "$(realpath "/proc/$pid/exe")" = "$program" ] || fail "the file was opened by $(realpath "/proc/$pid/exe"), not $program"

# --- 2. the per-user registration and the installed files agree ---
user_entry=$XDG_DATA_HOME/applications/tavrolin.desktop
user_mime=$XDG_DATA_HOME/mime/packages/tavrolin.xml
wait_for 10 test -f "$user_entry" -a -f "$user_mime" || fail "the program did not register itself under XDG_DATA_HOME"
exec_line=$(sed -n 's/^Exec=//p' "$user_entry")
[ "$exec_line" = "\"$program\" %f" ] || fail "the per-user entry runs '$exec_line', not \"$program\" %f"
diff <(grep -v '^Exec=' "$share/applications/tavrolin.desktop") <(grep -v -e '^Exec=' -e '^TryExec=' "$user_entry") >&2 \
  || fail "the per-user desktop entry differs from the installed one (beyond Exec)"
cmp "$share/mime/packages/tavrolin.xml" "$user_mime" >&2 \
  || fail "the per-user file type differs from the installed one"
cmp "$share/icons/hicolor/32x32/apps/tavrolin.png" "$XDG_DATA_HOME/icons/hicolor/32x32/apps/tavrolin.png" >&2 \
  || fail "the per-user icon differs from the installed one"
# The user's caches are refreshed in the background after a change.
wait_for 20 test -f "$XDG_DATA_HOME/mime/mime.cache" || fail "no per-user MIME cache after the first start"
type=$(gio info -a standard::content-type "$tmp/docs/sample list.tvl" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-tavrolin ] || fail "with the per-user registration a .tvl file has the type '$type'"

# --- 3. the help page beside the resolved program file ---
focus "$wid" || fail "cannot focus the main window"
xdotool key F1
wait_for 15 test -s "$tmp/opened" || fail "F1 asked the desktop to open nothing"
opened=$(head -n1 "$tmp/opened")
case $opened in
  "file://$helppage" | "$helppage") ;;
  *) fail "F1 opened '$opened', not $helppage" ;;
esac

# --- 4. the About box ---
focus "$wid" || fail "cannot focus the main window"
xdotool key alt+h
sleep 0.5
xdotool key a
wait_for 15 has_window '^About Tavrolin$' || fail "Help > About opened no window 'About Tavrolin'"
version=$("$print_version" "$program") || fail "the installed program file carries no version information"
[ "$version" = "Version 0.8" ] || fail "the installed program file's About version is '$version'"
xdotool key Escape
wait_for 10 no_window '^About Tavrolin$' || fail "Esc did not close the About box"

focus "$wid" || fail "cannot focus the main window"
xdotool key alt+x
wait_for 30 gone "$pid" || fail "Alt+X did not end the program"

# --- 5. a second start changes no cache ---
# The caches: everything in the user's MIME folder but the packages, and
# the desktop entries' MIME cache.
snapshot() {
  find "$XDG_DATA_HOME/mime" -path "$XDG_DATA_HOME/mime/packages" -prune -o -type f -printf '%p %s %T@\n' | sort
  find "$XDG_DATA_HOME/applications" -name mimeinfo.cache -printf '%p %s %T@\n'
}
before=$(snapshot)
"$prefix/bin/tavrolin" >"$tmp/run2.log" 2>&1 &
pid2=$!
pids+=("$pid2")
wait_for 60 has_window '^Tavrolin - ' || { cat "$tmp/run2.log" >&2; fail "bin/tavrolin showed no main window"; }
wid2=$(window '^Tavrolin - ')
sleep 1 # a cache refresh would have been started by now
after=$(snapshot)
[ "$before" = "$after" ] || fail "a start with an unchanged registration rewrote files:
$(diff <(echo "$before") <(echo "$after"))"
focus "$wid2" || fail "cannot focus the main window"
xdotool key alt+x
wait_for 30 gone "$pid2" || fail "Alt+X did not end the program started through bin/tavrolin"
status=0
wait "$pid2" || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/run2.log" >&2; fail "the program ended with status $status"; }

echo "installed program: OK"
