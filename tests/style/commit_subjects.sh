#!/usr/bin/env bash
# Fails when a commit after the starting commit below has a subject longer
# than 72 characters, merge commits included; scripts/git-hooks/commit-msg
# refuses such a subject as it is written. Exits 77 (skipped) when the
# source tree is not a git checkout of its own, or the starting commit is
# not in it (a shallow clone, an exported tree).
#
# The starting commit is the one after which every subject was written
# under this rule; the history before it keeps its longer subjects.
# usage: commit_subjects.sh <source root>
set -euo pipefail

start=eb295d19b3056b324f8570550493c3be66767d86
limit=72
skip=77

cd "$1"
if ! command -v git >/dev/null; then
  echo "git is not installed: skipped"
  exit $skip
fi
top=$(git rev-parse --show-toplevel 2>/dev/null) || { echo "not a git checkout: skipped"; exit $skip; }
if [ "$(cd "$top" && pwd -P)" != "$(pwd -P)" ]; then
  echo "the source tree is inside another git checkout ($top): skipped"
  exit $skip
fi
if ! git cat-file -e "$start^{commit}" 2>/dev/null; then
  echo "the starting commit ${start:0:12} is not in this clone (shallow?): skipped"
  exit $skip
fi

export LC_ALL=C.UTF-8
found=0
count=0
while IFS= read -r -d '' entry; do
  hash=${entry%% *}
  subject=${entry#* }
  count=$((count + 1))
  if [ ${#subject} -gt $limit ]; then
    echo "$hash: subject of ${#subject} characters, more than $limit: $subject" >&2
    found=1
  fi
done < <(git log -z --format='%h %s' "$start..HEAD")
if [ $found -ne 0 ]; then
  echo "shorten them with git rebase -i (reword) before they are merged" >&2
  exit 1
fi
echo "commit subjects: $count commits after ${start:0:12} OK"
