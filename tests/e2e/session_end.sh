#!/usr/bin/env bash
# The session ends while the program runs with unsaved items: SIGTERM (the
# service manager at logout) and SIGHUP (a closing terminal). The program
# must end with exit code 0 without asking, store its settings, leave the
# list file as it was and keep the unsaved items byte for byte in a file of
# their own, which the next start names in its error display, once. An
# untitled document is kept in the program's data folder. Every wait is
# bounded.
set -u
program=$1
driver=$2

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"

settings=$XDG_CONFIG_HOME/Morvane/Tavrolin.reg
data=$XDG_DATA_HOME/Morvane/Tavrolin

hex() { od -An -tx1 -v "$1"; }

fresh_home() {
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$work/lists"
  mkdir -p "$XDG_CONFIG_HOME/Morvane" "$XDG_DATA_HOME" "$work/lists"
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\r\n"PosKeep"=dword:00000001\r\n"WinTop"=dword:00000096\r\n"WinLeft"=dword:000000a0\r\n"WinWidth"=dword:0000014a\r\n"WinHeight"=dword:00000140\r\n' >"$settings"
}

# Adds an item with the text $1 in the window $2, as the user types it.
add_item() {
  focus "$2"
  key Insert
  type_text "$1"
  key Return
}

# The next start on $1, as the program runs it with its error display on
# standard output (tavrolin_program_driver): it must say, once, that the
# items of $1 were kept in $2.
next_start_names() {
  local out
  out=$(timeout 60 "$driver" "$1") || fail "the next start failed: $out"
  grep -qxF "error: The unsaved items of $1 were kept in $2 when the session ended." <<<"$out" \
    || fail "the next start does not name $2: $out"
  [ "$(grep -c '^error:' <<<"$out")" -eq 1 ] || fail "more than the one message: $out"
}

for sig in TERM HUP; do
  fresh_home
  list=$work/lists/list.tvl
  printf 'first\r\n' >"$list"
  start_program "Tavrolin - list.tvl" "$list"
  key ctrl+e
  main=$(window_named "Tavrolin - Editing list.tvl") || fail "SIG$sig: Ctrl+E did not switch to edit mode"
  add_item second "$main"

  kill -"$sig" "$pid"
  wait_for_exit "SIG$sig: the program did not end"
  [ "$status" -eq 0 ] || fail "SIG$sig: exit code $status"

  [ "$(hex "$list")" = "$(printf 'first\r\n' | od -An -tx1 -v)" ] \
    || fail "SIG$sig: the list file changed: $(od -c "$list")"
  kept=("$work"/lists/list.tvl.unsaved-??????)
  [ "${#kept[@]}" -eq 1 ] && [ -f "${kept[0]}" ] || fail "SIG$sig: no kept file: $(ls -a "$work/lists")"
  [ "$(hex "${kept[0]}")" = "$(printf 'first\r\nsecond\r\n' | od -An -tx1 -v)" ] \
    || fail "SIG$sig: kept bytes differ: $(od -c "${kept[0]}")"

  for value in FontKeep PosKeep WinTop WinLeft WinWidth WinHeight LastFileKeep; do
    grep -q "^\"$value\"=dword:" "$settings" || fail "SIG$sig: $value not stored: $(cat "$settings")"
  done
  grep -qF "\"LastFile\"=\"$list\"" "$settings" || fail "SIG$sig: LastFile not stored: $(cat "$settings")"

  next_start_names "$list" "${kept[0]}"

  # Said once: the start after that shows the window straight away.
  start_program "Tavrolin - list.tvl" "$list"
  ! wait_until 1 has_window "Tavrolin" || fail "SIG$sig: the message came again"
  key alt+x
  wait_for_exit "SIG$sig: the third start did not end after Alt+X"
done

# An untitled document: kept in the program's data folder.
fresh_home
start_program "Tavrolin - Editing \(untitled\)"
add_item alpha "$main"
kill -TERM "$pid"
wait_for_exit "untitled: the program did not end"
[ "$status" -eq 0 ] || fail "untitled: exit code $status"
kept=("$data"/untitled.tvl.unsaved-??????)
[ -f "${kept[0]}" ] || fail "untitled: no kept file: $(ls -laR "$XDG_DATA_HOME")"
[ "$(hex "${kept[0]}")" = "$(printf 'alpha\r\n' | od -An -tx1 -v)" ] \
  || fail "untitled: kept bytes differ: $(od -c "${kept[0]}")"
grep -qF '"LastFile"="(untitled)"' "$settings" || fail "untitled: LastFile not stored: $(cat "$settings")"

# The next start of the program itself: the message box comes first.
"$program" &
pid=$!
box=$(window_named "Tavrolin") || fail "untitled: no message box at the next start"
focus "$box"
key Return
main=$(window_named "Tavrolin - Editing \(untitled\)") || fail "untitled: no window after the message"
exit_with_alt_x "$main" "untitled, the start after the message"

echo "PASS"
