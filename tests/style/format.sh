#!/usr/bin/env bash
# Fails when clang-format would change any C++ file of the tree.
# usage: format.sh <source root>
set -euo pipefail
cd "$1"
clang_format=$(command -v clang-format-14 || command -v clang-format) \
  || { echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }

mapfile -d '' files < <(find src tests bench fuzz resources -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
bad=()
for f in "${files[@]}"; do
  if ! "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "not formatted (run: clang-format -i <file>):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files OK"
