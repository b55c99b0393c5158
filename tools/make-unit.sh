#!/usr/bin/env bash
# Assembles a unit folder from a build's staged flash store; builds nothing.
#
#   bash tools/make-unit.sh [--fresh] DEST
#
#   DEST/flash  the flash store: every staged file, hard-linked where the file system allows, else
#               copied (never a symbolic link: the unit's path mapping refuses links that lead out
#               of the unit). Files the unit wrote there itself (SysData.dat, registry.txt,
#               Home_ID.inf, ...) are kept; --fresh removes the whole store first.
#   DEST/card   a memory card folder (README.txt; the navigation stand-in under Navi/ when built).
#
# KVR_BUILD names the build folder (default: build/plain of this repository); its staged flash
# store is KVR_BUILD/stage/flash. Staged files are shared with the build by their links: a program
# that rewrites one in place rewrites the build's copy too, so nothing the unit writes is staged.
set -euo pipefail

usage() {
  echo "usage: bash tools/make-unit.sh [--fresh] DEST   (KVR_BUILD: build folder, default build/plain)" >&2
}

root=$(cd "$(dirname "$0")/.." && pwd)
fresh=0
dest=""
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=1 ;;
    -h | --help) usage; exit 0 ;;
    -*) echo "make-unit: unknown option $1" >&2; usage; exit 2 ;;
    *)
      if [ -n "$dest" ]; then usage; exit 2; fi
      dest=$1
      ;;
  esac
  shift
done
if [ -z "$dest" ]; then usage; exit 2; fi

build=${KVR_BUILD:-$root/build/plain}
stage=$build/stage/flash
if [ ! -d "$stage" ]; then
  echo "make-unit: no staged flash store in $stage (build first: cmake --build $build)" >&2
  exit 1
fi

flash=$dest/flash
card=$dest/card
if [ "$fresh" = 1 ]; then rm -rf "$flash"; fi
mkdir -p "$flash" "$card"

# Folders first, then each file: one already linked to the staged file stays; any other file at a
# staged path is replaced.
(cd "$stage" && find . -mindepth 1 -type d -print0) | while IFS= read -r -d '' d; do
  mkdir -p "$flash/$d"
done
linked=0
copied=0
can_link=1
while IFS= read -r -d '' f; do
  src=$stage/$f
  dst=$flash/$f
  if [ "$src" -ef "$dst" ]; then
    linked=$((linked + 1))
    continue
  fi
  rm -rf "$dst"
  if [ "$can_link" = 1 ] && ln -L "$src" "$dst" 2>/dev/null; then
    linked=$((linked + 1))
  else
    can_link=0
    cp -L "$src" "$dst"
    copied=$((copied + 1))
  fi
done < <(cd "$stage" && find . \( -type f -o -type l \) -print0)

# The memory card: what the build stages for it, else the navigation stand-in if it is built.
if [ -d "$build/stage/card" ]; then
  cp -rL --remove-destination "$build/stage/card/." "$card/"
elif [ -x "$build/bin/kvr-navi" ]; then
  mkdir -p "$card/Navi"
  cp -L --remove-destination "$build/bin/kvr-navi" "$card/Navi/Navi.exe"
fi
cat > "$card/README.txt" <<'EOF'
This folder is the unit's memory card ("\Storage Card\" inside the unit).
Put files here as on a real card: programs (*.exe) for the navigation choice in Setting, and the
upgrade folders the launcher looks for at start-up.
EOF

echo "make-unit: $dest: flash store from $stage ($linked linked, $copied copied), card $card"
