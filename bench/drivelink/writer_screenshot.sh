#!/usr/bin/env bash
# The firmware writer's pictures in docs/, taken from the installed program on a
# virtual screen as a user opens it: the start menu's control block editor, a
# new project, then the editor's Load button. English (docs/firmware-writer.png)
# and Japanese (docs/firmware-writer-ja.png). A synthetic write-control program
# stands in the data home, so the window opens without its missing-file box.
# Needs xvfb-run, xdotool and ImageMagick's import.
# Usage: bench/drivelink/writer_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data

shoot() {  # <LANG> <EIGO> <caption> <picture>
  local home="$work/$2"
  shot_home "$home" "$2" COM=sz:COM1
  # Two records of a stand-in write-control program at FFFF8000.
  printf 'S315FFFF8000000000000000000000000000000000006C\r\nS705FFFF80007C\r\n' \
    >"$home/data/KdTqWorkdesk/UspQ2Mot.mot"
  (cd "$home/projects" && LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      sleep 8
      xdotool mousemove 368 196 click 1   # the start menu: control block editor
      sleep 2
      xdotool mousemove 20 8 click 1      # File
      sleep 1
      xdotool mousemove 78 29 click 1     # New project
      sleep 2
      xdotool type --delay 50 Fan.kdpn
      xdotool key Return
      sleep 3
      xdotool mousemove 257 33 click 1    # the editor tool bar: Load
      sleep 6
      w=$(xdotool search --onlyvisible --name "$1" | head -1)
      [ -n "$w" ] || { echo "the window did not open" >&2; kill $pid; exit 1; }
      import -window "$w" "$2"
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$3" "$OLDPWD/$4")
}
shoot en_US.UTF-8 1 "Write user program" docs/firmware-writer.png
shoot ja_JP.UTF-8 0 "ユーザプログラム書込み" docs/firmware-writer-ja.png
