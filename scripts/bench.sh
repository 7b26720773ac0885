#!/usr/bin/env bash
# Installs what is missing (and CopyQ, the peer of one row), builds Tavrolin
# and its bench tools (the bench preset, in build/bench) and runs the
# performance benchmark on a private Xvfb display.
# Arguments go to bench/run-bench (for example --runs 7).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The peer program of one row (the benchmark leaves the row out without it).
if ! command -v copyq >/dev/null && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends copyq >/dev/null || true
fi
# The bench preset (CMakePresets.json): release with debug info, the bench
# tools, no tests, in build/bench.
cmake --preset bench >/dev/null
cmake --build --preset bench
exec tests/support/with-xvfb.sh python3 bench/run-bench build/bench "$@"
