#!/usr/bin/env bash
# Starts the program with a list file on the current X display, switches to
# edit mode, adds and edits items with real key events (Del and Ctrl+A
# pressed inside the in-place editor go to the menu), saves, exits, and
# checks the file's bytes, the exit code and the stored settings.
# Every wait is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"

list=$work/list.tvl
printf 'first\r\n' >"$list"

start_program "Tavrolin - list.tvl" "$list"

key ctrl+e
window_named "Tavrolin - Editing list.tvl" >/dev/null || fail "Ctrl+E did not switch to edit mode"

# A new item, typed over and confirmed.
key Insert
type_text second
key Return

# Another one; inside the editor Del must not delete a character, and
# Ctrl+A must open Save As (cancelled here).
key Insert
type_text third
key Home
key Delete
key ctrl+a
dialog=$(window_named "Save As") || fail "Ctrl+A in the editor did not open Save As"
focus "$dialog"
key Escape
window_gone "Save As"
focus "$main"
key Return

key ctrl+s
key alt+x

wait_for_exit "the program did not end after Alt+X"
[ "$status" -eq 0 ] || fail "exit code $status"

expected=$(printf 'first\r\nsecond\r\nthird\r\n' | od -An -tx1)
actual=$(od -An -tx1 "$list")
[ "$actual" = "$expected" ] || fail "saved bytes differ: $(od -c "$list")"

settings=$XDG_CONFIG_HOME/Morvane/Tavrolin.reg
[ -f "$settings" ] || fail "no settings file at $settings"
grep -q '^"LastFileKeep"=dword:00000001' "$settings" || fail "LastFileKeep not stored: $(cat "$settings")"
grep -qF "\"LastFile\"=\"$list\"" "$settings" || fail "LastFile not stored: $(cat "$settings")"

echo "PASS"
