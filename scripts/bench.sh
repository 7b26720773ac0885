#!/usr/bin/env bash
# Installs what is missing (and CopyQ, the peer of one row), builds Tavrolin
# and its bench tools (the bench preset, in build/bench) and runs the
# performance benchmark on a private Xvfb display.
# Arguments go to bench/run-bench (for example --runs 7).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The peer program of one row (the benchmark leaves the row out without it),
# and the fonts the rows of other scripts are drawn in (CJK and colour
# emoji: without them those characters fall back to empty boxes, which
# measures nothing).
if [ "$(id -u)" -eq 0 ]; then
  extra=()
  command -v copyq >/dev/null || extra+=(copyq)
  for font in fonts-noto-cjk fonts-noto-color-emoji; do
    dpkg-query -W -f='${Status}' "$font" 2>/dev/null | grep -q 'install ok installed' || extra+=("$font")
  done
  if [ ${#extra[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${extra[@]}" >/dev/null || true
  fi
fi
# The bench preset (CMakePresets.json): release with debug info, the bench
# tools, no tests, in build/bench.
cmake --preset bench >/dev/null
cmake --build --preset bench
exec tests/support/with-xvfb.sh python3 bench/run-bench build/bench "$@"
