#!/usr/bin/env bash
# Builds Tavrolin for 64-bit Windows on this Linux machine and leaves its
# installer in build/windows (Tavrolin-<version>-win64.exe). With --test it
# then runs the Windows tests under Wine; further arguments go to ctest.
#
# Installs what is missing (scripts/install-deps.sh), builds Qt for Windows
# once per machine (scripts/build-windows-qt.sh: a few minutes on many cores,
# about twenty on two; cached outside the work tree), then configures the
# "windows" preset (build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=false
if [ "${1:-}" = "--test" ]; then
  run_tests=true
  shift
fi

scripts/install-deps.sh
started=$SECONDS
TAVROLIN_WINDOWS_QT="$(scripts/build-windows-qt.sh)"
export TAVROLIN_WINDOWS_QT
echo "build-windows: Qt for Windows in $TAVROLIN_WINDOWS_QT ($((SECONDS - started)) s)"

cmake --preset windows
cmake --build --preset windows
(cd build/windows && cpack -G NSIS >cpack.log 2>&1) || {
  cat build/windows/cpack.log >&2
  exit 1
}
ls build/windows/Tavrolin-*-win64.exe

if $run_tests; then
  ctest --preset windows "$@"
fi
