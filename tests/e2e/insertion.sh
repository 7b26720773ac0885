# Sourced by the scripts of items inserted into another program
# (insert_on_click.sh, global_keys.sh), after program-env.sh and x11.sh.
# The other program is tavrolin_type_peer ($peer_program), its fields read
# from its report file; the program's list rows and notice are read through
# the accessibility bus (window_view.py), which this starts on a private
# session bus. Every wait is x11.sh's.
#
#   preset_settings LINE...      the settings file of a first shutdown (no
#                                last file kept) with these value lines
#   dword NAME N, string NAME S  such a line
#   hex_of TEXT                  TEXT's bytes as lowercase hex
#   start_peer TITLE ARG...      starts the peer titled TITLE with ARGs, its
#                                report in $work/TITLE.report; waits for it to
#                                be ready, focuses it; sets $peer, $report
#   stop_peer                    ends the peer
#   field_hex FIELD              the last text the peer reported for FIELD,
#                                as hex ("" for none)
#   wait_field FIELD TEXT STEP   waits until FIELD holds exactly TEXT; fails
#                                naming STEP, what was expected and what came
#   clear_field                  Ctrl+A, BackSpace in the peer's focused field
#   count_lines PATTERN          how many report lines match PATTERN (grep -E)
#   expect_peer_focus STEP       the X input focus and _NET_ACTIVE_WINDOW are
#                                the peer's window, and it never lost the
#                                focus since it got it (xev watches its
#                                FocusOut events; a key grab's do not count)
#   set_clipboard TEXT           the clipboard holds TEXT (an xclip owner)
#   wait_clipboard TEXT STEP     waits until the clipboard reads TEXT
#   item_rows TITLE              fills $row_x, $row_y (1-based) for the list
#                                of the window titled TITLE
#   click_row N                  a real click on row N
#   watch_notices                from now on notes the texts the window's
#                                notice shows (window_view.py notices)
#   wait_notice TEXT STEP        waits until the notice said TEXT

source "$(dirname "${BASH_SOURCE[0]}")/../support/atspi.sh"
view="$(dirname "${BASH_SOURCE[0]}")/window_view.py"
require_tools xclip xxd xev
[ -x "${peer_program:-}" ] || fail "no peer program (tavrolin_type_peer) given"

settings=$XDG_CONFIG_HOME/Morvane/Tavrolin.reg
peer=
report=
peer_pid=

insertion_cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null
  pid=
  peer_pid=
  stop_accessibility_bus
  scratch_cleanup
}
trap insertion_cleanup EXIT

start_accessibility_bus
# A locale that names no code page: a line that is not UTF-8 reads as
# Windows-1252.
export LC_ALL=C.UTF-8
unset LANGUAGE

dword() { printf '"%s"=dword:%08x' "$1" "$2"; }
string() { printf '"%s"="%s"' "$1" "$2"; }

preset_settings() {
  mkdir -p "$(dirname "$settings")"
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\r\n'
    printf '%s\r\n' "$(dword FontKeep 0)" "$(dword PosKeep 0)" "$(string InitialDir "")" \
      "$(dword LastFileKeep 0)" "$@"
  } >"$settings"
}

hex_of() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }

