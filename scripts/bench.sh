#!/usr/bin/env bash
# Installs what is missing, builds Tavrolin and its bench tools (release, in
# build/bench) and runs the performance benchmark on a private Xvfb display.
# Arguments go to bench/run-bench (for example --runs 7).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVROLIN_BUILD_TESTS=OFF -DTAVROLIN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench --target tavrolin tavrolin_bench tavrolin_bench_bare
exec tests/support/with-xvfb.sh python3 bench/run-bench build/bench "$@"
