#!/usr/bin/env bash
# The console in one-shot input, taken from the installed program on a virtual
# screen against the simulated drive (build/sim-bin/simdrive_serve, which
# names its pseudo-terminal as the program's port and holds a KdTqB parameter
# set): Execute > Read reads the set, Execute > One-shot input > 1st setting
# block turns block 1's marker red, a value typed into Fund-04 and Enter goes to
# the drive at once, and a second value is being typed into Fund-05
# (docs/console-oneshot*.png). English and Japanese. Needs xvfb-run, xdotool and
# ImageMagick's import.
# Usage: bench/console/oneshot_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data simdrive_serve

shoot() {  # <LANG> <EIGO> <x of the Execute menu> <x of its items> <block 1 item> <Fund-04 value> <Fund-05 value> <picture>
  local home="$work/$2"
  shot_home "$home" "$2"
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/sim-bin/simdrive_serve" 19200 >"$home/drive.log" &
  local drive=$!
  sleep 2
  (cd "$home/projects" && LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      sleep 12
      xdotool mousemove 59 196 click 1      # the start menu: console
      sleep 5
      xdotool mousemove $1 8 click 1        # Execute
      sleep 1
      xdotool mousemove $2 93 click 1       # Read
      sleep 4
      xdotool key Return                    # the dialog: Read
      sleep 12
      xdotool mousemove $1 8 click 1        # Execute
      sleep 1
      xdotool mousemove $2 50               # One-shot input
      sleep 2
      xdotool mousemove $3 click 1          # 1st setting block
      sleep 2
      xdotool key Return                    # its message
      sleep 1
      xdotool mousemove $4 click 1          # the value of Fund-04
      sleep 1
      xdotool type --delay 100 "12.5"
      xdotool key Return                    # written to the drive
      sleep 4
      xdotool mousemove $5 click 1          # the value of Fund-05
      sleep 1
      xdotool type --delay 100 "3.4"
      sleep 1
      import -window root "$6"
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$3" "$4" "$5" "$6" "$7" "$OLDPWD/$8")
  kill $drive
  wait $drive 2>/dev/null || true
}
shoot en_US.UTF-8 1 122 137 "330 51" "750 270" "750 294" docs/console-oneshot.png
shoot ja_JP.UTF-8 0 182 204 "400 49" "710 267" "710 291" docs/console-oneshot-ja.png
