# Sourced by every test script. Gives it:
#   fail MESSAGE         prints "FAIL: MESSAGE" and exits 1
#   require_tools T...   fails unless each tool is on PATH
#   $work                a fresh temporary folder, removed at exit
#   $pid, $pids          a process id and a list of them (pids+=(ID)), killed
#                        at exit unless the script cleared them
# The exit trap is scratch_cleanup; a script that needs more at exit runs it
# from its own trap.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
  done
}

work=$(mktemp -d)
pid=
pids=()
scratch_cleanup() {
  local p
  for p in $pid "${pids[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap scratch_cleanup EXIT
