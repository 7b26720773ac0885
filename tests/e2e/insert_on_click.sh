#!/usr/bin/env bash
# Insert on Click on the built program under a window manager, with real
# clicks, into another program that has the keyboard focus
# (tavrolin_type_peer):
#   - by paste: each item (UTF-8 with characters of several scripts, a
#     Windows-1252 line, an empty item, one of 5000 characters) arrives in
#     the peer's field exactly, with Ctrl+V; the focus never leaves the
#     peer; the clipboard holds again what it held before;
#   - a terminal (window class XTerm) gets Ctrl+Shift+V, never Ctrl+V;
#   - Insert on Click is remembered at the session's end;
#   - by typing: the same texts arrive as keys, characters the keyboard
#     layout lacks (Cyrillic, CJK) included, and the clipboard is left
#     alone;
#   - in edit mode the window takes the focus, Insert on Click on or not:
#     Edit > Paste (Ctrl+V) adds the clipboard's text as an item, before
#     the selected one, Undo takes it back, and Save As writes them.
# Every wait is bounded.
set -u
program=$1
peer_program=$2

here=$(dirname "$0")
source "$here/../support/program-env.sh"
source "$here/../support/x11.sh"
source "$here/insertion.sh"

known="known – clipboard text"

# The items and the texts they arrive as (the Windows-1252 line decoded).
ascii="plain item 42"
mixed="Grüße – Привет"
cjk="東京の漢字、かな ✓"
long=
while [ ${#long} -lt 5000 ]; do
  long+="0123456789 abcdefghij Жизнь 漢字 "
done
long=${long:0:5000}
typed_long=${long:0:160}

# write_list FILE LONG: the list: ASCII, mixed, café in Windows-1252,
# empty, CJK, LONG.
write_list() {
  printf '%s\r\n%s\r\ncaf\xe9\r\n\r\n%s\r\n%s\r\n' "$ascii" "$mixed" "$cjk" "$2" >"$1"
}

# Starts the program on $1 in use mode without giving it the focus, then
# the peer titled $2 (with the peer's further arguments); reads the rows.
start_both() {
  local list=$1 title=$2
  shift 2
  "$program" "$list" &
  pid=$!
  main=$(window_named "Tavrolin - $(basename "$list")" "$pid") || fail "the program's window did not appear"
  start_peer "$title" "$@"
  item_rows "Tavrolin - $(basename "$list")"
}

# click_item STEP ROW TEXT: a click on ROW puts exactly TEXT into field1,
# the focus stays in the peer all along, and the clipboard holds $known
# again.
click_item() {
  click_row "$2"
  wait_field field1 "$3" "$1"
  wait_clipboard "$known" "$1, afterwards"
  expect_peer_focus "$1"
}

# Each item, the field cleared in between; the empty item inserts nothing,
# which the next click shows: the field then holds that item alone.
click_every_item() {
  local method=$1 last=$2
  click_item "$method, item 1 (ASCII)" 1 "$ascii"
  clear_field
  click_item "$method, item 2 (UTF-8)" 2 "$mixed"
  clear_field
  click_item "$method, item 3 (Windows-1252)" 3 "café"
  clear_field
  click_row 4
  click_item "$method, item 4 (empty) then item 1" 1 "$ascii"
  clear_field
  click_item "$method, item 5 (CJK)" 5 "$cjk"
  clear_field
  click_item "$method, item 6 (${#last} characters)" 6 "$last"
}

# --- By paste --------------------------------------------------------------

list=$work/list.tvl
write_list "$list" "$long"
preset_settings "$(dword InsertOnClick 1)"
set_clipboard "$known"
start_both "$list" Peer --fields 2

click_every_item paste "$long"
pastes=$(count_lines '^key Ctrl\+V$')
[ "$pastes" -ge 5 ] || fail "paste: the peer saw Ctrl+V $pastes times for 5 items that are not empty"
[ "$(count_lines '^key Ctrl\+Shift\+V$')" = 0 ] || fail "paste: an ordinary window got Ctrl+Shift+V"
stop_peer

# A terminal, recognised by its window class.
set_clipboard "$known"
start_peer Terminal --terminal --class xterm,XTerm
click_item "terminal" 2 "$mixed"
[ "$(count_lines '^key Ctrl\+Shift\+V$')" -ge 1 ] || fail "terminal: no Ctrl+Shift+V came: $(grep '^key ' "$report" | tr '\n' '|')"
[ "$(count_lines '^key Ctrl\+V$')" = 0 ] || fail "terminal: the terminal got Ctrl+V"
stop_peer

# The session ends: Insert on Click stays on for the next start.
kill -TERM "$pid"
wait_for_exit "the program did not end at SIGTERM"
[ "$status" -eq 0 ] || fail "exit code $status at SIGTERM"
tr -d '\r' <"$settings" | grep -qx '"InsertOnClick"=dword:00000001' \
  || fail "Insert on Click was not kept: $(cat "$settings")"

# --- By typing -------------------------------------------------------------

write_list "$list" "$typed_long"
preset_settings "$(dword InsertOnClick 1)" "$(dword InsertMethod 1)"
set_clipboard "$known"
start_both "$list" Typed --fields 2
click_every_item typing "$typed_long"
[ "$(count_lines '^key Ctrl\+(Shift\+)?V$')" = 0 ] || fail "typing: a paste key was sent"
stop_peer
kill -TERM "$pid"
wait_for_exit "the program did not end at SIGTERM"

# --- Edit > Paste ------------------------------------------------------------

# An untitled list starts in edit mode, which takes the focus although
# Insert on Click is on.
preset_settings "$(dword InsertOnClick 1)"
start_program 'Tavrolin - Editing \(untitled\)'
[ "$(timeout 10 xdotool getwindowfocus)" = "$main" ] || fail "edit mode: the window did not take the focus"

paste() {
  set_clipboard "$1"
  key ctrl+v
}
paste "first – пасте"
paste "second"
# A click selects the first item: the next paste goes before it.
item_rows 'Tavrolin - Editing (untitled)'
click_row 1
sleep "$X11_KEY_PAUSE"
paste "third 漢字"
key ctrl+z

saved=$work/pasted
key ctrl+a
dialog=$(window_named "Save As") || fail "Ctrl+A did not open Save As"
focus "$dialog"
type_text "$saved"
key Return
window_named 'Tavrolin - Editing pasted.tvl' >/dev/null || fail "Save As did not save pasted.tvl"

expected=$(printf '%s\r\n' "first – пасте" second | od -An -tx1)
actual=$(od -An -tx1 "$saved.tvl")
[ "$actual" = "$expected" ] || fail "Edit > Paste: the list saved holds $(od -c "$saved.tvl")"

# Undo took the third back; Redo brings it, before the first.
focus "$main"
key ctrl+shift+z
key ctrl+s
expected=$(printf '%s\r\n' "third 漢字" "first – пасте" second | od -An -tx1)
actual=$(od -An -tx1 "$saved.tvl")
[ "$actual" = "$expected" ] || fail "Edit > Paste, redone: the list saved holds $(od -c "$saved.tvl")"

echo "PASS"
