#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (as root, or
# through sudo), then configures the build folder (BUILD_DIR, default build;
# arguments are handed to cmake). KDTQ_SETUP=program leaves out the test and
# benchmark frameworks: enough to build and run the program. KDTQ_SETUP=pictures
# adds what the picture scripts drive the program with (scripts/pictures.sh):
# a virtual X server with xvfb-run and its xauth, the openbox window manager,
# xdotool, ImageMagick, Ghostscript and x11-utils (xprop).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ lld python3 pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libstorm-dev zlib1g-dev
  fonts-ipafont fonts-dejavu-core qt6-translations-l10n
)
if [ "${KDTQ_SETUP:-}" != program ]; then
  PACKAGES+=(libgtest-dev libgmock-dev libbenchmark-dev)
fi
if [ "${KDTQ_SETUP:-}" = pictures ]; then
  PACKAGES+=(xvfb xauth openbox xdotool imagemagick ghostscript x11-utils)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
