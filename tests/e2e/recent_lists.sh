#!/usr/bin/env bash
# File > Recent Lists and a sync tool's conflict copy on the built program
# under a window manager, with real key events: the list opened last but
# one comes back with Ctrl+2; the line above that list tells of the
# conflict copy beside it, and its Add Them button (Alt+A) adds the copy's
# missing item, which Save writes; the copy is left as it was; the recent
# lists are stored at the end, newest first.
# Every wait is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"

a=$work/a.tvl
b=$work/b.tvl
copy="$work/b (conflicted copy 2027-01-02).tvl"
printf 'a1\r\n' >"$a"
printf 'b1\r\nb2\r\n' >"$b"
printf 'b1\r\nb3\r\n' >"$copy"
copy_before=$(od -An -tx1 "$copy")

# b was the list of the last session; a is opened now, so b is second.
settings=$XDG_CONFIG_HOME/Morvane/Tavrolin.reg
mkdir -p "$(dirname "$settings")"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Morvane\\Tavrolin]\r\n"FontKeep"=dword:00000000\r\n"PosKeep"=dword:00000000\r\n"InitialDir"=""\r\n"LastFileKeep"=dword:00000001\r\n"LastFile"="%s"\r\n"RecentList1"="%s"\r\n' "$b" "$b" >"$settings"

start_program "Tavrolin - a.tvl" "$a"
key ctrl+2
window_named "Tavrolin - b.tvl" >/dev/null || fail "Ctrl+2 did not open the list before (b.tvl)"

# The conflict line is there for b: Alt+A adds the missing item, Ctrl+E and
# Ctrl+S save it.
key alt+a
key ctrl+e
window_named "Tavrolin - Editing b.tvl" >/dev/null || fail "Ctrl+E did not switch to edit mode"
key ctrl+s
wait_until 10 grep -q b3 "$b" || fail "the copy's missing item was not added and saved: $(od -c "$b")"
[ "$(od -An -tx1 "$b")" = "$(printf 'b1\r\nb2\r\nb3\r\n' | od -An -tx1)" ] ||
  fail "b.tvl holds $(od -c "$b")"
[ "$(od -An -tx1 "$copy")" = "$copy_before" ] || fail "the conflict copy was changed"

exit_with_alt_x "$main" "the end"
grep -aq "\"RecentList1\"=\"$b\"" "$settings" || fail "RecentList1 is not b.tvl: $(cat "$settings")"
grep -aq "\"RecentList2\"=\"$a\"" "$settings" || fail "RecentList2 is not a.tvl: $(cat "$settings")"
echo "PASS"
