#!/usr/bin/env bash
# The command line's verbs on a session bus of the script's own
# (dbus-run-session), with real windows under a window manager:
#   - no window: --add, --print and --list work on the list itself (its
#     bytes, line ends and code page kept), --file's or the one kept from
#     the last session; the errors and usage errors, their exit codes and
#     messages; no GUI platform loads; no session bus;
#   - --copy with no window starts one on --file's list and copies;
#   - against the running window: --list and --print with its unsaved
#     item, --add, --copy, --toggle, and --insert and --next into another
#     program (tavrolin_type_peer, Tab after each Next Item), which keeps
#     the focus;
#   - two windows: the one used last acts, and when it ends the other one
#     takes over; --toggle with no window shows one.
# Every wait is bounded.
set -u
program=$1
peer_program=$2

if [ -z "${TAVROLIN_REMOTE_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed" >&2; exit 1; }
  exec dbus-run-session -- env TAVROLIN_REMOTE_BUS=1 bash "$0" "$@"
fi

here=$(dirname "$0")
source "$here/../support/program-env.sh"
source "$here/../support/x11.sh"
require_tools xclip dbus-send od
[ -x "$peer_program" ] || fail "no peer program (tavrolin_type_peer) given"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "dbus-run-session gave no session bus"
export LC_ALL=C.UTF-8
unset LANGUAGE

settings=$XDG_CONFIG_HOME/Morvane/Tavrolin.reg
list=$work/list.tvl
second=$work/second.tvl
peer_pid=
pid_b=

hex() { od -An -v -tx1 | tr -d ' \n'; }
hex_of() { printf '%s' "$1" | hex; }

# Runs the program with the arguments; $status, and its output in
# $work/out and $work/err.
verb() {
  timeout 60 "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

# The last verb ended with status $2, printed exactly $3 (printf format)
# and wrote exactly $4 (lines joined by |) on standard error.
expect() {
  local out err
  out=$(hex <"$work/out")
  err=$(tr '\n' '|' <"$work/err" | sed 's/|$//')
  [ "$status" = "$2" ] || fail "$1: exit status $status, expected $2 (stderr: $err)"
  [ "$out" = "$(printf "$3" | hex)" ] || fail "$1: printed $(od -c "$work/out"), expected $3"
  [ "$err" = "$4" ] || fail "$1: said \"$err\", expected \"$4\""
}

file_is() {
  [ "$(hex <"$2")" = "$(printf "$3" | hex)" ] || fail "$1: the file holds $(od -c "$2"), expected $3"
}

dword() { printf '"%s"=dword:%08x' "$1" "$2"; }
string() { printf '"%s"="%s"' "$1" "$2"; }
preset_settings() {
  mkdir -p "$(dirname "$settings")"
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\r\n'
    printf '%s\r\n' "$(dword FontKeep 0)" "$(dword PosKeep 0)" "$(string InitialDir "")" "$@"
  } >"$settings"
}

# The process that owns the well-known name now.
name_owner_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:example.morvane.Tavrolin 2>/dev/null \
    | awk '/uint32/ { print $2 }'
}
owned_by() { [ "$(name_owner_pid)" = "$1" ]; }
name_free() { [ -z "$(name_owner_pid)" ]; }

# Alt+X in window $1 ends the process $2, which the verb started (no child
# of this shell, so its exit code is not known).
close_window() {
  focus "$1"
  key alt+x
  wait_until "$X11_EXIT_WAIT" process_ended "$2" || fail "$3: the window did not end after Alt+X"
}

clipboard_is() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }

peer_ready() { grep -qx READY "$report" 2>/dev/null; }
field_is() { [ "$(grep "^text $1 " "$report" | tail -n1 | awk '{ print tolower($4) }')" = "$(hex_of "$2")" ]; }
wait_field() {
  wait_until "$X11_SETTLE_WAIT" field_is "$1" "$2" \
    || fail "$3: $1 holds $(grep "^text $1 " "$report" | tail -n1), expected \"$2\""
}

