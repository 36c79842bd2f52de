#!/usr/bin/env bash
# The communication settings window's pictures in docs/, taken from the installed
# program on a virtual screen as a user opens it (the start menu's Communication
# button), in English (docs/comm-settings.png) and Japanese
# (docs/comm-settings-ja.png). Needs xvfb-run, xdotool, xprop and ImageMagick's
# import.
# Usage: bench/drivelink/screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data

shoot() {  # <LANG> <EIGO> <picture>
  shot_home "$work/$2" "$2" COM=sz:COM1
  LANG=$1 XDG_DATA_HOME="$work/$2/data" KDTQ_CONFIG_HOME="$work/$2/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      # The visible window whose title matches the pattern whole (xprop reads
      # the title as UTF-8; xdotool cannot match a Japanese one here).
      titled() { for t in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        LC_ALL=C.UTF-8 xprop -id "$t" _NET_WM_NAME 2>/dev/null | grep -qE "= \"($1)\"$" && { echo "$t"; return; }
      done; }
      # The main window, then a moment for its start menu.
      for _ in $(seq 60); do [ -n "$(titled "KdTq .*")" ] && break; sleep 0.5; done
      sleep 5
      # The start menu (top left of the main window): its Communication button.
      xdotool mousemove 368 331 click 1
      w=
      for _ in $(seq 20); do
        sleep 0.5
        w=$(titled "Communication|通信設定") && [ -n "$w" ] && break
      done
      [ -n "$w" ] || { echo "the window did not open" >&2; kill $pid; exit 1; }
      import -window "$w" "$1"
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$3"
}
shoot en_US.UTF-8 1 docs/comm-settings.png
shoot ja_JP.UTF-8 0 docs/comm-settings-ja.png
