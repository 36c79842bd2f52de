#!/usr/bin/env bash
# The function-block pictures in docs/, taken from the installed program on a
# virtual screen as a user draws a circuit of blocks: the start menu opens the
# control block editor, File, New makes the project ポンプ試験 (an inverter),
# its low-speed program opens from the tree in write mode, and four lines are
# drawn by keyboard and mouse, each a load, a block and a store: DIF from the
# Function tool bar (its window refusing an integer register and a relay
# first), LIMT, PID1 and RMP1 from the popup's in-line block menu,
# their arguments typed into their parameter windows. Leaving write mode
# compiles the project; a double click on PID1 in read mode shows its
# arguments read-only. Then the simulated drive (sim-bin/simdrive_serve,
# holding the stamp of that compile) answers on a pseudo-terminal named as the
# program's serial port, Ctrl+M puts the circuit window into monitor mode and a
# double click on PID1 shows its arguments' values as the drive holds them.
#   docs/block-window-refusal.png DIF's window refusing two arguments
#   docs/block-window-write.png   the PID1 window filled in write mode
#   docs/blocks-circuit.png       the circuit after the compile
#   docs/block-window-read.png    the same window opened in read mode
#   docs/block-window-monitor.png the same window in monitor mode, live values
#   docs/popup-menu.png           the editor popup, its in-line block menu open
# and the same six with -ja in Japanese.
# Needs Xvfb, xdotool and ImageMagick.
# Usage: bench/circuit/blocks_screenshot.sh [build-dir]
# SHOT_LANGS ("en ja") the languages taken; SHOT_FAILED a picture of the
# screen when a window does not come, SHOT_PAUSE seconds to wait then (to look
# at it); SHOT_START_WAIT seconds the program takes to show its start menu
# (10; more for a build with sanitizers); SHOT_PACE stretches every other
# wait (3 or 4 for the sanitized build on a loaded machine). Each language has a virtual screen
# of its own on a free display.
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data simdrive_serve

# Where a grid cell of the circuit window (opened as the program's first
# window) lies on the screen: slot s, line l (both 1-based). The Japanese
# project tree is wider (left), and its popup's lines are shorter (popup_line).
left=265 popup_line=22
cell_x() { echo $((left + 80 * ($1 - 1))); }
cell_y() { echo $((247 + 60 * ($1 - 1))); }

# The geometry of the visible top-level window whose title matches $1.
window_at() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" | tail -1 || true)
  if [ -z "$id" ]; then
    import -window root "${SHOT_FAILED:-$work/failed.png}"
    echo "no window titled $1" >&2
    [ -z "${SHOT_PAUSE:-}" ] || sleep "$SHOT_PAUSE"
    return 1
  fi
  eval "$(xdotool getwindowgeometry --shell "$id")"
}

# Types the arguments into the open parameter window titled $1, from its
# first box at (dx, dy) in the window on, one box after the other.
fill_block() {
  local title=$1 dx=$2 dy=$3 X Y WIDTH HEIGHT WINDOW SCREEN
  shift 3
  window_at "$title"
  xdotool mousemove $((X + dx)) $((Y + dy)) click 1
  local first=1 v
  for v in "$@"; do
    [ $first = 1 ] || xdotool key Tab
    first=0
    xdotool key ctrl+a
    xdotool type --delay 40 "$v"
  done
  shot_pause 0.5
}

# OK of the open parameter window titled $1.
block_ok() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  window_at "$1"
  xdotool mousemove $((X + WIDTH - 130)) $((Y + HEIGHT - 26)) click 1
  shot_pause 1.5
}

# Cancel of the open parameter window titled $1.
block_cancel() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  window_at "$1"
  xdotool mousemove $((X + WIDTH - 50)) $((Y + HEIGHT - 26)) click 1
  shot_pause 1.5
}

# The refusal of the open DIF window into $1 (it stands over the window), then
# closed (Enter): the smallest window titled with the program's name.
refusal() {
  local X Y WIDTH HEIGHT WINDOW SCREEN id box= least=
  for id in $(xdotool search --onlyvisible --name KdTq); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ -z "$box" ] || ((WIDTH * HEIGHT < least)); then box=$id least=$((WIDTH * HEIGHT)); fi
  done
  eval "$(xdotool getwindowgeometry --shell "$box")"
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
  xdotool key Return
  shot_pause 1
}

# The number of visible top-level windows.
windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }

# Element key $3 of the load page (F4) in slot $2 of line $1 and its operand
# $4 typed in place; when the register list opens for the operand, it is
# closed first.
register_element() {
  xdotool mousemove "$(cell_x "$2")" "$(cell_y "$1")" click 1
  shot_pause 0.3
  local before
  before=$(windows)
  xdotool key F4 "$3"
  shot_pause 1.5
  if [ "$(windows)" -gt "$before" ]; then
    xdotool key Escape
    shot_pause 0.5
  fi
  xdotool type --delay 40 "$4"
  xdotool key Return
  shot_pause 0.5
  xdotool key F1                        # back to the base page
}
load() { register_element "$1" 1 F2 "$2"; }
store() { register_element "$1" 3 F3 "$2"; }

