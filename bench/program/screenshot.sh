#!/usr/bin/env bash
# The main window's pictures in docs/, English and Japanese, with a project
# open in the control block editor
# (project-open). Under a real X server (xvfb-run) when there is one.
# Usage: bench/program/screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=${1:-build}
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target mainwindow_screenshot kdtq_data >/dev/null
mkdir -p docs
shot() {  # file mode language
  if command -v xvfb-run >/dev/null; then
    KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
      "$BUILD_DIR/bench-bin/mainwindow_screenshot" "$1" 1024 640 "$2" "$3" 2>/dev/null
  else
    KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM=offscreen \
      "$BUILD_DIR/bench-bin/mainwindow_screenshot" "$1" 1024 640 "$2" "$3" 2>/dev/null
  fi
}
shot docs/project-open.png project en
shot docs/project-open-ja.png project ja
