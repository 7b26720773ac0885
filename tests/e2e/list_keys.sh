#!/usr/bin/env bash
# The list's keys on the built program under a window manager, with real
# key events: after the list is opened no item is current, so the first
# Down selects the first item; after a delete (whose question box takes the
# focus away and gives it back) nothing is selected and the keyboard
# position is on the item that took the deleted one's place, so Down goes
# on from there. Which item is selected is read through Ctrl+C and the
# clipboard.
# Every wait is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"
require_tools xclip

list=$work/list.tvl
printf 'first\r\nsecond\r\nthird\r\nfourth\r\n' >"$list"

# Ctrl+C, then the clipboard's text must be exactly $1.
expect_selected() {
  key ctrl+c
  local text
  text=$(timeout 10 xclip -o -selection clipboard) || fail "$2: the clipboard could not be read"
  [ "$text" = "$1" ] || fail "$2: the selected item is '$text', not '$1'"
}

start_program "Tavrolin - list.tvl" "$list"

key Down
expect_selected first "first Down after opening"
key Down
expect_selected second "second Down"

# Delete "second" (edit mode); the question box takes the focus and gives
# it back to the rebuilt list.
key ctrl+e
window_named "Tavrolin - Editing list.tvl" >/dev/null || fail "Ctrl+E did not switch to edit mode"
key Delete
question=$(window_named "Warning") || fail "Delete asked no question"
focus "$question"
key Return
window_gone Warning
focus "$main"
key Down
expect_selected fourth "first Down after the delete (from third, which took second's place)"

echo "PASS"
