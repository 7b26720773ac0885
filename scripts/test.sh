#!/usr/bin/env bash
# Installs what is missing, builds Tavrolin with AddressSanitizer and UBSan,
# warnings as errors, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan "$@"
