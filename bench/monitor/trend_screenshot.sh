#!/usr/bin/env bash
# The drive monitor's trend pictures in docs/, taken from the installed program
# on a virtual screen against the simulated drive (simdrive_serve --monitor: the
# drive of the monitor's first model, whose speed, output current and state flags
# move as a running inverter's do): the start menu's monitor, the Mode menu's
# trend, three channels chosen in the channel rows (speed feedback, output
# current, state flags; the fourth row emptied), Exec (Yes to the example-data
# question), a few seconds of sampling, Stop, and the window with the whole trend (English, docs/monitor-trend.png;
# Japanese, docs/monitor-trend-ja.png).
# Needs Xvfb, xdotool and ImageMagick.
# Usage: bench/monitor/trend_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data simdrive_serve

# Chooses item <n> of the list at <x> <y>: the list opens, the first item, n
# steps down, Return.
choose() {
  xdotool mousemove "$1" "$2" click 1
  sleep 1
  xdotool key Home
  local i
  for ((i = 0; i < $3; ++i)); do xdotool key Down; done
  xdotool key Return
  sleep 1
}

shoot() {  # <LANG> <EIGO> <picture> <x of the Mode menu>
  local home="$work/$2" data="$work/$2/data/KdTqWorkdesk"
  shot_home "$home" "$2"
  # The operator's set-up the window brings back: the 0 levels of three rows
  # (speed at division 1, current at 5, the RUN bit of the state flags at 8),
  # the other rows without a signal.
  sed -e 's/^\(NamI[3-9]\)=.*\r$/\1=-1\r/' -e 's/^\(Name[3-9]\)=.*\r$/\1=\r/' \
    -e 's/^0Lvl0=.*\r$/0Lvl0=4\r/' -e 's/^0Lvl1=.*\r$/0Lvl1=11\r/' \
    -e 's/^Unit2=.*\r$/Unit2=1\r/' -e 's/^0Lvl2=.*\r$/0Lvl2=14\r/' \
    "$work/inst/share/KdTqWorkdesk/TraceBkTq.ini" >"$data/TraceBkTq.ini"
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/sim-bin/simdrive_serve" --monitor 19200 >/dev/null &
  local drive=$!
  # A display of its own.
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 >/dev/null 2>&1 &
  local screen=$! display
  read -r -t 10 -u "$fd" display
  exec {fd}<&-
  display=":$display"
  sleep 1
  shot_run "$home" "$1" "$display"
  sleep 12
  xdotool mousemove 59 330 click 1    # the start menu: Kd Monitor
  sleep 6
  xdotool mousemove "$4" 8 click 1    # Mode
  sleep 1
  xdotool mousemove "$4" 73 click 1   # Trend
  sleep 4
  choose 104 80 1                     # channel 1: speed feedback
  choose 104 105 5                    # channel 2: output current
  choose 104 130 28                   # channel 3: state flags
  choose 265 80 6                     # speed: 200 r/min a division
  choose 1130 89 2                    # 0.5 s a division
  xdotool mousemove 60 206 click 1    # Exec
  sleep 2
  xdotool key y                       # write on the strength of example data: Yes
  sleep 9
  xdotool mousemove 60 206 click 1    # Stop
  sleep 4
  import -window root "$work/$2.png"
  convert "$work/$2.png" -crop 1280x1024+0+0 +repage "$3"
  kill "$app" "$drive" "$screen" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
shoot en_US.UTF-8 1 docs/monitor-trend.png 164
shoot ja_JP.UTF-8 0 docs/monitor-trend-ja.png 268
