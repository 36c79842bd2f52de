#!/usr/bin/env bash
# Pictures of the project compare window and of the controller resource monitor
# in docs/, each opened from its menu item in the installed program on a
# virtual screen, English and Japanese:
#   - the start menu opens the control block editor, File > "New project" makes
#     a project saved as Pump.kdpn, "Close project" closes it, a second new
#     project is saved as Fan.kdpn, and File > "Compare with project..."
#     compares Fan with Pump.kdpn (docs/compare-menu*.png);
#   - Online > "Resources" opens the resource monitor, which finds no controller
#     link, says so and shows no values (docs/resource-monitor-menu*.png).
# Each language has a virtual screen of its own on a free display;
# SHOT_START_WAIT seconds the program takes to show its start menu (10).
# Needs Xvfb, xdotool and ImageMagick.
# Usage: bench/dialogs/menu_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data

# Types a path into the focused file dialog's name field and accepts it.
type_path() {
  sleep 3
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 4
}

# Opens a menu of the menu bar by a click on its title at x and takes its n-th
# enabled item from the keyboard (the places of the items follow the font).
menu_item() {  # <menu x> <n>
  xdotool mousemove "$1" 8 click 1
  sleep 1
  for ((i = 0; i < $2; ++i)); do xdotool key Down; done
  xdotool key Return
  sleep 3
}

# The newest top-level window on the screen, cropped from the screen's picture.
newest_window() {  # <picture>
  local X Y WIDTH HEIGHT WINDOW SCREEN
  import -window root "$work/screen.png"
  eval "$(xdotool search --onlyvisible --name . | sort -n | tail -1 | xargs xdotool getwindowgeometry --shell)"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

shoot() {  # <LANG> <EIGO> <Online menu x> <compare picture> <resources picture>
  local home="$work/$2"
  shot_home "$home" "$2"
  shot_free_screen 1280x900x24
  shot_run "$home" "$1" "$display"
  sleep "${SHOT_START_WAIT:-10}"
  xdotool mousemove 368 196 click 1   # the start menu: control block editor
  sleep 3
  menu_item 20 1                      # File > New project
  xdotool key Return                  # the model window: Execute (the first kind)
  type_path "$home/projects/Pump.kdpn"
  menu_item 20 6                      # File > Close project
  menu_item 20 1                      # File > New project
  xdotool key Return
  type_path "$home/projects/Fan.kdpn"
  menu_item 20 5                      # File > Compare with project...
  type_path "$home/projects/Pump.kdpn"
  newest_window "$4"
  xdotool key Escape
  sleep 2
  menu_item "$3" 2                    # Online > Resources
  sleep 2
  newest_window "$5"
  kill "$app" "$screen" 2>/dev/null || true
  wait "$app" "$screen" 2>/dev/null || true
}
# The Online menu's title lies further right in Japanese.
shoot en_US.UTF-8 1 145 docs/compare-menu.png docs/resource-monitor-menu.png
shoot ja_JP.UTF-8 0 250 docs/compare-menu-ja.png docs/resource-monitor-menu-ja.png