# The block at position $2 of the popup's in-line block menu, in slot 2 of
# line $1: the popup opens under the mouse, its last entry (the in-line block
# menu) is pointed at and opened, and the block is chosen by the arrow keys.
from_popup() {
  local x y i
  x=$(cell_x 2)
  y=$(cell_y "$1")
  xdotool mousemove "$x" "$y" click 1
  shot_pause 0.5
  xdotool click 3
  shot_pause 1
  xdotool mousemove $((x + 95)) $((y + 10 + 12 * popup_line + 6))
  shot_pause 1
  xdotool key Right
  shot_pause 0.5
  for ((i = 0; i <= $2; ++i)); do xdotool key Down; done
  xdotool key Return
  shot_pause 2
}

blocks() {
  local out=$1 X Y WIDTH HEIGHT WINDOW SCREEN
  shot_new_project 'ポンプ試験.kdpn'    # an inverter
  xdotool mousemove 12 143 click 1      # the project's node opens
  shot_pause 1
  xdotool mousemove 125 295 click --repeat 2 --delay 80 1   # ポンプ試験_L: write mode
  shot_pause 4

  # The editor popup with its in-line block menu open, over the empty circuit.
  xdotool mousemove "$(cell_x 3)" "$(cell_y 2)" click 3
  shot_pause 1
  xdotool mousemove $(($(cell_x 3) + 95)) $(($(cell_y 2) + 10 + 12 * popup_line + 6))
  shot_pause 1.5
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop 1052x884+190+140 +repage "docs/popup-menu$out.png"
  xdotool key Escape Escape
  shot_pause 0.5

  # DIF from the Function tool bar: an integer register and a relay for its
  # real arguments first, refused with what each takes; then real registers.
  load 1 gr0000
  xdotool mousemove "$(cell_x 2)" "$(cell_y 1)" click 1
  shot_pause 0.3
  xdotool mousemove 23 95 click 1
  shot_pause 2
  fill_block DIF 149 26 mi0000 MR0010
  block_ok DIF
  refusal "docs/block-window-refusal$out.png"
  fill_block DIF 149 26 gr0002 gr0003
  block_ok DIF
  store 1 gr0001

  # LIMT, the 13th entry of the in-line block menu.
  load 2 gr0004
  from_popup 2 12
  fill_block LIMT 214 20 gr0005 gr0006 gr0007 gr0008
  block_ok LIMT
  store 2 gr0009

  # PID1, the 20th entry.
  load 3 g00000
  from_popup 3 19
  fill_block PID1 33 34 g00002 g00003 p00001 p00002 p00003 p00004 g00004 g00005 MR0010 MR0011
  window_at PID1
  shot_pause 0.5
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "docs/block-window-write$out.png"
  block_ok PID1
  store 3 g00001

  # RMP1, the 21st entry.
  load 4 g00006
  from_popup 4 20
  fill_block RMP1 33 34 g00007 p00005 p00006 g00008 MR0012 MR0013
  block_ok RMP1
  store 4 g00009

  shot_leave_write_mode
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop 1280x1000+0+0 +repage "docs/blocks-circuit$out.png"

  # Read mode: a double click on PID1 shows its arguments read-only.
  xdotool mousemove "$(cell_x 2)" "$(cell_y 3)" click --repeat 2 --delay 80 1
  shot_pause 2
  window_at PID1
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "docs/block-window-read$out.png"
  block_cancel PID1

  # Monitor mode against the simulated drive: the drive holds the program
  # just compiled (its stamp), so the mode starts without a question.
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/sim-bin/simdrive_serve" 19200 >"$home/drive.log" &
  drive=$!
  shot_pause 2
  xdotool mousemove "$(cell_x 5)" "$(cell_y 6)" click 1
  xdotool key ctrl+m
  shot_pause 4
  xdotool mousemove "$(cell_x 2)" "$(cell_y 3)" click --repeat 2 --delay 80 1
  shot_pause 4
  window_at PID1
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "docs/block-window-monitor$out.png"
  kill "$app" "$drive" "$screen" 2>/dev/null || true
  wait "$app" "$drive" 2>/dev/null || true
}

for lang in ${SHOT_LANGS:-en ja}; do
  if [ $lang = en ]; then
    eigo=1 locale=en_US.UTF-8 out= left=265 popup_line=22
  else
    eigo=0 locale=ja_JP.UTF-8 out=-ja left=273 popup_line=21
  fi
  home="$work/$lang"
  shot_home "$home" $eigo
  # A screen of its own: the script types into whatever runs on it.
  shot_free_screen
  kill -0 $screen
  shot_run "$home" $locale $display
  sleep "${SHOT_START_WAIT:-10}"
  blocks "$out"
done
