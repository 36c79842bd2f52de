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
source "$(dirname "$0")/../lib/readback_project.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data compiler_tests simdrive_serve
readback_image

rename() {
  readback_open_fast_program
  xdotool mousemove 700 500 click 1
  xdotool key F7                        # renaming: list every operand?
  sleep 2
  xdotool key y                         # Yes
  sleep 3
  # The renaming window is the top-level window titled with the program
  # ("Rename operands - Pump_H: n operands").
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool search --onlyvisible --name ' - Pump_H' | tail -1 | xargs xdotool getwindowgeometry --shell)"
  xdotool mousemove $((X + 120)) $((Y + 34)) click --repeat 2 --delay 80 1   # MR0001's new name
  sleep 1
  xdotool type --delay 60 MR0011
  xdotool key Return
  sleep 1
  xdotool mousemove $((X + 120)) $((Y + 82)) click --repeat 2 --delay 80 1   # XR0001's new name
  sleep 1
  xdotool type --delay 60 XR0011
  sleep 1
  crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
}
readback_start en_US.UTF-8 1
rename
readback_shot docs/cross-rename.png "$crop"
readback_start ja_JP.UTF-8 0
rename
readback_shot docs/cross-rename-ja.png "$crop"
