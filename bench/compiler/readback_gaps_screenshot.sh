#!/usr/bin/env bash
# The read-back's end box in docs/, taken from the installed program on a
# virtual screen as a user reads a program back: a simulated drive serves the
# image of a project whose high-speed program holds a real load, a fixed block
# and a real store (the read-back test BothProgramsComeBack... compiles it),
# the start menu opens the control block editor, its read-back button the
# window; Read, the new project's name in the file dialog, the read runs, the
# new project opens and the box lists what the user completes.
# English (docs/read-back-gaps.png) and Japanese (docs/read-back-gaps-ja.png).
# Runs under xvfb-run -a on a screen of its own; SHOT_PACE stretches the
# waits (4 for the sanitized build of build-test on a loaded machine). Needs
# Xvfb, xvfb-run, xdotool and ImageMagick.
# Usage: bench/compiler/readback_gaps_screenshot.sh [build-dir]
set -euo pipefail
if [ -z "${KDTQ_SHOT_SCREEN:-}" ]; then
  exec env KDTQ_SHOT_SCREEN=1 xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$@"
fi
source "$(dirname "$0")/../lib/shot.sh"
source "$(dirname "$0")/../lib/readback_project.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data compiler_tests simdrive_serve
KDTQ_GOLDEN_OUT="$work" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests-bin/compiler_tests" \
  --gtest_filter='ReverseLoad.BothProgramsComeBack*' >/dev/null

# <LANG> <EIGO> <picture>: the read as readback_read does it, then the
# screen with the box over the read-back window, the new project's tree and the
# main window's message list.
gaps_shot() {
  readback_read "$1" "$2" "$DISPLAY" "$work/ReadBackGaps.mot"
  shot_pause 1
  import -window root "$3"
  kill "$app" "$drive" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

gaps_shot en_US.UTF-8 1 docs/read-back-gaps.png
gaps_shot ja_JP.UTF-8 0 docs/read-back-gaps-ja.png
