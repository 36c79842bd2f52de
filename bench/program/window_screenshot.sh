#!/usr/bin/env bash
# Pictures of the main window on a 1280x1024 screen with a window manager, in
# docs/, taken from the installed program as a user sees it, English and
# Japanese: the first start with the start menu, the window whole with its
# status bar at the bottom (docs/main-window-1280*.png); and a new project saved
# as an archive, closed and opened again from that archive in the control block
# editor: its model, its port and the compile boxes
# (docs/archive-reopened*.png). Needs Xvfb, openbox, xdotool and ImageMagick's
# import.
# Usage: bench/program/window_screenshot.sh [build-dir] [all|start|archive]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk
WHAT=${2:-all}

# A 1280x1024 screen on a free display (its name in display) with openbox.
screen_up() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 20); do
    [ -s "$work/display" ] && break
    sleep 0.5
  done
  display=:$(head -1 "$work/display")
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm=$!
  sleep 2
}

screen_down() {
  kill "$app" "$wm" "$xvfb" 2>/dev/null || true
  wait "$app" "$wm" "$xvfb" 2>/dev/null || true
}

# Types a path into the focused file dialog's name field and accepts it.
type_path() {
  sleep 3
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 3
}

# A click on the File menu's item at height y.
file_item() {
  xdotool mousemove 20 27 click 1
  sleep 1
  xdotool mousemove 100 "$1" click 1
  sleep 3
}

# Places differ with the language's font: the File menu's New, Open, Save as
# archive and Close project, the model window's second kind and its Execute.
en=(48 70 180 228 "540 495" "635 578")
ja=(47 68 173 218 "540 495" "635 578")

run() {  # <LANG> <EIGO> <what> <picture>
  local home="$work/$2-$3" at
  if [ "$2" = 1 ]; then at=("${en[@]}"); else at=("${ja[@]}"); fi
  shot_home "$home" "$2" COM=sz:COM1
  screen_up
  shot_run "$home" "$1" "$display"
  sleep 8
  if [ "$3" = archive ]; then
    # The editor from the start menu's button; a new project of the second
    # kind saved as Pump.kdpn, saved as an archive, closed, and opened from
    # the archive; its tree unfolded.
    xdotool mousemove 368 214 click 1
    sleep 3
    file_item "${at[0]}"
    xdotool mousemove ${at[4]} click 1
    sleep 1
    xdotool mousemove ${at[5]} click 1
    type_path "$home/projects/Pump.kdpn"
    file_item "${at[2]}"
    type_path "$home/projects/Pump.zip"
    file_item "${at[3]}"
    file_item "${at[1]}"
    type_path "$home/projects/Pump.zip"
    xdotool mousemove 42 162 click 1
    sleep 1
    xdotool key asterisk
    xdotool mousemove 1000 900
    sleep 2
  fi
  import -display "$display" -window root "$4"
  screen_down
}

if [ "$WHAT" = all ] || [ "$WHAT" = start ]; then
  run en_US.UTF-8 1 start docs/main-window-1280.png
  run ja_JP.UTF-8 0 start docs/main-window-1280-ja.png
fi
if [ "$WHAT" = all ] || [ "$WHAT" = archive ]; then
  run en_US.UTF-8 1 archive docs/archive-reopened.png
  run ja_JP.UTF-8 0 archive docs/archive-reopened-ja.png
fi
