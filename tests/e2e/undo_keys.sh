#!/usr/bin/env bash
# Undo, Redo, Move Up and Move Down with real keys on the built program:
# Ctrl+Up/Down carry the selected item along, Ctrl+Z, Ctrl+Shift+Z and
# Ctrl+Y step through the history, and inside the in-place editor Ctrl+Z
# and Ctrl+Shift+Z act on the editor's text. Each state is checked in the
# file after Ctrl+S. Undoing back to the saved list leaves nothing to ask
# at exit. Every wait is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"

list=$work/list.tvl
printf 'first\r\nsecond\r\n' >"$list"

# Selects the first item. The list's focus made it the current item without
# selecting it, and Home alone does not move from there.
select_first() {
  key End
  key Home
}

# Ctrl+S, then the file must hold the items $@, each with CR LF.
saved_as() {
  key ctrl+s
  local expected actual
  expected=$(printf '%s\r\n' "$@" | od -An -tx1)
  actual=$(od -An -tx1 "$list")
  [ "$actual" = "$expected" ] || fail "after ${step}: file holds $(od -c "$list"), expected $*"
}

start_program "Tavrolin - list.tvl" "$list"
key ctrl+e
window_named "Tavrolin - Editing list.tvl" >/dev/null || fail "Ctrl+E did not switch to edit mode"

step="Ctrl+Down on the first item"
select_first
key ctrl+Down
saved_as second first

step="Ctrl+Up, Ctrl+Down, Ctrl+Down (the item stays selected; at the bottom nothing)"
key ctrl+Up
key ctrl+Down
key ctrl+Down
saved_as second first

step="Ctrl+Z"
key ctrl+z
saved_as first second

step="Ctrl+Shift+Z, Ctrl+Z, Ctrl+Y"
key ctrl+shift+z
key ctrl+z
key ctrl+y
saved_as second first

step="Delete answered Yes, then Ctrl+Z"
select_first
key Delete
question=$(window_named "Warning") || fail "Delete asked nothing"
focus "$question"
key Return
focus "$main"
key ctrl+z
saved_as second first

step="Ctrl+Z in the editor"
key Insert
type_text abc
key ctrl+z
key Return
saved_as second first "(edit)"

step="Ctrl+Z, Ctrl+Shift+Z in the editor"
key Insert
type_text xyz
key ctrl+z
key ctrl+shift+z
key Return
saved_as second first "(edit)" xyz

step="Ctrl+Z twice after the edit: the edit, then the new item"
key ctrl+z
key ctrl+z
saved_as second first "(edit)"

# A change undone again: the list is the saved one, Alt+X asks nothing.
select_first
key ctrl+Down
key ctrl+z
key alt+x

wait_for_exit "the program did not end after Alt+X (a question after undoing back to the saved list?)"
[ "$status" -eq 0 ] || fail "exit code $status"
expected=$(printf 'second\r\nfirst\r\n(edit)\r\n' | od -An -tx1)
[ "$(od -An -tx1 "$list")" = "$expected" ] || fail "the file changed at exit: $(od -c "$list")"

echo "PASS"
