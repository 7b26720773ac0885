#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine64: the command of
# every Windows test (tavrolin_add_qtest puts it in front), and the e2e
# scripts' way to start the Windows program and its installer.
#
#   wine-run.sh <program.exe> [arguments...]
#
# Environment:
#   TAVROLIN_WINE_PREFIX  the Wine prefix of this build (made on first use,
#                         under a lock, so parallel tests share one)
#   TAVROLIN_WINE_PATH    the folders of the DLLs (Qt's and the MinGW
#                         runtime's): Unix folders ':'-separated, or Windows
#                         folders ';'-separated
#   TAVROLIN_WINE_PRIVATE 1 (as CTest sets it): the program runs in a copy of
#                         the prefix of its own, removed afterwards, so
#                         that tests running at once never meet in one
#                         registry (the settings key, the file type) or
#                         one user folder, as each Linux test has a HOME
#                         of its own. The copy links the prefix's files and
#                         copies only the registry files, which Wine
#                         rewrites.
#   TAVROLIN_WINE_LOG     '-' for a program that is no QtTest program: no
#                         log file is asked for; unset (the default), the
#                         program gets "-o <file>,txt" and the file is shown
#                         after it ends
#
# A QtTest program's output to the console does not reach a Unix pipe under
# Wine, so its log goes to a file (-o <file>,txt) shown afterwards; its
# qDebug output goes to standard error (QT_FORCE_STDERR_LOGGING). The exit
# status is the program's.
set -u
program=${1:?usage: wine-run.sh <program.exe> [arguments...]}
shift

wine=${TAVROLIN_WINE:-}
if [ -z "$wine" ]; then
  for candidate in /usr/lib/wine/wine64 "$(command -v wine64 2>/dev/null)"; do
    [ -n "$candidate" ] && [ -x "$candidate" ] && wine=$candidate && break
  done
fi
[ -n "$wine" ] || { echo "wine-run: wine64 is not installed" >&2; exit 1; }

prefix=${TAVROLIN_WINE_PREFIX:?wine-run: TAVROLIN_WINE_PREFIX is not set}
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
dll_path=${TAVROLIN_WINE_PATH:-}
if [ -n "$dll_path" ] && [[ $dll_path != *';'* ]] && [[ $dll_path == /* ]]; then
  windows_path=
  IFS=':' read -r -a folders <<<"$dll_path"
  for folder in "${folders[@]}"; do
    windows_path+="${windows_path:+;}Z:${folder//\//\\}"
  done
  dll_path=$windows_path
fi
export WINEPATH=$dll_path

# The prefix is made once; a second test waits for the first to finish it.
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.tavrolin-ready" ]; then
    rm -rf "$prefix"
    "$wine" wineboot --init >/dev/null 2>&1
    # Wine does not hand QT_* variables of the Unix environment to its
    # programs; the prefix's user environment does.
    "$wine" reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null 2>&1
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
    touch "$prefix/.tavrolin-ready"
  fi
) 9>"$prefix.lock"

private=
if [ "${TAVROLIN_WINE_PRIVATE:-}" = 1 ]; then
  private=$(mktemp -d "${TMPDIR:-/tmp}/tavrolin-wine.XXXXXX")
  cp -al "$prefix/." "$private/" || { echo "wine-run: cannot copy the prefix" >&2; exit 1; }
  for reg in "$private"/*.reg; do
    cp --remove-destination "$prefix/$(basename "$reg")" "$reg"
  done
  rm -f "$private/.tavrolin-ready"
  export WINEPREFIX=$private
fi

args=("$@")
log=${TAVROLIN_WINE_LOG:-}
tmp_log=
if [ -z "$log" ]; then
  tmp_log=$(mktemp --suffix=.log)
  args+=(-o "Z:${tmp_log//\//\\},txt")
fi
"$wine" "$program" "${args[@]}"
status=$?
if [ -n "$private" ]; then
  # The prefix's own server ends with its last program; then it goes.
  "$(dirname "$wine")/wineserver" -k 2>/dev/null
  "$(dirname "$wine")/wineserver" -w 2>/dev/null
  rm -rf "$private"
fi
if [ -n "$tmp_log" ]; then
  cat "$tmp_log"
  rm -f "$tmp_log"
fi
exit $status
