#!/usr/bin/env bash
# The drive monitor's pictures in docs/, English and Japanese: the window as its
# creation leaves it (monitor-window), its four dialogs (monitor-dialogs) and the
# window with a trace-back record read from a simulated drive (monitor-record),
# the same with the flag view and the cursor on (monitor-traceback).
# Under a real X server (xvfb-run) when there is one.
# Usage: bench/program/monitor_screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=${1:-build}
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target monitor_screenshot kdtq_data >/dev/null
mkdir -p docs
shot() {  # window.png dialogs.png language record.png traceback.png
  if command -v xvfb-run >/dev/null; then
    KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
      "$BUILD_DIR/bench-bin/monitor_screenshot" "$1" "$2" "$3" "$4" "$5" 2>/dev/null
  else
    KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM=offscreen \
      "$BUILD_DIR/bench-bin/monitor_screenshot" "$1" "$2" "$3" "$4" "$5" 2>/dev/null
  fi
}
shot docs/monitor-window.png docs/monitor-dialogs.png en docs/monitor-record.png docs/monitor-traceback.png
shot docs/monitor-window-ja.png docs/monitor-dialogs-ja.png ja docs/monitor-record-ja.png docs/monitor-traceback-ja.png
