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
for tool in xdotool xclip; do
  command -v $tool >/dev/null || fail "$tool is not installed"
done

list=$work/list.tvl
printf 'one\r\n' >"$list"

# The window of process $1 whose name is exactly $2, waiting up to 30 s
# (two sanitizer builds starting on a busy machine).
window_of() {
  local id
  for _ in $(seq 1 300); do
    id=$(xdotool search --all --pid "$1" --name "^$2\$" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# Whether a window named exactly $1 shows up within 20 s.
appears() {
  for _ in $(seq 1 200); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Whether a window named exactly $1 shows up within 3 s (for what must not).
shows_up() {
  for _ in $(seq 1 30); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

focus() {
  timeout 5 xdotool windowfocus --sync "$1" || fail "could not focus window $1"
  sleep 0.3
}

key() {
  timeout 5 xdotool key --clearmodifiers "$@" || fail "xdotool key $*"
  sleep 0.3
}

# In the focused copy: a new item with the text $1.
add_item() {
  key Insert
  timeout 5 xdotool type --delay 50 "$1" || fail "typing failed"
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
pid=$pid_a
a=$(window_of "$pid_a" "Tavrolin - list.tvl") || fail "the first copy did not appear"
"$program" "$list" &
pid_b=$!
b=$(window_of "$pid_b" "Tavrolin - list.tvl") || fail "the second copy did not appear"
trap 'kill $pid_a $pid_b 2>/dev/null; program_env_cleanup' EXIT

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
focus "$b"
key ctrl+s
appears Warning || fail "${step}: the second copy did not ask"
focus "$(xdotool search --name '^Warning$' | head -n1)"
key alt+n
file_holds one fromA

step="the second saves again and overwrites"
focus "$b"
key ctrl+s
appears Warning || fail "${step}: the second copy did not ask again"
focus "$(xdotool search --name '^Warning$' | head -n1)"
key Return
file_holds one fromB

step="the first, unmodified, shows the second's list, still in edit mode"
shows_last "$a" fromB
window_of "$pid_a" "Tavrolin - Editing list.tvl" >/dev/null || fail "${step}: the first copy left edit mode"

step="the first saves on top of the list it read: no question"
focus "$a"
add_item fromA2
key ctrl+s
shows_up Warning && fail "${step}: the first copy asked"
file_holds one fromB fromA2
shows_last "$b" fromA2

step="the file truncated underneath"
: >"$list"
sleep 1
focus "$a"
add_item solo
key ctrl+s
shows_up Warning && fail "${step}: the first copy asked"
file_holds solo
shows_last "$b" solo

step="the file deleted underneath"
rm -f "$list"
sleep 1.5
[ -e "$list" ] && fail "${step}: a copy wrote the deleted file back"
shows_last "$b" solo
focus "$b"
key ctrl+s
shows_up Warning && fail "${step}: Save asked"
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
for _ in $(seq 1 100); do
  kill -0 "$pid_a" 2>/dev/null || kill -0 "$pid_b" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid_a" 2>/dev/null && fail "the first copy did not end"
kill -0 "$pid_b" 2>/dev/null && fail "the second copy did not end"
wait "$pid_a" || fail "the first copy ended with an error"
wait "$pid_b" || fail "the second copy ended with an error"
pid=
file_holds x replaced

echo "PASS"
