#!/usr/bin/env bash
# Fails when the project's version is written anywhere but in project() of
# the top CMakeLists.txt: the version block, the package, the tests and the
# docs all take it from there (HACKING.md, "Version and build switches"),
# and a second copy is one that a new version leaves behind.
# usage: version_once.sh <source root> <version>
set -euo pipefail
cd "$1"
version=$2

if git rev-parse --is-inside-work-tree >/dev/null 2>&1 \
  && [ "$(git rev-parse --show-toplevel)" = "$(pwd -P)" ]; then
  mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard)
else
  mapfile -d '' files < <(find . -path ./build -prune -o -path ./.git -prune -o -type f -print0)
fi
hits=$(printf '%s\0' "${files[@]}" | xargs -0 grep -nHF -- "$version" 2>/dev/null \
  | grep -v '^\(\./\)\?CMakeLists\.txt:[0-9]*:project(' || true)
if [ -n "$hits" ]; then
  echo "the version $version is written here too; take it from PROJECT_VERSION:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "version $version: written once"
