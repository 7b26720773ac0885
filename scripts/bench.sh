#!/usr/bin/env bash
# Installs what is missing (and CopyQ, the peer of one row), builds Tavrolin
# and its bench tools (release, in build/bench) and runs the performance
# benchmark on a private Xvfb display.
# Arguments go to bench/run-bench (for example --runs 7).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The peer program of one row (the benchmark leaves the row out without it).
if ! command -v copyq >/dev/null && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends copyq >/dev/null || true
fi
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVROLIN_BUILD_TESTS=OFF -DTAVROLIN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench --target tavrolin tavrolin_bench tavrolin_bench_bare
exec tests/support/with-xvfb.sh python3 bench/run-bench build/bench "$@"
