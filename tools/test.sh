#!/usr/bin/env bash
# Builds the unit twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer) and runs every
# test of both builds in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
JOBS=$(nproc)
mkdir -p build
for kind in plain asan; do
  dir=build/$kind
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$kind" = asan ] && flags+=(-DKVR_SANITIZE=ON -DKVR_BENCH=OFF)
  cmake -S . -B "$dir" "${flags[@]}" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" -j"$JOBS"
done
status=0
for kind in plain asan; do
  echo "== tests: $kind build"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "build/$kind" -j"$JOBS" --output-on-failure --timeout 300 || status=1
done
exit $status
