#!/usr/bin/env bash
# A list whose file name is not UTF-8 (a Latin-1 byte, as an older system
# wrote it), on the built program under a window manager: the title shows
# the name readably, Save asks before it overwrites another program's
# version, and the next start reopens the same file from the settings.
# Every wait is bounded.
set -u
program=$1

source "$(dirname "$0")/../support/program-env.sh"
source "$(dirname "$0")/../support/x11.sh"

list=$work/$(printf 'liste-\xe9.tvl')
printf 'first\r\n' >"$list"
# The byte shows as U+FFFD, as file managers show it.
title="Tavrolin - liste-$(printf '\xef\xbf\xbd').tvl"

start_program "$title" "$list"

# An edit, then another program saves its own version (a new file renamed
# over the list).
key ctrl+e
key Insert
type_text ours
key Return
printf 'theirs\r\n' >"$work/new"
mv "$work/new" "$list"

key ctrl+s
question=$(window_named Warning) || fail "Save did not ask before overwriting the other version"
focus "$question"
key alt+n
window_gone Warning || fail "the window 'Warning' stayed"
[ "$(od -An -c "$list")" = "$(printf 'theirs\r\n' | od -An -c)" ] \
  || fail "the other program's version was overwritten: $(od -c "$list")"

# Exit without saving; the list's name is stored byte for byte.
focus "$main"
key alt+x
question=$(window_named Warning) || fail "Exit did not ask about the unsaved items"
focus "$question"
key alt+n
wait_for_exit "the program did not end after Alt+X"
[ "$status" -eq 0 ] || fail "exit code $status"
settings=$XDG_CONFIG_HOME/Morvane/Tavrolin.reg
grep -aqF "\"LastFile\"=\"$list\"" "$settings" \
  || fail "LastFile does not hold the list's bytes: $(grep -a LastFile "$settings" | od -c)"

# The next start opens the same file again.
start_program "$title"
exit_with_alt_x "$main" "the next start"
echo "odd file name: OK"
