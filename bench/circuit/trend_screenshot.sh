#!/usr/bin/env bash
# The online trend's pictures in docs/, taken from the installed program on a
# virtual screen against the simulated drive, as a user opens the trend: the
# start menu's control block editor, a new project, then the trend graph from
# the first program's popup in the project tree. Two registers (a sine and a
# ramp) and two relays run. English (docs/trend.png) and Japanese
# (docs/trend-ja.png).
# Needs xvfb-run, xdotool and ImageMagick's import.
# Usage: bench/circuit/trend_screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$BUILD_DIR" --target KdTqWorkdesk kdtq_data simdrive_serve >/dev/null
cmake --install "$BUILD_DIR" --prefix "$work/inst" >/dev/null
mkdir -p docs

shoot() {  # <LANG> <EIGO> <picture> <comments...>
  local home="$work/$2"
  mkdir -p "$home/config/HalvardOstrel" "$home/data/KdTqWorkdesk/Temp" "$home/projects"
  printf '[\\]\r\nEIGO=dword:%s\r\n' "$2" >"$home/config/HalvardOstrel/TqSeriesWorkdesk.ini"
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/bench-bin/simdrive_serve" 19200 >/dev/null &
  local drive=$!
  sleep 1
  # The trend channels of the program FAN_H: iw0000 and iw0001 (-100 .. 100),
  # relays MR0008 and MR0011, with their comments and pens.
  printf '%-6s%6s%6s%s;%-6s%6s%6s%s;;;;;;;%-6s%s;%-6s%s;;;;;;;255;32768;0;0;0;0;0;0;16711935;255;0;0;0;0;0;0;\r\n' \
    iw0000 100 -100 "$4" iw0001 100 -100 "$5" MR0008 "$6" MR0011 "$7" \
    | iconv -f UTF-8 -t CP932 >"$home/data/KdTqWorkdesk/Temp/FAN_H_trend.sig"
  (cd "$home/projects" && HOME="$home/projects" LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      sleep 20
      xdotool mousemove 368 196 click 1   # the start menu: control block editor
      sleep 5
      xdotool mousemove 20 8 click 1      # File
      sleep 1
      xdotool mousemove 78 29 click 1     # New project
      sleep 8
      xdotool mousemove 628 562 click 1   # the file name field of the dialog
      xdotool key ctrl+a
      xdotool type --delay 50 Fan.kdpn
      xdotool key Return
      sleep 8
      xdotool mousemove 12 143 click 1    # open the project node
      sleep 1
      xdotool mousemove 106 241 click 3   # FAN_H: the popup
      sleep 3
      xdotool mousemove 170 273 click 1   # Trend graph
      sleep 28
      import -window root "$1.full.png"
      convert "$1.full.png" -crop 840x560+0+0 +repage "$2"
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$work/$2" "$OLDPWD/$3") || true
  kill "$drive"
}
shoot en_US.UTF-8 1 docs/trend.png "Fan speed" "Pressure" "Pump run" "Valve open"
shoot ja_JP.UTF-8 0 docs/trend-ja.png "ファン速度" "圧力" "ポンプ運転" "弁開"
