#!/usr/bin/env bash
# Next Item and the keys that work from any program, pressed as real keys
# while another program (tavrolin_type_peer, a form of four fields) has the
# focus, Insert on Click on, Tab after each item:
#   - Meta+Alt+N three times fills field1..field3 with items 1..3, Tab
#     moving on after each; a fourth says "End of the list: no next item."
#     on the window (read through the accessibility bus), sends nothing and
#     leaves the title as it was;
#   - Meta+Alt+2 inserts item 2, with nothing after it;
#   - a click on item 1 inserts it and makes item 2 the next one;
#   - Meta+Alt+H hides the window and shows it again, the focus staying in
#     the peer all along.
# Every wait is bounded.
set -u
program=$1
peer_program=$2

here=$(dirname "$0")
source "$here/../support/program-env.sh"
source "$here/../support/x11.sh"
source "$here/insertion.sh"

items=("" "Ana Silva" "Rua das Flores 12" "Lisboa – Лиссабон")
list=$work/form.tvl
printf '%s\r\n' "${items[@]:1}" >"$list"
title="Tavrolin - form.tvl"
preset_settings "$(dword InsertOnClick 1)" "$(dword NextItemSuffix 1)"

"$program" "$list" &
pid=$!
main=$(window_named "$title" "$pid") || fail "the program's window did not appear"
start_peer Form --fields 4
item_rows "$title"

focused_in() { [ "$(grep '^focus ' "$report" | tail -n1)" = "focus $1" ]; }
wait_focus() {
  wait_until "$X11_SETTLE_WAIT" focused_in "$1" \
    || fail "$2: the peer's focus is \"$(grep '^focus ' "$report" | tail -n1)\", not in $1"
}

for n in 1 2 3; do
  key super+alt+n
  wait_field "field$n" "${items[$n]}" "Meta+Alt+N $n"
  wait_focus "field$((n + 1))" "Tab after Meta+Alt+N $n"
done
expect_peer_focus "after three Next Items"

changes=$(count_lines '^text ')
watch_notices
key super+alt+n
wait_notice "End of the list: no next item." "Meta+Alt+N past the end"
has_window "$title" "$pid" || fail "the window's title changed at the end of the list"
[ "$(count_lines '^text ')" = "$changes" ] \
  || fail "Meta+Alt+N past the end sent text: $(grep '^text ' "$report" | tail -n1)"

# Item 2 into field4, nothing after it: the field keeps the focus. The
# field was empty, so it holds item 2 alone: nothing came after the end
# either.
key super+alt+2
wait_field field4 "${items[2]}" "Meta+Alt+2"
sleep "$X11_FOCUS_PAUSE"
focused_in field4 || fail "Meta+Alt+2 sent a key after the item: $(grep '^focus ' "$report" | tail -n1)"

# A click on item 1 makes item 2 the next one.
clear_field
click_row 1
wait_field field4 "${items[1]}" "a click on item 1"
key super+alt+n
wait_field field4 "${items[1]}${items[2]}" "Meta+Alt+N after the click on item 1"
wait_focus field1 "Tab after Meta+Alt+N after the click"
expect_peer_focus "after the click"

# Show/Hide, the peer keeping the focus.
key super+alt+h
window_gone "$title" || fail "Meta+Alt+H did not hide the window"
key super+alt+h
window_named "$title" "$pid" >/dev/null || fail "Meta+Alt+H did not show the window again"
sleep "$X11_FOCUS_PAUSE"
expect_peer_focus "after Meta+Alt+H twice"

echo "PASS"
