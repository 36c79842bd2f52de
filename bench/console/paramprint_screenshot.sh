#!/usr/bin/env bash
# Pictures of the console's parameter printing in docs/. From the installed
# program on a virtual screen, as a user prints: the start menu's console
# button, a KdTqB set opened through the console's Open button, the console
# print button, the cover texts typed, Fund, A and P ticked
# (docs/param-print-dialog*.png), Print, and in Qt's print dialog a PDF file
# (portrait in English, landscape through its page properties in Japanese);
# the script checks the PDF's page count (cover and four, or six, table pages
# a block). Then a cover and a table page drawn on pictures by the same page
# code (docs/param-print-cover*.png, docs/param-print-table*.png).
# Needs xvfb-run, xdotool, ImageMagick's import and python3.
# Usage: bench/console/paramprint_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk param_print_shot kdtq_data

# A KdTqB set (first ROM version, Full mode) holding the definition file's defaults.
sample_set() {  # <file>
  python3 bench/console/sampleset.py "$work/inst/share/KdTqWorkdesk/pfiles/KdTqB01-A1.cpf" "$1"
}

pages() {  # <pdf>: its page objects
  python3 -c 'import re, sys; print(len(re.findall(rb"/Type\s*/Page(?!s)", open(sys.argv[1], "rb").read())))' "$1"
}

# <LANG> <EIGO> <suffix> <title> <author> <memo 1> <memo 2> <field y: title date QC memo>
# <area boxes "x y" x3> <Print y> <print dialog: file y, Print x y> <landscape: "" or "Properties x y;Landscape x y;OK x y">
run() {
  local home="$work/$2"
  shot_home "$home" "$2" COM=sz:COM1
  sample_set "$home/projects/pump.cds"
  (cd "$home/projects" && LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      export LC_ALL=C.UTF-8                                           # xdotool types any text
      sleep 12
      xdotool mousemove 59 196 click 1; sleep 5                       # the console
      xdotool mousemove 413 34 click 1; sleep 5                       # Open
      xdotool type --delay 40 "$PWD/pump.cds"; xdotool key Return; sleep 6
      xdotool mousemove 339 34 click 1; sleep 4                       # the console print button
      read -r yt yd yq ym <<<"$6"
      xdotool mousemove 590 $yt click 1; xdotool type --delay 40 "$2"
      xdotool mousemove 485 $yd click 1; xdotool type --delay 40 "2026/12/14"
      xdotool mousemove 695 $yd click 1; xdotool type --delay 40 "$3"
      xdotool mousemove 590 $yq click 1; xdotool type --delay 40 "QC-2026-118"
      xdotool mousemove 540 $ym click 1; xdotool type --delay 40 "$4"; xdotool key Return
      xdotool type --delay 40 "$5"
      for p in $7 $8 $9; do xdotool mousemove ${p/,/ } click 1; done
      sleep 1
      import -window root "$1"
      xdotool mousemove 866 ${10} click 1; sleep 4                    # Print: Qt asks for the file
      read -r yf px py <<<"${11}"
      xdotool mousemove 650 $yf click --repeat 3 1; xdotool key ctrl+a
      xdotool type --delay 20 "$PWD/params.pdf"
      if [ -n "${12}" ]; then                                         # landscape
        IFS=";" read -r a b c <<<"${12}"
        xdotool mousemove ${a/,/ } click 1; sleep 2
        xdotool mousemove ${b/,/ } click 1; sleep 1
        xdotool mousemove ${c/,/ } click 1; sleep 1
      fi
      xdotool mousemove $px $py click 1; sleep 8
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$OLDPWD/docs/param-print-dialog$3.png" \
      "$4" "$5" "$6" "$7" "$8" "$9" "${10}" "${11}" "${12}" "${13}" "${14}")
  echo "$home/projects/params.pdf: $(pages "$home/projects/params.pdf") pages"
}
run en_US.UTF-8 1 "" "Line 3 conveyor M12" "K. Mori" "Settings after commissioning." \
  "Acceleration time raised to 5.0 s." "148 179 210 500" 800,179 800,208 864,353 641 "398 648 438" ""
run ja_JP.UTF-8 0 -ja "3号ライン コンベア M12" "森 健一" "試運転後の設定値。" "加速時間を5.0秒に変更。" \
  "180 208 236 500" 800,206 800,231 871,356 613 "396 669 436" "749,329;430,267;688,601"

QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/param_print_shot" docs/param-print-cover.png docs/param-print-table.png en
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/param_print_shot" docs/param-print-cover-ja.png docs/param-print-table-ja.png ja
