#!/usr/bin/env bash
# The firmware writer's pictures in docs/, taken from the installed program on a
# virtual screen as a user opens it: the start menu's control block editor, a
# new project, then the editor's Load button. English (docs/firmware-writer.png)
# and Japanese (docs/firmware-writer-ja.png). A synthetic write-control program
# stands in the data home, so the window opens without its missing-file box.
# Runs under xvfb-run -a on a screen of its own; SHOT_PACE stretches the waits
# (4 for the sanitized build of build-test on a loaded machine). Needs Xvfb,
# xvfb-run, xdotool and ImageMagick's import.
# Usage: bench/drivelink/writer_screenshot.sh [build-dir]
set -euo pipefail
if [ -z "${KDTQ_SHOT_SCREEN:-}" ]; then
  exec env KDTQ_SHOT_SCREEN=1 xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$@"
fi
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data

shoot() {  # <LANG> <EIGO> <caption> <picture>
  local home="$work/$2" w id
  shot_home "$home" "$2" COM=sz:COM1
  # Two records of a stand-in write-control program at FFFF8000.
  printf 'S315FFFF8000000000000000000000000000000000006C\r\nS705FFFF80007C\r\n' \
    >"$home/data/KdTqWorkdesk/UspQ2Mot.mot"
  shot_run "$home" "$1" "$DISPLAY"
  shot_pause 8
  shot_new_project Fan.kdpn
  xdotool mousemove 257 33 click 1      # the editor tool bar: Load
  shot_pause 6
  # The window of that title (compared here: xdotool's own match misses
  # Japanese titles under the C locale).
  w=
  for id in $(xdotool search --onlyvisible --name "" 2>/dev/null || true); do
    if [ "$(xdotool getwindowname "$id")" = "$3" ]; then w=$id; fi
  done
  if [ -z "$w" ]; then
    import -window root "${SHOT_FAILED:-$work/failed.png}"
    echo "the window did not open" >&2
    kill "$app"
    exit 1
  fi
  import -window "$w" "$4"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
shoot en_US.UTF-8 1 "Write user program" docs/firmware-writer.png
shoot ja_JP.UTF-8 0 "ユーザプログラム書込み" docs/firmware-writer-ja.png
