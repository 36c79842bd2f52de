#!/usr/bin/env bash
# Pictures of the file comparison in docs/, taken from the installed program
# on a virtual screen as a user works: the start menu's console button, File >
# File compare, the reference file and two others chosen through the file
# dialog (docs/compare-dialog*.png), Run, the finishing box and Close: the
# console in compare view (docs/console-compare*.png). English and Japanese.
# The three set files are written as the console saves them, from the
# installed KdTqB definitions: the reference (ROM 01-A1), a later ROM version
# with some settings changed, and the same drive at a large capacity.
# Needs xvfb-run, xdotool, ImageMagick's import and python3.
# Usage: bench/console/compare_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}"

# <share> <folder> <three names>: the set files.
write_sets() {
  python3 - "$@" <<'PY'
import os, sys
share, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:6]

def defaults(rom, mode):
    path = os.path.join(share, 'pfiles', 'KdTqB' + rom + '.cpf')
    lines = open(path, 'rb').read().decode('cp932').split('\r\n')
    base = {0: 2, 1: 509, 2: 1019}[mode]
    out = []
    for n in range(500):
        f = lines[base + n].split(',')
        try:
            out.append(int(f[4].replace('.', '', 1)))
        except (IndexError, ValueError):
            out.append(0)
    return out

def write(name, rom, rom_pos, cap, changes1, changes2):
    b1, b2 = defaults(rom, 0), defaults(rom, 2)
    for k, v in changes1.items():
        b1[k] = v
    for k, v in changes2.items():
        b2[k] = v
    out = ['[info]', 'Machine=1', 'Apply=1', 'CMode1=0', 'CMode2=2', 'Cap1=%d' % cap, 'ROM=%d' % rom_pos, '']
    for title, block in (('Parameter1', b1), ('Parameter2', b2)):
        out += ['[' + title + ']'] + ['%d=%d' % (n, v) for n, v in enumerate(block)] + ['']
    for title, value in (('PAreaDot', 0), ('PAreaDrive', 1), ('PAreaUnit', 0), ('PAreaKeta', 5)):
        out += ['[' + title + ']'] + ['%d=%d' % (k, value) for k in range(100)] + ['']
    out += ['[P_INFO]'] + ['%d=' % k for k in range(100)] + ['']
    with open(os.path.join(folder, name), 'wb') as f:
        f.write('\r\n'.join(out).encode('cp932'))

motor = {12: 37, 14: 152}
write(names[0], '01-A1', 0, 4, motor, motor)
write(names[1], '41-B1', 3, 4, {**motor, 2: 5000, 10: 5000, 11: 100}, {**motor, 11: 120})
write(names[2], '01-A1', 0, 22, {**motor, 341: 22, 151: 120}, {**motor, 341: 22})
PY
}

# <LANG> <EIGO> <suffix> <three set names> <File menu x> <File compare y> <first "..." y> <"..." step> <Run y>
# (the places differ with the language's fonts)
run() {
  local home="$work/$2"
  shot_home "$home" "$2" COM=sz:COM1
  write_sets "$work/inst/share/KdTqWorkdesk" "$home/projects" "$4" "$5" "$6"
  (cd "$home/projects" && LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      sleep 8
      xdotool mousemove 59 196 click 1; sleep 3          # the start menu console button
      xdotool mousemove $6 8 click 1; sleep 1             # File
      xdotool mousemove 93 $7 click 1; sleep 2            # File compare
      y=$8
      for name in "$3" "$4" "$5"; do                     # File1 .. File3: "..." and the name
        xdotool mousemove 851 $y click 1; sleep 3
        xdotool type --delay 30 "$PWD/$name"; sleep 1
        xdotool key Return; sleep 2
        y=$((y + $9))
      done
      import -window root "$1"
      xdotool mousemove 752 ${10} click 1; sleep 4        # Run
      xdotool key Return; sleep 1                         # the finishing box
      xdotool mousemove 838 ${10} click 1; sleep 2        # Close
      import -window root "$2"
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$OLDPWD/docs/compare-dialog$3.png" \
      "$OLDPWD/docs/console-compare$3.png" "$4" "$5" "$6" "$7" "$8" "$9" "${10}" "${11}")
}
run en_US.UTF-8 1 "" line1-reference.cds line1-new-rom.cds line1-large.cds 36 141 320 71 579
run ja_JP.UTF-8 0 -ja line1-reference.cds line1-new-rom.cds line1-large.cds 50 135 322 69 574
