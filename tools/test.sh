#!/usr/bin/env bash
# Builds the unit twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer), gives every
# reader of outside bytes a short libFuzzer run, and runs every test of both builds in parallel.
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

# Fuzz targets are built by clang alone; each runs for a few seconds on a fresh corpus.
FUZZ_TARGETS=(skin_layout_fuzz lang_text_fuzz mirelo_fuzz lumavex_pack_fuzz kexpand_fuzz)
if command -v clang++-14 > /dev/null; then
  echo "== fuzz: ${FUZZ_TARGETS[*]}"
  CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DKVR_FUZZ=ON -DKVR_BENCH=OFF > build/fuzz.configure.log 2>&1 \
    || { cat build/fuzz.configure.log; exit 1; }
  cmake --build build/fuzz -j"$JOBS" --target "${FUZZ_TARGETS[@]}"
  pids=()
  for t in "${FUZZ_TARGETS[@]}"; do
    rm -rf "build/fuzz/corpus/$t"
    mkdir -p "build/fuzz/corpus/$t" "build/fuzz/crashes/$t"
    "build/fuzz/bin/$t" -max_total_time="${KVR_FUZZ_SECONDS:-15}" -rss_limit_mb=2048 \
      -artifact_prefix="build/fuzz/crashes/$t/" "build/fuzz/corpus/$t" > "build/fuzz/$t.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    t=${FUZZ_TARGETS[$i]}
    if wait "${pids[$i]}"; then
      echo "fuzz $t: no crash ($(grep -o 'Done [0-9]* runs' "build/fuzz/$t.log" || echo 'ran'))"
    else
      echo "fuzz $t: FAILED; the input is kept in build/fuzz/crashes/$t/ (add it to the reader's tests)"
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
exit $status
