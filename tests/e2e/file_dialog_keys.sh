#!/usr/bin/env bash
# The window's keys right after a file dialog, with real keys under a
# window manager: a name typed into the Open or Save As dialog (its
# completion list comes up while typing) and Enter, then Ctrl+E at once
# switches the mode, use after use of each dialog; F8 then opens Options.
# Every wait is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"

lists=$work/lists
mkdir -p "$lists"
for name in alpha alder beta; do
  printf '%s\r\n' "$name" >"$lists/$name.tvl"
done

# type_into_dialog TITLE KEY NAME: opens the dialog titled TITLE with KEY,
# types NAME into it and presses Enter.
type_into_dialog() {
  local dialog
  focus "$main"
  key "$2"
  dialog=$(window_named "$1") || fail "$2 did not open the '$1' dialog"
  focus "$dialog"
  type_text "$3"
  key Return
}

start_program 'Tavrolin - Editing \(untitled\)'

for round in 1 2; do
  type_into_dialog Open ctrl+o "$lists/alpha.tvl"
  wait_until 10 has_window 'Tavrolin - alpha.tvl' || fail "round $round: Open did not open alpha.tvl"
  key ctrl+e
  wait_until 3 has_window 'Tavrolin - Editing alpha.tvl' \
    || fail "round $round: Ctrl+E right after the Open dialog did not switch to edit mode"

  type_into_dialog 'Save As' ctrl+a "$lists/copy$round"
  wait_until 10 has_window "Tavrolin - Editing copy$round.tvl" || fail "round $round: Save As did not save copy$round.tvl"
  [ -f "$lists/copy$round.tvl" ] || fail "round $round: copy$round.tvl was not written"
  key ctrl+e
  wait_until 3 has_window "Tavrolin - copy$round.tvl" \
    || fail "round $round: Ctrl+E right after the Save As dialog did not switch to use mode"
done

key F8
options=$(window_named 'Tavrolin Options') || fail "F8 after the file dialogs did not open Options"
focus "$options"
key Escape

echo "PASS"
