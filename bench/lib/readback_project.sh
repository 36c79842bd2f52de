# The project of the round trip test, read back from a simulated drive by the
# installed program as a user does it (sourced after shot.sh, not run).
#
# readback_image
#   Compiles the round trip test's two-program project and keeps its image in
#   $work/ReadBack.mot.
# readback_start <LANG> <EIGO>
#   A 1280x900 virtual screen on the first free display (shot_free_screen;
#   screen: its process), then readback_read of that image there; the box at
#   the read's end (the operand comments did not come back) is closed.
# readback_read <LANG> <EIGO> <display> <image>
#   A private home ($work/<EIGO>), a simulated drive serving <image> at 19200
#   baud in the home's settings (drive: its process) and the installed program
#   on the screen of <display> (shot_run); then as the user: the start menu
#   opens the control block editor, its read-back button the read-back window;
#   Read, the new project's name Pump.kdpn in the file dialog, the read runs
#   and the new project opens (its drive model asked and answered with the
#   first kind). The read-back window is still open, its end box over it.
# readback_open_fast_program
#   Closes the read-back window and opens the high-speed program Pump_H from
#   the project tree.
# readback_shot <picture> <crop> [<picture> <crop>...]
#   The screen's picture cut to each <crop> (WxH+X+Y) into its <picture>; the
#   program, the drive and the screen end.

readback_image() {
  KDTQ_GOLDEN_OUT="$work" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests-bin/compiler_tests" \
    --gtest_filter='RoundTrip.*' >/dev/null
}

readback_start() {
  shot_free_screen 1280x900x24
  readback_read "$1" "$2" "$display" "$work/ReadBack.mot"
  xdotool key Return                    # the end box: the code carries no operand comments
  shot_pause 2
}

readback_read() {
  local home="$work/$2"
  shot_home "$home" "$2"
  KDTQ_CONFIG_HOME="$home/config" "$BUILD_DIR/sim-bin/simdrive_serve" 19200 "$4" >/dev/null &
  drive=$!
  shot_pause 1
  shot_run "$home" "$1" "$3"
  shot_pause 10
  xdotool mousemove 368 196 click 1     # the start menu: control block editor
  shot_pause 3
  xdotool mousemove 282 33 click 1      # the editor tool bar: read back
  shot_pause 3
  xdotool mousemove 743 654 click 1     # Read
  shot_pause 4
  xdotool type --delay 50 Pump.kdpn     # the new project in the file dialog
  xdotool key Return
  shot_pause 25
  xdotool key Return                    # the project asks for its drive model
  shot_pause 2
  xdotool key Return                    # ... Execute: the first kind
  shot_pause 3
}

readback_open_fast_program() {
  xdotool key Escape                    # the read-back window closes
  shot_pause 2
  xdotool mousemove 111 241 click --repeat 2 --delay 80 1   # Pump_H from the tree
  shot_pause 4
}

readback_shot() {
  import -window root "$work/screen.png"
  while [ $# -ge 2 ]; do
    convert "$work/screen.png" -crop "$2" +repage "$1"
    shift 2
  done
  kill "$app" "$drive" "$screen" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}
