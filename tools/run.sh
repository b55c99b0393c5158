#!/usr/bin/env bash
# Runs the head unit on this machine: installs what is missing, builds (build/plain), assembles the
# unit folder ./unit from the build, and boots it on the board in a desktop window, or headless
# when no desktop is there.
#
#   bash tools/run.sh [--headless] [--fresh] [--card DIR] [--script FILE] [--start-mode HEX]
#
#   --headless        no window even with a desktop; runs until Ctrl-C (or the script's end)
#   --fresh           forget what the unit wrote before (settings, registry, icon order, ...)
#   --card DIR        the memory card to insert at start (default: ./unit/card)
#   --script FILE     a board script to carry out (docs/board.md)
#   --start-mode HEX  the Mode the MCU shows once the unit has started (default 10, the home
#                     page; 19 is the Demo)
#
# KVR_BUILD (build folder, default build/plain), KVR_JOBS (parallel build jobs, default all cores),
# KVR_UNIT_DIR (unit folder, default ./unit) and KVR_UNIT (unit name, default kvr) change where it
# works.
set -euo pipefail

usage() {
  echo "usage: bash tools/run.sh [--headless] [--fresh] [--card DIR] [--script FILE] [--start-mode HEX]" >&2
}

root=$(cd "$(dirname "$0")/.." && pwd)
headless=0
fresh=()
card=""
script=()
start_mode=()
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) headless=1 ;;
    --fresh) fresh=(--fresh) ;;
    --card | --script)
      if [ $# -lt 2 ]; then echo "run: $1 needs a value" >&2; usage; exit 2; fi
      if [ ! -e "$2" ]; then echo "run: $2 does not exist" >&2; exit 2; fi
      value=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
      if [ "$1" = --card ]; then card=$value; else script=(--script "$value"); fi
      shift
      ;;
    --start-mode)
      if [ $# -lt 2 ]; then echo "run: $1 needs a value" >&2; usage; exit 2; fi
      if ! [[ $2 =~ ^(0[xX])?[0-9A-Fa-f]{1,2}$ ]]; then echo "run: $2 is not a Mode (a hex byte)" >&2; exit 2; fi
      start_mode=(--start-mode "$2")
      shift
      ;;
    -h | --help) usage; exit 0 ;;
    *) echo "run: unknown option $1" >&2; usage; exit 2 ;;
  esac
  shift
done

cd "$root"
bash tools/deps.sh

build=$(mkdir -p "${KVR_BUILD:-build/plain}" && cd "${KVR_BUILD:-build/plain}" && pwd)
unit=$(mkdir -p "${KVR_UNIT_DIR:-unit}" && cd "${KVR_UNIT_DIR:-unit}" && pwd)
echo "run: building $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
# A target that does not build leaves the others to build, so the unit boots as far as it is built.
keep_going=()
case "$(grep -s '^CMAKE_GENERATOR:INTERNAL=' "$build/CMakeCache.txt")" in
  *Ninja*) keep_going=(-- -k 0) ;;
  *Makefiles*) keep_going=(-- -k) ;;
esac
if ! cmake --build "$build" -j"${KVR_JOBS:-$(nproc)}" "${keep_going[@]}"; then
  echo "run: WARNING: some of the build failed (see above); the unit gets what was built." >&2
fi

KVR_BUILD="$build" bash tools/make-unit.sh "${fresh[@]}" "$unit"
[ -n "$card" ] || card=$unit/card

if [ ! -f "$unit/flash/VirodeDuzo/KVR/Kestrun.exe" ]; then
  echo "run: the launcher \\VirodeDuzo\\KVR\\Kestrun.exe is not built yet, so there is nothing to boot." >&2
  echo "run: the unit is assembled in $unit; nothing was started." >&2
  exit 1
fi

# The runtime folder exists before the board starts, so the board leaves it (and the event log)
# after the run; what a previous run left there goes first.
rm -rf "$unit/run"
mkdir -p "$unit/run"
events=$unit/run/events.jsonl
# The MCU model reports the time each second on the home page, so its clock runs.
board=("$build/bin/kvr-board" --unit "${KVR_UNIT:-kvr}" --flash "$unit/flash" --card "$card" --run "$unit/run" --live-clock "${script[@]}" "${start_mode[@]}")

# Ctrl-C reaches the board, which powers the unit off; this script then says goodbye.
trap ':' INT

run_headless() {
  cat <<EOF
run: the unit runs headless until Ctrl-C${script:+ (or the end of the script)}.
run: event log: $events   (follow it: tail -F $events)
run: a screenshot comes from a script line "screenshot FILE.png" (relative to the script), e.g.
run:   printf 'wait 5000\\nscreenshot shot.png\\n' > shot.txt && bash tools/run.sh --headless --script shot.txt
EOF
  status=0
  "${board[@]}" --headless || status=$?
}

status=0
if [ "$headless" = 1 ]; then
  run_headless
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no desktop here (DISPLAY is not set): running headless."
  run_headless
else
  echo "run: booting the unit in a window. The mouse is the finger: press, drag and release the left"
  echo "run: button. Closing the window (or Ctrl-C here) powers the unit off. Event log: $events"
  errors=$unit/board.err
  # The board's messages go to the terminal and, for the check below, to a file (tee -i lives
  # through Ctrl-C, so the board's last words still arrive).
  set +e
  { "${board[@]}" --window 2>&1 1>&3 3>&- | tee -i "$errors" >&2; } 3>&1
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" = 2 ] && grep -q "cannot open the panel window" "$errors"; then
    echo "run: no window could be opened (see above): running headless instead."
    run_headless
  fi
fi
echo "run: the unit is off (board exit code $status). Event log: $events"
exit "$status"
