#!/usr/bin/env bash
# The read-back window's pictures in docs/, taken from the installed program on
# a virtual screen as a user reads a program back: a simulated drive serves
# the image of the round trip test's project (sim-bin/simdrive_serve), the
# start menu opens the control block editor, its read-back button the window;
# Read, the new project's name in the file dialog, and the read runs.
# English (docs/read-back.png) and Japanese (docs/read-back-ja.png). Then the
# high-speed program of the new project opened from the tree right after the
# read-back (docs/read-back-circuit.png, docs/read-back-circuit-ja.png).
# Needs Xvfb, xdotool and ImageMagick.
# Usage: bench/compiler/readback_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
source "$(dirname "$0")/../lib/readback_project.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data compiler_tests simdrive_serve
readback_image
readback_start en_US.UTF-8 1
readback_shot docs/read-back.png 520x551+370+135
readback_start ja_JP.UTF-8 0
readback_shot docs/read-back-ja.png 520x551+370+135
# Fresh homes: the new project's name is free again.
rm -rf "${work:?}/1" "${work:?}/0"
readback_start en_US.UTF-8 1
readback_open_fast_program
readback_shot docs/read-back-circuit.png 1280x795+0+0
readback_start ja_JP.UTF-8 0
readback_open_fast_program
readback_shot docs/read-back-circuit-ja.png 1280x795+0+0
