#!/usr/bin/env bash
# CI: builds the unit three times with warnings as errors (plain; AddressSanitizer +
# UndefinedBehaviorSanitizer; ThreadSanitizer), gives every fuzz target the build declares a short
# libFuzzer run from its seed corpus, runs every test of the plain and AddressSanitizer builds (the
# whole-unit tests twice), and the platform, launcher and whole-unit tests of the ThreadSanitizer
# build once, in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# Every C++ source is in the tree's style (tools/format.sh formats them).
bash tools/format.sh --check
JOBS=$(nproc)
mkdir -p build
for kind in plain asan tsan; do
  dir=build/$kind
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVR_WERROR=ON)
  [ "$kind" = asan ] && flags+=(-DKVR_SANITIZE=ON -DKVR_BENCH=OFF)
  [ "$kind" = tsan ] && flags+=(-DKVR_TSAN=ON -DKVR_BENCH=OFF)
  cmake -S . -B "$dir" "${flags[@]}" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  cmake --build "$dir" -j"$JOBS"
done
status=0

# Fuzz targets are built by clang alone; the build lists them (kvr_fuzz_target) with their seed
# corpus in the repository. Each runs for a few seconds on a copy of its seeds.
if command -v clang++-14 > /dev/null; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DKVR_FUZZ=ON -DKVR_BENCH=OFF -DKVR_WERROR=ON > build/fuzz.configure.log 2>&1 \
    || { cat build/fuzz.configure.log; exit 1; }
  FUZZ_TARGETS=()
  FUZZ_SEEDS=()
  while read -r name seeds; do
    [ -n "$name" ] || continue
    FUZZ_TARGETS+=("$name")
    FUZZ_SEEDS+=("$seeds")
  done < build/fuzz/fuzz-targets.txt
  echo "== fuzz: ${FUZZ_TARGETS[*]}"
  cmake --build build/fuzz -j"$JOBS" --target "${FUZZ_TARGETS[@]}"
  pids=()
  for i in "${!FUZZ_TARGETS[@]}"; do
    t=${FUZZ_TARGETS[$i]}
    rm -rf "build/fuzz/corpus/$t"
    mkdir -p "build/fuzz/corpus/$t" "build/fuzz/crashes/$t"
    [ -d "${FUZZ_SEEDS[$i]}" ] && cp -r "${FUZZ_SEEDS[$i]}/." "build/fuzz/corpus/$t/"
    "build/fuzz/bin/$t" -max_total_time="${KVR_FUZZ_SECONDS:-15}" -rss_limit_mb=2048 \
      -artifact_prefix="build/fuzz/crashes/$t/" "build/fuzz/corpus/$t" > "build/fuzz/$t.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    t=${FUZZ_TARGETS[$i]}
    if wait "${pids[$i]}"; then
      echo "fuzz $t: no crash ($(grep -o 'Done [0-9]* runs' "build/fuzz/$t.log" || echo 'ran'))"
    else
      echo "fuzz $t: FAILED; the input is in build/fuzz/crashes/$t/: fix the reader and keep the input in"
      echo "  ${FUZZ_SEEDS[$i]%/corpus/*}/regressions/$t/, which fuzz_replay.$t replays in every build"
      tail -40 "build/fuzz/$t.log"
      status=1
    fi
  done
fi

# The whole-unit tests (each boots a unit of its own) run twice in each build: one that passes
# only now and then must not land.
WHOLE_UNIT='^(launcher_)?system\.'
for kind in plain asan; do
  echo "== tests: $kind build"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir "build/$kind" -j"$JOBS" --output-on-failure --timeout 300 -E "$WHOLE_UNIT" || status=1
  echo "== whole-unit tests, twice: $kind build"
  ctest --test-dir "build/$kind" -j"$JOBS" --output-on-failure --timeout 300 -R "$WHOLE_UNIT" \
    --repeat until-fail:2 || status=1
done
# Where threads meet, once: the kernel and window layers, the launcher's threads and every whole
# unit. Each process of a unit (board, launcher, programs) writes what ThreadSanitizer finds into
# its own report file, so a race in a program that a test does not watch still fails CI.
# TerminateThread of a sleeping thread unwinds out of the tool's own interceptor, after which the
# tool no longer sees that thread's locks; the one test that does so runs in the other builds. A
# fling's speed is measured by the program's clock when it handles the moves, which the tool's
# slowness bunches together: the fling run, a test of speed and not of threads, runs there too.
echo "== tests: tsan build (platform, launcher, whole units)"
reports=build/tsan/tsan-reports
rm -rf "$reports" && mkdir -p "$reports"
TSAN_OPTIONS="second_deadlock_stack=1:log_path=$PWD/$reports/report:suppressions=$PWD/tools/tsan.supp" \
  ctest --test-dir build/tsan -j"$JOBS" --output-on-failure --timeout 300 \
    -L 'platform|launcher|unit' -E '^(KernelThreads\.ExitThreadAndTerminateThreadSetTheCode|system\.setting\.SettingsPageRun\.AFlingScrollsTheListToItsEndAndADragBringsItBack)$' || status=1
if [ -n "$(ls -A "$reports")" ]; then
  echo "ThreadSanitizer reports ($(ls "$reports" | wc -l) processes):"
  for r in "$reports"/*; do head -60 "$r"; done
  status=1
fi
exit $status
