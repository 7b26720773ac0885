#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in a folder of their own
# and runs each for a short budget over the committed corpus.
#   fuzz.sh <source root> <work folder> [seconds per target]
# New inputs that add coverage go to <work folder>/found/<target>, never
# into the source tree. An input that fails is kept as
# <work folder>/crash-...: copy it into fuzz/corpus/<target>/ once the fault
# is mended, so that every later run (and the replay in the main build)
# tries it again. Exit code 77 means skipped: no clang or no libFuzzer.
set -u
root=$1
work=$2
budget=${3:-30}

command -v clang++ >/dev/null || { echo "skipped: clang++ is not installed"; exit 77; }
if ! ls "$(clang++ -print-resource-dir)"/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "skipped: libFuzzer (libclang-rt-14-dev) is not installed"
  exit 77
fi

build=$work/build
mkdir -p "$build"
# The fuzzers get their own sanitizer runtime; nothing of the main build's
# test environment applies to them.
unset LD_PRELOAD
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0

if ! cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTAVROLIN_WERROR=ON >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"; echo "FAIL: the fuzz build did not configure"; exit 1
fi
if ! cmake --build "$build" -j2 >"$work/build.log" 2>&1; then
  cat "$work/build.log"; echo "FAIL: the fuzz targets did not build"; exit 1
fi

# The item file target saves every input: a tmpfs keeps that cheap.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=$(mktemp -d /dev/shm/tavrolin-fuzz.XXXXXX)
else
  export TMPDIR=$(mktemp -d "$work/tmp.XXXXXX")
fi
trap 'rm -rf "$TMPDIR"' EXIT

status=0
total=0
for target in itemfile regfile; do
  found=$work/found/$target
  mkdir -p "$found"
  log=$work/$target.log
  "$build/${target}_fuzzer" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/" "$found" "$root/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  runs=${runs:-0}
  total=$((total + runs))
  echo "$target: $runs executions in ${budget}s, $(ls "$found" | wc -l) new corpus inputs (exit $rc)"
  if [ $rc -ne 0 ]; then
    tail -n 60 "$log"
    echo "FAIL: $target found a failing input; see $work/crash-* (add it to fuzz/corpus/$target/ once mended)"
    status=1
  fi
done
echo "fuzzing: $total executions in all"
exit $status