# --- no window ---------------------------------------------------------------
step="no list"
verb --list
expect "$step" 1 '' "tavrolin: no list to work on: give one with --file"
verb --print 1 --file "$work/missing.tvl"
expect "$step: a missing one" 1 '' "tavrolin: Cannot open file $work/missing.tvl"

step="usage errors"
verb --print
expect "$step: no N" 2 '' "tavrolin: --print needs an item number|usage: tavrolin --print N [--file FILE]"
verb --copy 0
expect "$step: N = 0" 2 '' "tavrolin: bad item number '0': items count from 1|usage: tavrolin --copy N [--file FILE]"
verb --add
expect "$step: no TEXT" 2 '' "tavrolin: --add needs the text of the item|usage: tavrolin --add TEXT [--file FILE]"
verb --list --file
expect "$step: no FILE" 2 '' "tavrolin: --file needs the name of a list|usage: tavrolin --list [--file FILE]"
verb --help
[ "$status" = 0 ] && grep -q -- '--add TEXT' "$work/out" || fail "--help: status $status, $(cat "$work/out")"

step="the list itself: LF line ends and Windows-1252 kept"
printf 'one\ncaf\xe9\n' >"$list"
verb --add "two words" --file "$list"
expect "$step: --add" 0 '' ''
file_is "$step" "$list" 'one\ncaf\xe9\ntwo words\n'
verb --add "né" --file "$list"
file_is "$step: a UTF-8 item in the list's code page" "$list" 'one\ncaf\xe9\ntwo words\nn\xe9\n'
verb --list --file "$list"
expect "$step: --list" 0 'one\ncaf\xe9\ntwo words\nn\xe9\n' ''
verb --print 2 --file "$list"
expect "$step: --print 2" 0 'caf\xe9\n' ''
verb --print 5 --file "$list"
expect "$step: --print 5" 1 '' "tavrolin: no item 5: the list has 4 items"

step="no GUI platform: no display needed"
env -u DISPLAY QT_QPA_PLATFORM=xcb timeout 60 "$program" --print 1 --file "$list" >"$work/out" 2>"$work/err"
status=$?
expect "$step" 0 'one\n' ''

step="no session bus"
env -u DBUS_SESSION_BUS_ADDRESS timeout 60 "$program" --print 1 --file "$list" >"$work/out" 2>"$work/err"
status=$?
expect "$step: --print on the list" 0 'one\n' ''
env -u DBUS_SESSION_BUS_ADDRESS timeout 60 "$program" --next >"$work/out" 2>"$work/err"
status=$?
expect "$step: --next" 1 '' "tavrolin: no session bus: DBUS_SESSION_BUS_ADDRESS is not set"

step="the list the last session kept"
preset_settings "$(dword LastFileKeep 1)" "$(string LastFile "$list")" "$(dword NextItemSuffix 1)"
cp "$settings" "$work/settings.before"
verb --print 4
expect "$step" 0 'n\xe9\n' ''
cmp -s "$settings" "$work/settings.before" || fail "$step: the settings file changed"
preset_settings "$(dword LastFileKeep 0)" "$(string LastFile "$list")" "$(dword NextItemSuffix 1)"
verb --list
expect "$step: LastFileKeep off" 1 '' "tavrolin: no list to work on: give one with --file"

# --- a window started by the verb ---------------------------------------------
step="--copy with no window"
name_free || fail "$step: the name has an owner before any window ran"
verb --copy 2 --file "$list"
expect "$step" 0 '' ''
pid_a=$(name_owner_pid)
[ -n "$pid_a" ] || fail "$step: no window owns the name"
pids+=("$pid_a")
a=$(window_named "Tavrolin - list.tvl" "$pid_a") || fail "$step: the window did not show the list"
wait_until "$X11_SETTLE_WAIT" clipboard_is "café" || fail "$step: the clipboard holds \"$(xclip -o -selection clipboard 2>&1)\""

