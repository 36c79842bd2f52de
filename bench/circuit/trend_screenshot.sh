#!/usr/bin/env bash
# The online trend's pictures in docs/, taken from the installed program on a
# virtual screen against the simulated drive, as a user opens the trend: the
# start menu's control block editor, a new project (drive kind, file name),
# then the trend graph from the first program's popup in the project tree, the
# grid on and paused (English, docs/trend.png), or with the channels' comments
# in the legend (Japanese, docs/trend-ja.png). Two registers (a sine and a
# ramp) and two relays run.
# Needs Xvfb, xdotool and ImageMagick.
# Usage: bench/circuit/trend_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data simdrive_serve

shoot() {  # <LANG> <EIGO> <picture> <comments x4>
  local home="$work/$2"
  shot_home "$home" "$2"
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/sim-bin/simdrive_serve" 19200 >/dev/null &
  local drive=$!
  shot_free_screen 1280x900x24
  shot_run "$home" "$1" "$display"
  sleep 12
  shot_new_project Fan.kdpn           # the first drive kind
  shot_pause 3
  # The trend channels of FAN_H: iw0000 and iw0001 (-100 .. 100), relays
  # MR0008 and MR0011, with their comments and pens.
  printf '%-6s%6s%6s%s;%-6s%6s%6s%s;;;;;;;%-6s%s;%-6s%s;;;;;;;255;32768;0;0;0;0;0;0;16711935;255;0;0;0;0;0;0;\r\n' \
    iw0000 100 -100 "$4" iw0001 100 -100 "$5" MR0008 "$6" MR0011 "$7" \
    | iconv -f UTF-8 -t CP932 >"$home/data/KdTqWorkdesk/Temp/FAN_H_trend.sig"
  xdotool mousemove 12 142 click 1    # open the project node
  sleep 2
  xdotool mousemove 102 238 click 3   # FAN_H: the popup
  sleep 2
  xdotool mousemove 170 268 click 1   # Trend graph
  sleep 6
  if [ "$2" = 1 ]; then
    sleep 20
    xdotool mousemove 866 34 click 1  # the grid button
    sleep 2
    xdotool mousemove 500 300 click 1
    xdotool key ctrl+n                # pause
  else
    xdotool mousemove 160 7 click 1   # the trend's View menu
    sleep 2
    xdotool mousemove 230 49 click 1  # comments in the legend
    sleep 20
  fi
  sleep 2
  import -window root "$work/$2.png"
  convert "$work/$2.png" -crop 845x560+0+0 +repage "$3"
  kill "$app" "$drive" "$screen" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
shoot en_US.UTF-8 1 docs/trend.png "Fan speed" "Pressure" "Pump run" "Valve open"
shoot ja_JP.UTF-8 0 docs/trend-ja.png "ファン速度" "圧力" "ポンプ運転" "弁開"
