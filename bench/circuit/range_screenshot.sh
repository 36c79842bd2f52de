#!/usr/bin/env bash
# A range selected in write mode, in docs/, taken from the installed program on
# a virtual screen by keyboard and mouse: the round trip test's project is read
# back from a simulated drive, its high-speed program opens from the tree, F5
# enters write mode, F8 shows the line page, F2 starts a range at the cursor on
# the first cell and a click on the fourth cell of the second line stretches it
# over two lines and four cells.
# English (docs/circuit-range.png) and Japanese (docs/circuit-range-ja.png).
# Needs Xvfb, xdotool and ImageMagick.
# Usage: bench/circuit/range_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
source "$(dirname "$0")/../lib/readback_project.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data compiler_tests simdrive_serve
readback_image

select_range() {
  readback_open_fast_program
  xdotool key F5                        # write mode
  shot_pause 2
  xdotool key Home                      # the first cell of the first line
  xdotool key F8                        # the line page
  shot_pause 1
  xdotool key F2                        # a range from the cursor
  shot_pause 1
  xdotool mousemove 504 307 click 1     # its corner: the fourth cell of line 2
  shot_pause 1
}
readback_start en_US.UTF-8 1
select_range
readback_shot docs/circuit-range.png 1280x800+0+0
readback_start ja_JP.UTF-8 0
select_range
readback_shot docs/circuit-range-ja.png 1280x800+0+0
