#!/usr/bin/env bash
# Installs what is missing, builds Tavrolin (release) and starts it.
# Arguments are passed to the program (for example a list file to open).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Built build/release/src/app/tavrolin, but there is no display to show its window on." >&2
  echo "Run this from a desktop session, or give it one, e.g.: xvfb-run -a scripts/start.sh" >&2
  exit 1
fi
exec build/release/src/app/tavrolin "$@"
