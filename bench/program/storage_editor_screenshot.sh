#!/usr/bin/env bash
# Pictures of the main window on a 1280x1024 screen, taken from the installed
# program under xvfb-run with a window manager, English and Japanese: the Kd
# Monitor opened from the start menu and put in storage mode from the tool
# bar, then the control block editor opened beside it from the tool bar
# (docs/monitor-storage-editor*.png). The window, its frame buttons and the
# monitor's controls stay on the screen. Needs xvfb-run, openbox, xdotool and
# ImageMagick's import.
# Usage: bench/program/storage_editor_screenshot.sh [build-dir]
set -euo pipefail
if [ -z "${KDTQ_SHOT_INSIDE:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env KDTQ_SHOT_INSIDE=1 bash "$0" "$@"
fi
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 2

run() {  # <LANG> <EIGO> <picture>
  local home="$work/$2"
  shot_home "$home" "$2" COM=sz:COM1
  shot_run "$home" "$1" "$DISPLAY"
  sleep 15
  xdotool mousemove 59 358 click 1      # the start menu: Kd Monitor
  sleep 5
  xdotool mousemove 495 52 click 1      # tool bar: storage mode
  sleep 3
  xdotool mousemove 24 52 click 1       # tool bar: control block editor
  sleep 4
  xdotool mousemove 1270 1010
  sleep 1
  import -window root "$3"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

run en_US.UTF-8 1 docs/monitor-storage-editor.png
run ja_JP.UTF-8 0 docs/monitor-storage-editor-ja.png
