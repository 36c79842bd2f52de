#!/usr/bin/env bash
# The console's pictures in docs/, taken from the installed program on a
# virtual screen as a user opens them: the start menu's console button
# (docs/console*.png), a KdTqB parameter set opened through the console's
# Open button (docs/console-set*.png), the monitor input form from the grid
# pop-up of the set's first value (docs/console-monitor*.png), the project
# kind window of a new project in the control block editor
# (docs/model-select*.png), and the model selection dialog of the console's
# New with KdTqB chosen: its ROM tab in full mode (docs/console-new*.png), its
# options tab (docs/console-new-options*.png), its ROM version menu open
# (docs/console-new-rom*.png) and the new set it makes in easy mode
# (docs/console-new-set*.png). English and Japanese. Needs xvfb-run, xdotool,
# ImageMagick's import and python3.
# A KdTqG set opened the same way gives docs/console-kdtqg*.png, a KdTqCH set
# (block 1 in control mode 0, block 2 in control mode 1) docs/console-ch-set*.png.
# Usage: bench/console/console_screenshot.sh [build-dir] [all|console|set|kdtqg|chset|kind|new]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}"
WHAT=${2:-all}

# A set of the first ROM version (Full mode, capacity code 2) whose values are
# the definition file's defaults, with names for the first P registers: a
# KdTqB set in control mode 0, or a KdTqG or KdTqCH set whose block 2 is in
# control mode 1.
sample_set() {  # <file> [kdtqg|kdtqch]
  local model=KdTqB01-A1 machine=1 cmode2=0
  [ "${2:-}" = kdtqg ] && model=KdTqG01-A1 machine=8 cmode2=1
  [ "${2:-}" = kdtqch ] && model=KdTqCH00-A1 machine=3 cmode2=1
  python3 - "$work/inst/share/KdTqWorkdesk/pfiles/${model}.cpf" "$1" "$machine" "$cmode2" <<'PY'
import csv, sys
lines = open(sys.argv[1], encoding='cp932', newline='').read().split('\r\n')
machine, cmode2 = int(sys.argv[3]), int(sys.argv[4])
bases = {0: 2, 1: 509, 2: 1019}


def values(base):
    out = []
    for n in range(500):
        f = next(csv.reader([lines[base + n]]))
        try:
            out.append(round(float(f[4]) * 10 ** int(f[5])))
        except ValueError:
            out.append(0)
    return out


out = ['[info]', 'Machine=%d' % machine, 'Apply=1', 'CMode1=0', 'CMode2=%d' % cmode2, 'Cap1=2', 'ROM=0']
for block, base in ((1, bases[0]), (2, bases[cmode2])):
    out.append('[Parameter%d]' % block)
    out += ['%d=%d' % (n, v) for n, v in enumerate(values(base))]
out.append('[P_INFO]')
out += ['0=Line speed', '1=Tension reference', '2=Dancer position']
open(sys.argv[2], 'w', encoding='cp932', newline='').write('\r\n'.join(out) + '\r\n')
PY
}

