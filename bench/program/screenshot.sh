#!/usr/bin/env bash
# The main window's picture in docs/ (English, offscreen).
# Usage: bench/program/screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=${1:-build}
cmake --build "$BUILD_DIR" --target mainwindow_screenshot kdtq_data >/dev/null
mkdir -p docs
KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM=offscreen \
  "$BUILD_DIR/bench-bin/mainwindow_screenshot" docs/main-window.png 1024 640 2>/dev/null
