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
#      the program ends cleanly with Alt+X;
#   6. in German, Help > Contents opens the German page lib/tavrolin/
#      tavrolin.de.htm, and File > Exit is reached by its German letters.
# Every wait is bounded.
#
# usage: installed_program.sh <cmake> <build dir> <print_version helper>
set -euo pipefail

cmake=$1
build=$2
print_version=$3

here=$(dirname "$0")
source "$here/../support/scratch.sh"
source "$here/../support/x11.sh"

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
share=$prefix/share
program=$(realpath "$prefix/lib/tavrolin/tavrolin")
helppage=$(realpath "$prefix/lib/tavrolin")/tavrolin.htm
german_helppage=$(realpath "$prefix/lib/tavrolin")/tavrolin.de.htm

# The user: nothing but the installed files, whose caches are built as the
# Debian triggers build them.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_DIRS=$share:/usr/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$work/docs" "$work/fakebin"
chmod 700 "$XDG_RUNTIME_DIR"
update-mime-database "$share/mime" >/dev/null
update-desktop-database "$share/applications"

# The desktop's opener: records what the program asks it to open.
cat >"$work/fakebin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >>"$work/opened"
SCRIPT
chmod +x "$work/fakebin/xdg-open"
export PATH=$work/fakebin:$prefix/bin:$PATH

# --- 1. open a .tvl file as a file manager does ---
printf 'first item\r\nsecond item\r\n' >"$work/docs/sample list.tvl"
type=$(gio info -a standard::content-type "$work/docs/sample list.tvl" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-tavrolin ] || fail "a .tvl file has the type '$type'"
timeout 20 gio open "$work/docs/sample list.tvl" || fail "gio open did not start anything for the .tvl file"
wait_until 60 has_window 'Tavrolin - sample list\.tvl' \
  || fail "no window 'Tavrolin - sample list.tvl' after opening the file; windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
wid=$(window_named 'Tavrolin - sample list\.tvl')
pid=$(xdotool getwindowpid "$wid")
[ "$(realpath "/proc/$pid/exe")" = "$program" ] || fail "the file was opened by $(realpath "/proc/$pid/exe"), not $program"

# --- 2. the per-user registration and the installed files agree ---
user_entry=$XDG_DATA_HOME/applications/tavrolin.desktop
user_mime=$XDG_DATA_HOME/mime/packages/tavrolin.xml
wait_until 10 test -f "$user_entry" -a -f "$user_mime" || fail "the program did not register itself under XDG_DATA_HOME"
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^Exec=//p' "$user_entry")
[ "$exec_line" = "\"$program\" %f" ] || fail "the per-user entry runs '$exec_line', not \"$program\" %f"
diff <(grep -v '^Exec=' "$share/applications/tavrolin.desktop") <(grep -v -e '^Exec=' -e '^TryExec=' "$user_entry") >&2 \
  || fail "the per-user desktop entry differs from the installed one (beyond Exec)"
cmp "$share/mime/packages/tavrolin.xml" "$user_mime" >&2 \
  || fail "the per-user file type differs from the installed one"
cmp "$share/icons/hicolor/32x32/apps/tavrolin.png" "$XDG_DATA_HOME/icons/hicolor/32x32/apps/tavrolin.png" >&2 \
  || fail "the per-user icon differs from the installed one"
# The user's caches are refreshed in the background after a change.
wait_until 20 test -f "$XDG_DATA_HOME/mime/mime.cache" || fail "no per-user MIME cache after the first start"
type=$(gio info -a standard::content-type "$work/docs/sample list.tvl" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-tavrolin ] || fail "with the per-user registration a .tvl file has the type '$type'"

# --- 3. the help page beside the resolved program file ---
focus "$wid"
key F1
wait_until 15 test -s "$work/opened" || fail "F1 asked the desktop to open nothing"
opened=$(head -n1 "$work/opened")
case $opened in
  "file://$helppage" | "$helppage") ;;
  *) fail "F1 opened '$opened', not $helppage" ;;
esac

# --- 4. the About box ---
focus "$wid"
key alt+h
key a
wait_until 15 has_window 'About Tavrolin' || fail "Help > About opened no window 'About Tavrolin'"
version=$("$print_version" "$program") || fail "the installed program file carries no version information"
[ "$version" = "Version 0.8" ] || fail "the installed program file's About version is '$version'"
key Escape
window_gone 'About Tavrolin' || fail "Esc did not close the About box"

focus "$wid"
key alt+x
wait_until "$X11_EXIT_WAIT" process_ended "$pid" || fail "Alt+X did not end the program"

# --- 5. a second start changes no cache ---
# The caches: everything in the user's MIME folder but the packages, and
# the desktop entries' MIME cache.
snapshot() {
  find "$XDG_DATA_HOME/mime" -path "$XDG_DATA_HOME/mime/packages" -prune -o -type f -printf '%p %s %T@\n' | sort
  find "$XDG_DATA_HOME/applications" -name mimeinfo.cache -printf '%p %s %T@\n'
}
before=$(snapshot)
"$prefix/bin/tavrolin" >"$work/run2.log" 2>&1 &
pid=$!
wait_until 60 has_window 'Tavrolin - .*' || { cat "$work/run2.log" >&2; fail "bin/tavrolin showed no main window"; }
wid2=$(window_named 'Tavrolin - .*')
sleep 1 # a cache refresh would have been started by now
after=$(snapshot)
[ "$before" = "$after" ] || fail "a start with an unchanged registration rewrote files:
$(diff <(echo "$before") <(echo "$after"))"
focus "$wid2"
key alt+x
wait_for_exit "Alt+X did not end the program started through bin/tavrolin"
[ "$status" -eq 0 ] || { cat "$work/run2.log" >&2; fail "the program ended with status $status"; }

# --- 6. in German ---
: >"$work/opened"
LANG=de_DE.UTF-8 LANGUAGE=de "$prefix/bin/tavrolin" >"$work/run3.log" 2>&1 &
pid=$!
wait_until 60 has_window 'Tavrolin - .*' || { cat "$work/run3.log" >&2; fail "in German the program showed no main window"; }
wid3=$(window_named 'Tavrolin - .*')
focus "$wid3"
key F1
wait_until 15 test -s "$work/opened" || fail "in German F1 asked the desktop to open nothing"
opened=$(head -n1 "$work/opened")
case $opened in
  "file://$german_helppage" | "$german_helppage") ;;
  *) fail "in German F1 opened '$opened', not $german_helppage" ;;
esac
# Datei > Beenden
focus "$wid3"
key alt+d
key b
wait_for_exit "in German, Alt+D B (Datei > Beenden) did not end the program"
[ "$status" -eq 0 ] || { cat "$work/run3.log" >&2; fail "the program ended with status $status"; }

echo "installed program: OK"
