#!/usr/bin/env bash
# The conversion window's pictures in docs/, taken from the installed program
# on a virtual screen as a user works it: the start menu's conversion button,
# Browse, a sample old parameter file typed into the file dialog, Exec, Yes to
# the question about example data, and the window with its log
# (docs/convert.png, docs/convert-ja.png). Needs xvfb-run, xdotool, xprop and
# ImageMagick's import.
# Usage: bench/convert/convert_screenshot.sh [build-dir] [seconds to start]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}"
START=${2:-12}

# Inside the virtual screen: <picture> <old file>.
steps='
  "$0" & pid=$!
  # The visible window whose title matches the pattern whole (xprop reads
  # the title as UTF-8; xdotool cannot match a Japanese one here).
  titled() { for t in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    LC_ALL=C.UTF-8 xprop -id "$t" _NET_WM_NAME 2>/dev/null | grep -qE "= \"($1)\"$" && { echo "$t"; return; }
  done; }
  sleep '"$START"'
  xdotool mousemove 368 467 click 1
  sleep 3
  w=$(titled "ConsoleDataConvert|コンソールデータ変換")
  [ -n "$w" ] || { echo "the conversion window did not open" >&2; kill $pid; exit 1; }
  xdotool mousemove --window "$w" 503 83 click 1
  sleep 3
  xdotool type --delay 20 "$2"
  xdotool key Return
  sleep 2
  xdotool mousemove --window "$w" 409 531 click 1
  sleep 3
  # The sample is example data: the conversion asks before it writes the set.
  xdotool key y
  sleep 3
  import -window root "$1"
  kill $pid'

run() {  # <LANG> <EIGO> <picture>
  local home="$work/$2"
  shot_home "$home" "$2" COM=sz:COM1
  cp "$work/inst/share/KdTqWorkdesk/Convert/Samples/LkSample_kind0.csl" "$home/projects/site.csl"
  (cd "$home/projects" && LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c "$steps" \
      "$work/inst/bin/KdTqWorkdesk" "$OLDPWD/$3" "$home/projects/site.csl")
  # The result must be there: the set beside the old file.
  test -f "$home/projects/site.cds"
}
run en_US.UTF-8 1 docs/convert.png
run ja_JP.UTF-8 0 docs/convert-ja.png
