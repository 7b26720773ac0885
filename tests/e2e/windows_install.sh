#!/usr/bin/env bash
# The Windows program as a user gets it, under Wine on the current X display
# (with jwm): the installer (made here with CPack when it is older than the
# program) installs it silently for the current user into a Wine prefix of
# this test's own; the installed program, which must find its Qt libraries
# and plugins beside itself, opens a list whose path holds blanks, adds an
# item with real keys, saves and exits. Then the list's bytes, the settings
# key after that first shutdown, the file-type keys and the Start-menu entry
# are checked, and the uninstaller removes the program but keeps the
# settings. Every wait is bounded.
#
#   windows_install.sh <build folder> <built program>
set -u
build=$1
built_program=$2

source "$(dirname "$0")/../support/scratch.sh"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY"
source "$(dirname "$0")/../support/x11.sh"

wine_run=$TAVROLIN_SOURCE_DIR/tests/support/wine-run.sh
# A prefix of this test's own, used by every step in turn.
export TAVROLIN_WINE_PREFIX=$work/prefix
unset TAVROLIN_WINE_PRIVATE
export TAVROLIN_WINE_LOG=-
# Nothing but what the installer put beside the program may be loaded.
export TAVROLIN_WINE_PATH=
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64) || fail "wine64 is not installed"
export WINEPREFIX=$TAVROLIN_WINE_PREFIX WINEDEBUG=-all

installer=$(ls -t "$build"/Tavrolin-*-win64.exe 2>/dev/null | head -n 1)
if [ -z "$installer" ] || [ "$built_program" -nt "$installer" ]; then
  (cd "$build" && cpack -G NSIS >"$work/cpack.log" 2>&1) || fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
  installer=$(ls -t "$build"/Tavrolin-*-win64.exe | head -n 1)
fi
[ -f "$installer" ] || fail "no installer in $build"

# A Windows path of this machine's file, as the program sees it.
windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
reg_query() { "$wine" reg query "$@" 2>/dev/null | tr -d '\r'; }
reg_has_key() { "$wine" reg query "$1" >/dev/null 2>&1; }

"$wine_run" "$installer" /S || fail "the installer failed (exit code $?)"
"$(dirname "$wine")/wineserver" -w
user_folder=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local 2>/dev/null | grep -v /Public/ | head -n 1)
[ -n "$user_folder" ] || fail "the Wine prefix has no user folder"
installed=$user_folder/Programs/Tavrolin
for file in tavrolin.exe tavrolin.htm tavrolin.de.htm tavrolin.ja.htm \
  Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
  platforms/qwindows.dll Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer did not install $file: $(cd "$installed" 2>/dev/null && find . | head -n 30)"
done
start_menu=$(dirname "$user_folder")/Roaming/Microsoft/Windows/Start\ Menu/Programs
[ -f "$start_menu/Tavrolin.lnk" ] || fail "no Start-menu entry in $start_menu"

mkdir -p "$work/My Lists"
list="$work/My Lists/work list.tvl"
printf 'first\r\n' >"$list"
program_windows=$(windows_path "$installed/tavrolin.exe")
list_windows=$(windows_path "$list")

program=$wine_run
start_program "Tavrolin - work list.tvl" "$installed/tavrolin.exe" "$list_windows"

key ctrl+e
window_named "Tavrolin - Editing work list.tvl" >/dev/null || fail "Ctrl+E did not switch to edit mode"
key Insert
type_text second
key Return
key ctrl+s
window_named "Tavrolin - Editing work list.tvl" >/dev/null || fail "the window is gone after Ctrl+S"
key alt+x
wait_for_exit "the program did not end after Alt+X"
[ "$status" -eq 0 ] || fail "exit code $status"
"$(dirname "$wine")/wineserver" -w

expected=$(printf 'first\r\nsecond\r\n' | od -An -tx1)
actual=$(od -An -tx1 "$list")
[ "$actual" = "$expected" ] || fail "saved bytes differ: $(od -c "$list")"

# The settings after the first shutdown: these five values and the list
# just saved as the first of the recent lists, no other.
# (Wine keeps a key's values sorted by name, so the order of writing does
# not show here; the registry suite checks it.)
settings=$(reg_query 'HKCU\Software\Morvane\Tavrolin')
names=$(echo "$settings" | awk 'NF >= 2 && $2 ~ /^REG_/ {print $1}' | sort | tr '\n' ' ')
[ "$names" = "FontKeep InitialDir LastFile LastFileKeep PosKeep RecentList1 " ] ||
  fail "the settings key holds other values: $settings"
echo "$settings" | grep -Eq '^ +FontKeep +REG_DWORD +0x0$' || fail "FontKeep: $settings"
echo "$settings" | grep -Eq '^ +PosKeep +REG_DWORD +0x0$' || fail "PosKeep: $settings"
echo "$settings" | grep -Eq '^ +LastFileKeep +REG_DWORD +0x1$' || fail "LastFileKeep: $settings"
echo "$settings" | grep -Eq '^ +InitialDir +REG_SZ *$' || fail "InitialDir: $settings"
echo "$settings" | grep -Fxq "    LastFile    REG_SZ    $list_windows" || fail "LastFile: $settings"
echo "$settings" | grep -Fxq "    RecentList1    REG_SZ    $list_windows" || fail "RecentList1: $settings"

# The file type, per user (Wine does not show it through HKEY_CLASSES_ROOT).
classes='HKCU\Software\Classes'
reg_query "$classes\\.tvl" | grep -Eq '^ +\(Default\) +REG_SZ +TavrolinFile$' ||
  fail ".tvl: $(reg_query "$classes\\.tvl")"
reg_query "$classes\\TavrolinFile\\shell\\open\\command" | grep -Fq "\"$program_windows\" \"%1\"" ||
  fail "open command: $(reg_query "$classes\\TavrolinFile\\shell\\open\\command")"
reg_query "$classes\\TavrolinFile\\DefaultIcon" | grep -Eq "REG_SZ +$(printf '%s' "$program_windows" | sed 's/[][\\.*^$]/\\&/g')\$" ||
  fail "icon: $(reg_query "$classes\\TavrolinFile\\DefaultIcon")"

# The uninstaller takes the program, its Start-menu entry and its file type
# away and leaves the user's settings.
"$wine_run" "$installed/Uninstall.exe" /S "_?=$(windows_path "$installed")" ||
  fail "the uninstaller failed"
"$(dirname "$wine")/wineserver" -w
[ ! -e "$installed/tavrolin.exe" ] || fail "the uninstaller left the program"
[ ! -e "$start_menu/Tavrolin.lnk" ] || fail "the uninstaller left the Start-menu entry"
reg_has_key "$classes\\TavrolinFile" && fail "the uninstaller left the file type: $(reg_query "$classes\\TavrolinFile" /s)"
reg_has_key "$classes\\.tvl" && fail "the uninstaller left .tvl: $(reg_query "$classes\\.tvl" /s)"
reg_query 'HKCU\Software\Morvane\Tavrolin' | grep -q LastFileKeep || fail "the uninstaller removed the settings"

echo "PASS"