run() {  # <LANG> <EIGO> <script> <picture>
  local home="$work/$2"
  shot_home "$home" "$2" COM=sz:COM1
  [ -f "$home/projects/pump.cds" ] || sample_set "$home/projects/pump.cds"
  [ -f "$home/projects/fan.cds" ] || sample_set "$home/projects/fan.cds" kdtqg
  [ -f "$home/projects/charger.cds" ] || sample_set "$home/projects/charger.cds" kdtqch
  (cd "$home/projects" && LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c "
      \"\$0\" & pid=\$!
      sleep 8
      $3
      import -window root \"\$1\"
      kill \$pid" "$work/inst/bin/KdTqWorkdesk" "$OLDPWD/$4")
}
console='xdotool mousemove 59 196 click 1; sleep 3; xdotool mousemove 20 8 click 1; sleep 1'
# The console, its Open button, the set's name typed into the file dialog's
# name field (clicked first: a bare X server gives no window the focus).
open_set='sleep 4; xdotool mousemove 59 196 click 1; sleep 3; xdotool mousemove 413 34 click 1; sleep 3;
  xdotool type --delay 40 "$PWD/pump.cds"; xdotool key Return; sleep 4; xdotool mousemove 640 300'
open_kdtqg=${open_set/pump.cds/fan.cds}
# ... then a right click on the first value and the pop-up's one item.
monitor="$open_set"'; xdotool mousemove 730 172 click 3; sleep 1; xdotool mousemove 770 184 click 1; sleep 2'
kind='sleep 3; xdotool mousemove 368 196 click 1; sleep 4; xdotool mousemove 20 8 click 1; sleep 2; xdotool mousemove 78 29 click 1; sleep 4'
if [ "$WHAT" = all ] || [ "$WHAT" = console ]; then
  run en_US.UTF-8 1 "$console" docs/console.png
  run ja_JP.UTF-8 0 "$console" docs/console-ja.png
fi
if [ "$WHAT" = all ] || [ "$WHAT" = set ]; then
  run en_US.UTF-8 1 "$open_set" docs/console-set.png
  run ja_JP.UTF-8 0 "$open_set" docs/console-set-ja.png
  run en_US.UTF-8 1 "$monitor" docs/console-monitor.png
  run ja_JP.UTF-8 0 "$monitor" docs/console-monitor-ja.png
fi
if [ "$WHAT" = all ] || [ "$WHAT" = kdtqg ]; then
  run en_US.UTF-8 1 "$open_kdtqg" docs/console-kdtqg.png
  run ja_JP.UTF-8 0 "$open_kdtqg" docs/console-kdtqg-ja.png
fi
if [ "$WHAT" = all ] || [ "$WHAT" = chset ]; then
  run en_US.UTF-8 1 "${open_set/pump.cds/charger.cds}" docs/console-ch-set.png
  run ja_JP.UTF-8 0 "${open_set/pump.cds/charger.cds}" docs/console-ch-set-ja.png
fi
if [ "$WHAT" = all ] || [ "$WHAT" = kind ]; then
  run en_US.UTF-8 1 "$kind" docs/model-select.png
  run ja_JP.UTF-8 0 "$kind" docs/model-select-ja.png
fi
# The dialog's places differ with the language's font: KdTqB, Full mode, the
# options tab and the ROM button, the first series and group of the menu, Execute.
newset() {  # <kdtqb> <full> <options> <rom> <series> <group> <execute> <what>
  local open='sleep 4; xdotool mousemove 59 196 click 1; sleep 5; xdotool mousemove 36 8 click 1; sleep 1; xdotool mousemove 70 30 click 1; sleep 4'
  local choose="xdotool mousemove $1 click 1; sleep 1; xdotool mousemove $2 click 1; sleep 1"
  case $8 in
    set) echo "$open; xdotool mousemove $1 click 1; sleep 1; xdotool mousemove $7 click 1; sleep 5" ;;
    rom) echo "$open; $choose" ;;
    options) echo "$open; $choose; xdotool mousemove $3 click 1; sleep 1" ;;
    menu) echo "$open; $choose; xdotool mousemove $4 click 1; sleep 1; xdotool mousemove $5; sleep 1.5; xdotool mousemove $6; sleep 1.5" ;;
  esac
}
if [ "$WHAT" = all ] || [ "$WHAT" = new ]; then
  en=("480 319" "469 529" "580 571" "664 747" "690 758" "820 758" "683 785")
  ja=("475 320" "464 523" "553 565" "660 735" "686 746" "816 746" "688 772")
  for what in ${NEW_PICTURES:-rom options menu set}; do
    suffix=$([ $what = rom ] && echo "" || echo "-$what")
    suffix=${suffix/-menu/-rom}
    run en_US.UTF-8 1 "$(newset "${en[@]}" $what)" "docs/console-new$suffix.png"
    run ja_JP.UTF-8 0 "$(newset "${ja[@]}" $what)" "docs/console-new$suffix-ja.png"
  done
fi
