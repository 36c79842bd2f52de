#!/usr/bin/env bash
# The transfer dialog's pictures in docs/, taken from the installed program on a
# virtual screen against the simulated drive (build/sim-bin/simdrive_serve,
# which names its pseudo-terminal as the program's port and holds a KdTqB
# parameter set): the console's Read command opens the dialog in read mode
# (docs/transfer-read*.png); after the read, Write opens it in write mode and
# the picture shows the finished write (docs/transfer-write*.png). English and
# Japanese. Needs xvfb-run, xdotool and ImageMagick's import.
# Usage: bench/console/transfer_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data simdrive_serve

shoot() {  # <LANG> <EIGO> <x of the Execute menu> <x of its items> <y of the Write button> <read picture> <write picture>
  local home="$work/$2"
  shot_home "$home" "$2"
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/sim-bin/simdrive_serve" 19200 >"$home/drive.log" &
  local drive=$!
  sleep 2
  (cd "$home/projects" && LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      sleep 8
      xdotool mousemove 59 196 click 1      # the start menu: console
      sleep 3
      xdotool mousemove $1 8 click 1        # Execute
      sleep 1
      xdotool mousemove $2 93 click 1       # Read
      sleep 3
      import -window root "$4"
      xdotool key Return                    # the dialog: Read
      sleep 8
      xdotool mousemove $1 8 click 1        # Execute
      sleep 1
      xdotool mousemove $2 29 click 1       # Write
      sleep 3
      xdotool mousemove 440 427 click 1     # both blocks
      sleep 1
      xdotool mousemove 627 $3 click 1      # the dialog: Write
      sleep 50
      import -window root "$5"
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$3" "$4" "$5" "$OLDPWD/$6" "$OLDPWD/$7")
  kill $drive
  wait $drive 2>/dev/null || true
}
shoot en_US.UTF-8 1 122 137 698 docs/transfer-read.png docs/transfer-write.png
shoot ja_JP.UTF-8 0 182 204 691 docs/transfer-read-ja.png docs/transfer-write-ja.png
