#!/usr/bin/env bash
# Every box and dialog of the program stands above the main window, as its
# transient, centred on it, with Stay on Top on and off, under a real window
# manager (jwm): the file dialog, the error display right after it (File >
# Open of a file that cannot be read), the question box, Options, Font and
# About. "Above" is read twice: from the window manager's stacking list
# (_NET_CLIENT_LIST_STACKING) and from the X server, as the window under
# the pointer at the dialog's centre. Every wait is bounded.
set -u
program=$1

here=$(dirname "$0")
source "$here/../support/program-env.sh"
source "$here/../support/x11.sh"
require_tools xmessage

stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ' ' | tr ',' '\n'; }
# The place of window $1 in the stacking list, 0 first.
stack_index() { stacking | grep -n -i -x "$(printf '0x%x' "$1")" | cut -d: -f1; }

# EWMH lists the stack from the bottom up; jwm 2.4 writes it from the top
# down. Which one this window manager does is read from two windows of
# known order: the later of two overlapping ones is on top.
xmessage -title first -geometry 200x100+600+600 first & first_pid=$!
first=$(window_named first) || fail "xmessage did not come up"
xmessage -title second -geometry 200x100+620+620 second & second_pid=$!
second=$(window_named second) || fail "xmessage did not come up"
sleep 0.5
timeout 5 xdotool mousemove --sync 700 690 || fail "xdotool mousemove"
[ "$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')" = "$second" ] || fail "the later window is not on top"
if [ "$(stack_index "$second")" -lt "$(stack_index "$first")" ]; then top_first=1; else top_first=0; fi
kill $first_pid $second_pid 2>/dev/null
wait $first_pid $second_pid 2>/dev/null

# check_dialog ID NAME: transient of the main window, above it, centred on it.
check_dialog() {
  local dialog=$1 name=$2 transient d m dx dy cx cy under di mi
  transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR | sed -n 's/.*# //p')
  [ -n "$transient" ] && [ $((transient)) = "$main" ] || fail "$name ($state): not a transient of the main window ($transient)"

  di=$(stack_index "$dialog")
  mi=$(stack_index "$main")
  [ -n "$di" ] && [ -n "$mi" ] || fail "$name ($state): not in the stacking list: $(stacking | tr '\n' ' ')"
  if [ "$top_first" = 1 ]; then
    [ "$di" -lt "$mi" ] || fail "$name ($state): below the main window in the stacking list"
  else
    [ "$di" -gt "$mi" ] || fail "$name ($state): below the main window in the stacking list"
  fi

  IFS=, read -r d_x d_y d_w d_h <<<"$(frame_of "$dialog")"
  IFS=, read -r m_x m_y m_w m_h <<<"$(frame_of "$main")"
  cx=$((d_x + d_w / 2))
  cy=$((d_y + d_h / 2))
  dx=$((cx - m_x - m_w / 2))
  dy=$((cy - m_y - m_h / 2))
  # Qt centres a dialog from the frame it guesses for it, before the window
  # manager framed it: the centres may differ by about a title bar.
  [ "${dx#-}" -le 16 ] && [ "${dy#-}" -le 40 ] \
    || fail "$name ($state): centred at $cx,$cy, the main window at $((m_x + m_w / 2)),$((m_y + m_h / 2))"

  # (--sync waits for the pointer to move: it starts from elsewhere.)
  xdotool mousemove 0 0
  timeout 5 xdotool mousemove --sync "$cx" "$cy" || fail "xdotool mousemove"
  under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  [ "$under" = "$dialog" ] || fail "$name ($state): window $under is on top at its centre, not the dialog"
  focus "$dialog"
}

gone() { window_gone "$1" || fail "$1 did not close"; }

title='Tavrolin - Editing \(untitled\)'
start_program "$title"

for state in "on top" "not on top"; do
  if [ "$state" = "not on top" ]; then
    focus "$main"
    key ctrl+t
    # Stay on Top re-creates the native window.
    main=$(window_named "$title") || fail "the main window is gone after Ctrl+T"
    xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && fail "Ctrl+T left the window on top"
  fi

  # File > Open, then a file that cannot be read: the error comes right
  # after the file dialog closes.
  focus "$main"
  key ctrl+o
  dialog=$(window_named Open) || fail "Ctrl+O did not open the file dialog ($state)"
  check_dialog "$dialog" "the Open dialog"
  type_text "$work/missing.tvl"
  key Return
  box=$(window_named Tavrolin) || fail "no error display after opening a missing file ($state)"
  check_dialog "$box" "the error display"
  key Return
  gone Tavrolin

  # A modified list and New: the question box.
  focus "$main"
  key Insert
  type_text item
  key Return
  key ctrl+n
  box=$(window_named Warning) || fail "Ctrl+N did not ask ($state)"
  check_dialog "$box" "the question box"
  key alt+n
  gone Warning

  focus "$main"
  key F8
  dialog=$(window_named 'Tavrolin Options') || fail "F8 did not open Options ($state)"
  check_dialog "$dialog" "Options"
  key Escape
  gone 'Tavrolin Options'

  focus "$main"
  key ctrl+f
  dialog=$(window_named 'Select Font') || fail "Ctrl+F did not open the font dialog ($state)"
  check_dialog "$dialog" "the font dialog"
  key Escape
  gone 'Select Font'

  focus "$main"
  key alt+h
  key a
  dialog=$(window_named 'About Tavrolin') || fail "Help > About did not open the About box ($state)"
  check_dialog "$dialog" "About"
  key Escape
  gone 'About Tavrolin'
done

echo "dialog stacking: OK"