# A text for a message: its start, at most 80 bytes.
shown() {
  local text=$1
  [ ${#text} -gt 80 ] && text="${text:0:80}... (${#1} characters)"
  printf '%s' "$text"
}

peer_ready() { grep -qx READY "$report" 2>/dev/null; }

start_peer() {
  local title=$1
  shift
  report=$work/$title.report
  rm -f "$report"
  "$peer_program" --title "$title" --report "$report" --geometry 600,100 "$@" >/dev/null &
  peer_pid=$!
  peer=$(window_named "$title" "$peer_pid") || fail "the peer '$title' did not appear"
  wait_until "$X11_WINDOW_WAIT" peer_ready || fail "the peer '$title' did not report READY"
  focus "$peer"
  xev -id "$peer" -event focus >"$report.focus" 2>&1 &
  pids+=($!)
  sleep "$X11_FOCUS_PAUSE"
}

# How often the peer's window lost the keyboard focus to another window
# (FocusOut in normal mode; a key grab's FocusOut, mode NotifyGrab, is
# not one).
focus_losses() {
  awk '/^FocusOut/ { getline; if ($0 ~ /mode Notify(Normal|WhileGrabbed)/ && $0 !~ /detail Notify(Inferior|Pointer),?$/) n++ }
       END { print n + 0 }' "$report.focus"
}

stop_peer() {
  kill "$peer_pid" 2>/dev/null
  wait "$peer_pid" 2>/dev/null
  peer_pid=
}

field_hex() {
  grep "^text $1 " "$report" 2>/dev/null | tail -n1 | awk '{ print tolower($4) }'
}

field_is() { [ "$(field_hex "$1")" = "$2" ]; }

wait_field() {
  local expected
  expected=$(hex_of "$2")
  wait_until "$X11_SETTLE_WAIT" field_is "$1" "$expected" && return 0
  fail "$3: $1 holds \"$(shown "$(field_hex "$1" | xxd -r -p)")\", expected \"$(shown "$2")\""
}

clear_field() {
  key ctrl+a
  key BackSpace
}

count_lines() { grep -cE "$1" "$report" 2>/dev/null; }

# The window id in `xprop -root _NET_ACTIVE_WINDOW`, as a number.
active_window() {
  local id
  id=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
  [ -n "$id" ] && echo $((id))
}

expect_peer_focus() {
  local focused active
  focused=$(timeout 10 xdotool getwindowfocus 2>/dev/null)
  [ "$focused" = "$peer" ] || fail "$1: the keyboard focus is in window $focused, not the peer's $peer"
  active=$(active_window)
  [ "$active" = "$peer" ] || fail "$1: _NET_ACTIVE_WINDOW is ${active:-none}, not the peer's $peer"
  [ "$(focus_losses)" = 0 ] || fail "$1: the peer lost the keyboard focus $(focus_losses) times and got it back"
}

set_clipboard() {
  printf '%s' "$1" | timeout 10 xclip -selection clipboard -i >/dev/null 2>&1 \
    || fail "xclip could not set the clipboard"
}

clipboard_text() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }

clipboard_is() { [ "$(clipboard_text)" = "$1" ]; }

wait_clipboard() {
  wait_until "$X11_SETTLE_WAIT" clipboard_is "$1" && return 0
  fail "$2: the clipboard holds \"$(shown "$(clipboard_text)")\", expected \"$(shown "$1")\""
}

# Whether window_view.py finds every row of the window titled $1 in view;
# fills row_x and row_y.
rows_known() {
  local out x y
  out=$("$python" "$view" rows "$1" 2>"$work/view.err") || return 1
  row_x=("")
  row_y=("")
  while read -r x y; do
    row_x+=("$x")
    row_y+=("$y")
  done <<<"$out"
  [ ${#row_x[@]} -gt 1 ]
}

item_rows() {
  wait_until "$X11_SETTLE_WAIT" rows_known "$1" \
    || fail "the rows of '$1' could not be read: $(cat "$work/view.err")"
}

click_row() {
  timeout 10 xdotool mousemove --sync "${row_x[$1]}" "${row_y[$1]}" click 1 \
    || fail "xdotool could not click row $1"
}

listening() { grep -qx listening "$work/notices" 2>/dev/null; }

watch_notices() {
  "$python" "$view" notices "$work/notices" &
  pids+=($!)
  wait_until "$X11_SETTLE_WAIT" listening || fail "the accessibility bus could not be listened to"
}

said() { grep -qxF "$1" "$work/notices"; }

wait_notice() {
  wait_until "$X11_SETTLE_WAIT" said "$1" && return 0
  fail "$2: the window did not say \"$1\"; its notices: $(grep -vx listening "$work/notices" | tr '\n' '|')"
}
