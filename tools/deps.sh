#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need (only what is missing).
set -euo pipefail
PKGS=(cmake g++ clang-14 clang-format-14 libclang-rt-14-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
      libfreetype-dev zlib1g-dev libpng-dev liblz4-dev libsdl2-dev libtag1-dev librsvg2-dev libcairo2-dev
      xvfb x11-apps xdotool fonts-dejavu-core fonts-wqy-microhei pkg-config python3 eyed3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-upgrade "${missing[@]}"
