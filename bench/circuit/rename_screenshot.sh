#!/usr/bin/env bash
# The renaming window's pictures in docs/, taken from the installed program on
# a virtual screen as a user renames operands: a simulated drive serves the
# image of the round trip test's project, the start menu opens the control
# block editor and its read-back makes the project; the high-speed program
# opens from the tree, F7 asks whether to list every operand (Yes), and two
# new names are typed into the list. English (docs/cross-rename.png) and
# Japanese (docs/cross-rename-ja.png).
# Needs Xvfb, xdotool and ImageMagick.
# Usage: bench/circuit/rename_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data compiler_tests simdrive_serve
KDTQ_GOLDEN_OUT="$work" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests-bin/compiler_tests" \
  --gtest_filter='RoundTrip.*' >/dev/null

shoot() {  # <LANG> <EIGO> <picture> <display>
  local home="$work/$2" display=":$4"
  shot_home "$home" "$2"
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/bench-bin/simdrive_serve" 19200 "$work/ReadBack.mot" >/dev/null &
  local drive=$!
  Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
  local screen=$!
  sleep 2
  shot_run "$home" "$1" "$display"
  sleep 10
  xdotool mousemove 368 196 click 1     # the start menu: control block editor
  sleep 3
  xdotool mousemove 282 33 click 1      # the editor tool bar: read back
  sleep 3
  xdotool mousemove 743 654 click 1     # Read
  sleep 4
  xdotool type --delay 50 Pump.kdpn     # the new project in the file dialog
  xdotool key Return
  sleep 25
  xdotool key Return                    # the project asks for its drive model
  sleep 2
  xdotool key Return                    # ... Execute: the first kind
  sleep 3
  xdotool key Escape                    # the read-back window closes
  sleep 2
  xdotool mousemove 111 241 click --repeat 2 --delay 80 1   # Pump_H from the tree
  sleep 4
  xdotool mousemove 700 500 click 1
  xdotool key F7                        # renaming: list every operand?
  sleep 2
  xdotool key y                         # Yes
  sleep 3
  # The renaming window is the top-level window titled with the program.
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool search --onlyvisible --name 'Pump_H\]' | tail -1 | xargs xdotool getwindowgeometry --shell)"
  xdotool mousemove $((X + 120)) $((Y + 34)) click --repeat 2 --delay 80 1   # MR0001's new name
  sleep 1
  xdotool type --delay 60 MR0011
  xdotool key Return
  sleep 1
  xdotool mousemove $((X + 120)) $((Y + 82)) click --repeat 2 --delay 80 1   # XR0001's new name
  sleep 1
  xdotool type --delay 60 XR0011
  sleep 1
  import -window root "$work/$2.png"
  convert "$work/$2.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$3"
  kill "$app" "$drive" "$screen" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
shoot en_US.UTF-8 1 docs/cross-rename.png 95
shoot ja_JP.UTF-8 0 docs/cross-rename-ja.png 96
