#!/usr/bin/env bash
# The read-back window's pictures in docs/, taken from the installed program on
# a virtual screen as a user reads a program back: a simulated drive serves
# the image of the round trip test's project (bench-bin/simdrive_serve), the
# start menu opens the control block editor, its read-back button the window;
# Read, the new project's name in the file dialog, and the read runs.
# English (docs/read-back.png) and Japanese (docs/read-back-ja.png).
# Needs xvfb-run, xdotool and ImageMagick's import.
# Usage: bench/compiler/readback_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data compiler_tests simdrive_serve
# The image of a compiled two-program project with comments.
KDTQ_GOLDEN_OUT="$work" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests-bin/compiler_tests" \
  --gtest_filter='RoundTrip.*' >/dev/null

shoot() {  # <LANG> <EIGO> <window title (unused)> <picture>
  local home="$work/$2"
  shot_home "$home" "$2"
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/bench-bin/simdrive_serve" 19200 "$work/ReadBack.mot" >/dev/null &
  local drive=$!
  sleep 1
  (cd "$home/projects" && HOME="$home/projects" LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      sleep 8
      xdotool mousemove 368 196 click 1   # the start menu: control block editor
      sleep 3
      xdotool mousemove 282 33 click 1    # the editor tool bar: read back
      sleep 3
      xdotool mousemove 743 654 click 1   # Read
      sleep 4
      xdotool type --delay 50 Pump.kdpn   # the new project in the file dialog
      xdotool key Return
      sleep 25
      xdotool key Return                  # the opened project asks for its drive model
      sleep 2
      xdotool key Return                  # ... Execute: the first kind
      sleep 2
      import -window root "$1.full.png"
      convert "$1.full.png" -crop 520x551+370+135 +repage "$2"
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$work/$2" "$OLDPWD/$4") || true
  kill "$drive"
}
shoot en_US.UTF-8 1 "Read program from the drive" docs/read-back.png
shoot ja_JP.UTF-8 0 "ドライブからプログラム読出し" docs/read-back-ja.png