# --- the running window -------------------------------------------------------
step="--add to the window"
verb --add "from the command line" --file "$work/ignored.tvl"
expect "$step" 0 '' ''
file_is "$step: the file waits for Save" "$list" 'one\ncaf\xe9\ntwo words\nn\xe9\n'
[ -e "$work/ignored.tvl" ] && fail "$step: --file was used with a window running"
verb --list
expect "$step: --list" 0 'one\ncaf\xe9\ntwo words\nn\xe9\nfrom the command line\n' ''
verb --print 6
expect "$step: --print 6" 1 '' "tavrolin: no item 6: the list has 5 items"

step="--toggle"
verb --toggle
expect "$step: hide" 0 '' ''
window_gone "Tavrolin - list.tvl" || fail "$step: the window stayed"
verb --toggle
expect "$step: show" 0 '' ''
a=$(window_named "Tavrolin - list.tvl" "$pid_a") || fail "$step: the window did not come back"

step="--insert and --next into another program"
report=$work/peer.report
"$peer_program" --title Form --report "$report" --geometry 600,100 --fields 3 >/dev/null &
peer_pid=$!
pids+=("$peer_pid")
peer=$(window_named Form "$peer_pid") || fail "the peer did not appear"
wait_until "$X11_WINDOW_WAIT" peer_ready || fail "the peer did not report READY"
focus "$peer"
verb --next
expect "$step: --next" 0 '' ''
wait_field field1 "one" "$step: --next"
verb --next
wait_field field2 "café" "$step: the second --next, after a Tab"
verb --insert 5
expect "$step: --insert 5" 0 '' ''
wait_field field3 "from the command line" "$step: --insert 5"
[ "$(timeout 10 xdotool getwindowfocus)" = "$peer" ] || fail "$step: the peer lost the focus"
verb --insert 9
expect "$step: --insert 9" 1 '' "tavrolin: no item 9: the list has 5 items"

# --- two windows ----------------------------------------------------------------
step="two windows: the newest acts"
printf 'second\r\n' >"$second"
"$program" "$second" &
pid_b=$!
pids+=("$pid_b")
b=$(window_named "Tavrolin - second.tvl" "$pid_b") || fail "$step: the second window did not appear"
wait_until "$X11_SETTLE_WAIT" owned_by "$pid_b" || fail "$step: the name is with $(name_owner_pid), not $pid_b"
verb --print 1
expect "$step" 0 'second\n' ''

step="two windows: the one used last acts"
focus "$a"
wait_until "$X11_SETTLE_WAIT" owned_by "$pid_a" || fail "$step: the name stayed with $(name_owner_pid)"
verb --print 1
expect "$step" 0 'one\n' ''
focus "$b"
key Down
wait_until "$X11_SETTLE_WAIT" owned_by "$pid_b" || fail "$step: a key in the second window did not take the name"
focus "$a"
wait_until "$X11_SETTLE_WAIT" owned_by "$pid_a" || fail "$step: the name stayed with $(name_owner_pid)"

step="two windows: the owner ends, the other takes over"
key ctrl+s
file_is "$step: Save" "$list" 'one\r\ncaf\xe9\r\ntwo words\r\nn\xe9\r\nfrom the command line\r\n'
close_window "$a" "$pid_a" "$step"
wait_until "$X11_SETTLE_WAIT" owned_by "$pid_b" || fail "$step: the name is with \"$(name_owner_pid)\", not $pid_b"
verb --list
expect "$step" 0 'second\n' ''
pid=$pid_b
pid_b=
exit_with_alt_x "$b" "the second window"
wait_until "$X11_SETTLE_WAIT" name_free || fail "the name stayed with $(name_owner_pid)"

step="--toggle with no window shows one"
verb --toggle --file "$second"
expect "$step" 0 '' ''
pid_c=$(name_owner_pid)
[ -n "$pid_c" ] || fail "$step: no window owns the name"
pids+=("$pid_c")
c=$(window_named "Tavrolin - second.tvl" "$pid_c") || fail "$step: no window shows the list"
close_window "$c" "$pid_c" "$step"

echo "PASS"
