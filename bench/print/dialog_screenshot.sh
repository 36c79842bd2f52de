#!/usr/bin/env bash
# The print dialog as the user works it in the installed program on a virtual
# screen: the start menu's control block editor, File > New project (the first
# drive kind, saved as Conveyor.kdpn), the editor's print button; circuits on,
# the figure frame with a title and a drawing number typed in, the dialog
# pictured (docs/print-dialog.png, docs/print-dialog-ja.png); then Printer
# (Qt's print dialog, accepted as it comes: a PDF file when the machine has no
# printer) and Go, and the printout is checked for its pages; its first page is
# rendered with Ghostscript (docs/print-pdf-page.png, -ja.png). The new project's
# programs hold no circuits, so the script stores some in them before the
# print button (print_page_shot --circuits).
# SHOT_PACE stretches the waits (4 for the sanitized build of build-test on a
# loaded machine). Needs xvfb-run, xdotool, ImageMagick's import and Ghostscript.
# Usage: bench/print/dialog_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data print_page_shot

shoot() {  # <LANG> <EIGO> <picture> <page picture>
  local home="$work/$2"
  shot_home "$home" "$2" COM=sz:COM1
  (cd "$home/projects" && HOME="$home/projects" LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    SHOT="$BUILD_DIR/bench-bin/print_page_shot" SHOT_PACE="${SHOT_PACE:-1}" xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      pace() { sleep "$(awk -v s="$1" -v p="${SHOT_PACE:-1}" "BEGIN { print s * p }")"; }
      "$0" & pid=$!
      pace 8
      xdotool mousemove 368 196 click 1   # the start menu: control block editor
      pace 3
      xdotool key alt+f                   # File
      pace 1
      xdotool key Return                  # New project
      pace 3
      xdotool key Return                  # the first drive kind: Execute
      pace 3
      xdotool type --delay 50 Conveyor.kdpn
      xdotool key Return
      pace 4
      wd=$(ls -d "$XDG_DATA_HOME"/KdTqWorkdesk/Temp/)
      "$SHOT" --circuits "$wd" CONVEYOR_H 12
      "$SHOT" --circuits "$wd" CONVEYOR_L 5
      xdotool mousemove 232 33 click 1    # the editor tool bar: print
      pace 3
      # The dialog: the shown window of its size (its caption is not ASCII in
      # Japanese, which xdotool may not match).
      w=""
      for c in $(xdotool search --onlyvisible --name "."); do
        eval $(xdotool getwindowgeometry --shell "$c")
        if [ "$WIDTH" = 788 ] && [ "$HEIGHT" = 372 ]; then w=$c; break; fi
      done
      [ -n "$w" ] || { echo "the print dialog did not open" >&2; kill $pid; exit 1; }
      xdotool mousemove $((X + 103)) $((Y + 29)) click 1     # circuits: On
      pace 1
      xdotool mousemove $((X + 200)) $((Y + 218)) click 1    # figure frame
      pace 1
      xdotool key Down Return                                # ... with frame
      pace 1
      xdotool mousemove $((X + 180)) $((Y + 294)) click 1    # title
      xdotool type --delay 30 "Main line A"
      xdotool mousemove $((X + 180)) $((Y + 317)) click 1    # drawing number
      xdotool type --delay 30 "D-12"
      pace 1
      import -window "$w" "$1"
      xdotool mousemove $((X + 743)) $((Y + 313)) click 1    # Printer
      pace 3
      import -window root "$2/printer.png"
      xdotool key Return                                     # as it comes
      pace 2
      xdotool mousemove $((X + 583)) $((Y + 313)) click 1    # Go
      pace 6
      import -window root "$2/after.png"
      xdotool mousemove $((X + 663)) $((Y + 313)) click 1    # Close
      pace 2
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$OLDPWD/$3" "$home")
  # Landscape with the frame: a page per circuit (12 + 5), in the PDF file Qt's
  # print dialog offered.
  local pages
  pages=$(python3 -c 'import re,sys; print(len(re.findall(rb"/Type\s*/Page(?!s)", open(sys.argv[1],"rb").read())))' \
    "$home/projects/print.pdf")
  [ "$pages" = 17 ] || { echo "the printout has $pages pages, not 17" >&2; return 1; }
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -dFirstPage=1 -dLastPage=1 -sOutputFile="$4" \
    "$home/projects/print.pdf"
}
shoot en_US.UTF-8 1 docs/print-dialog.png docs/print-pdf-page.png
shoot ja_JP.UTF-8 0 docs/print-dialog-ja.png docs/print-pdf-page-ja.png
