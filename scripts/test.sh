#!/usr/bin/env bash
# Installs what is missing, builds Tavrolin with AddressSanitizer and UBSan,
# warnings as errors, and runs every test through CTest; then builds the
# Windows program and its installer (scripts/build-windows.sh, which builds
# Qt for Windows once per machine) and runs the Windows tests under Wine.
# Arguments go to both ctest runs (-R, -L, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan "$@"

scripts/build-windows.sh --test "$@"
