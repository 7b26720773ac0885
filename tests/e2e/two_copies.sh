#!/usr/bin/env bash
# Two running copies of the program on one list file, and the file changed
# underneath them. Both edit and save: the second is asked whether to
# overwrite the first one's version (No keeps the file, Yes writes). One
# saves while the other has no unsaved changes: the other shows the new
# list, in its mode. A file truncated, deleted and replaced by hand: the
# unmodified copies follow, neither writes a deleted file back, and Save
# writes it again. The lists on screen are read through Ctrl+C. Every wait
# is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"
require_tools xclip

list=$work/list.tvl
printf 'one\r\n' >"$list"

# Whether a question shows up within 3 s (for where none must).
asks() { wait_until 3 has_window Warning; }

# Ctrl+S in window $1 must ask whether to overwrite the other version; the
# question is answered with the key $2.
save_and_answer() {
  local question
  focus "$1"
  key ctrl+s
  question=$(window_named Warning) || fail "${step}: the second copy did not ask"
  focus "$question"
  key "$2"
}

# In the focused copy: a new item with the text $1.
add_item() {
  key Insert
  type_text "$1"
  key Return
}

# The file must hold the items $@, each with CR LF.
file_holds() {
  local expected actual
  expected=$(printf '%s\r\n' "$@" | od -An -tx1)
  [ $# -eq 0 ] && expected=
  actual=$(od -An -tx1 "$list" 2>/dev/null)
  [ "$actual" = "$expected" ] || fail "${step}: the file holds $(od -c "$list" 2>&1), expected $*"
}

# The last item that window $1 shows must be $2 (End makes it the current
# item, Space selects it also when it already was, Ctrl+C copies it). The
# copy reloads a moment after the change.
shows_last() {
  local text
  focus "$1"
  for _ in $(seq 1 20); do
    key End
    key space
    key ctrl+c
    text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
    [ "$text" = "$2" ] && return 0
    sleep 0.2
  done
  fail "${step}: window $1 shows \"$text\" last, expected \"$2\""
}

"$program" "$list" &
pid_a=$!
pids+=("$pid_a")
a=$(window_named "Tavrolin - list.tvl" "$pid_a") || fail "the first copy did not appear"
"$program" "$list" &
pid_b=$!
pids+=("$pid_b")
b=$(window_named "Tavrolin - list.tvl" "$pid_b") || fail "the second copy did not appear"

step="both edit, the first saves"
focus "$a"
key ctrl+e
add_item fromA
focus "$b"
key ctrl+e
add_item fromB
focus "$a"
key ctrl+s
file_holds one fromA

step="the second saves and refuses to overwrite"
save_and_answer "$b" alt+n
file_holds one fromA

step="the second saves again and overwrites"
save_and_answer "$b" Return
file_holds one fromB

step="the first, unmodified, shows the second's list, still in edit mode"
shows_last "$a" fromB
window_named "Tavrolin - Editing list.tvl" "$pid_a" >/dev/null || fail "${step}: the first copy left edit mode"

step="the first saves on top of the list it read: no question"
focus "$a"
add_item fromA2
key ctrl+s
asks && fail "${step}: the first copy asked"
file_holds one fromB fromA2
shows_last "$b" fromA2

step="the file truncated underneath"
: >"$list"
sleep 1
focus "$a"
add_item solo
key ctrl+s
asks && fail "${step}: the first copy asked"
file_holds solo
shows_last "$b" solo

step="the file deleted underneath"
rm -f "$list"
sleep 1.5
[ -e "$list" ] && fail "${step}: a copy wrote the deleted file back"
shows_last "$b" solo
focus "$b"
key ctrl+s
asks && fail "${step}: Save asked"
file_holds solo

step="the file replaced underneath"
printf 'x\r\nreplaced\r\n' >"$work/other.tvl"
mv "$work/other.tvl" "$list"
shows_last "$a" replaced
shows_last "$b" replaced

# Both unmodified: both end without a question.
for w in "$a" "$b"; do
  focus "$w"
  key alt+x
done
wait_until "$X11_EXIT_WAIT" process_ended "$pid_a" || fail "the first copy did not end"
wait_until "$X11_EXIT_WAIT" process_ended "$pid_b" || fail "the second copy did not end"
wait "$pid_a" || fail "the first copy ended with an error"
wait "$pid_b" || fail "the second copy ended with an error"
pids=()
file_holds x replaced

echo "PASS"
