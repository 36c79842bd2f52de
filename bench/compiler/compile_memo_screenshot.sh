#!/usr/bin/env bash
# The compile memo of a good compile in docs/, taken from the installed program
# on a virtual screen: the round trip test's project is read back from a
# simulated drive, its high-speed program opens from the tree, F5 enters write
# mode and F1 (Yes) leaves it, which compiles both programs; the message list
# shows the compile's lines beside the compile settings and result. English
# (docs/compile-memo.png) and Japanese (docs/compile-memo-ja.png); the same
# screen with the circuit window above the messages (docs/compile-messages.png,
# docs/compile-messages-ja.png).
# Needs Xvfb, xdotool and ImageMagick.
# Usage: bench/compiler/compile_memo_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
source "$(dirname "$0")/../lib/readback_project.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data compiler_tests simdrive_serve
readback_image

compile() {
  readback_open_fast_program
  # The message list made taller.
  xdotool mousemove 640 792 mousedown 1 mousemove 640 600 sleep 0.3 mousemove 640 520 mouseup 1
  shot_pause 1
  xdotool mousemove 700 300 click 1
  xdotool key F5                        # write mode
  shot_pause 2
  xdotool key F1                        # leave write mode?
  shot_pause 2
  xdotool key y                         # Yes: the compile runs
  shot_pause 6
  xdotool key Return                    # the project has changed
  shot_pause 2
}
readback_start en_US.UTF-8 1
compile
readback_shot docs/compile-memo.png 700x400+0+310 docs/compile-messages.png 1280x710+0+0
readback_start ja_JP.UTF-8 0
compile
readback_shot docs/compile-memo-ja.png 700x400+0+310 docs/compile-messages-ja.png 1280x710+0+0
