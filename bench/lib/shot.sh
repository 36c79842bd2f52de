# The common start of the picture scripts (sourced, not run).
#
# shot_begin <build-dir> [target...]
#   BUILD_DIR: the build folder made absolute; the working folder becomes the
#   source tree; work: a scratch folder removed when the script ends, when also
#   the program, drive and screen still running (app, drive, screen) end; the
#   given targets are built (unless NO_BUILD is set or none are given) and the
#   program is installed into $work/inst; docs/ exists; KDTQ_HOME is unset, so
#   each run's data home is its XDG_DATA_HOME.
# shot_configure <build-dir>
#   Configures the folder with the tests and benchmarks the picture scripts
#   use when it is missing or lacks them (run from the source tree).
# shot_home <home> <EIGO> [registry line...]
#   A private user home for one run of the installed program: its settings
#   folder with the language switch (EIGO 1 English, 0 Japanese) and the given
#   extra registry lines, its data folder and a projects folder.
# shot_run <home> <LANG> <display>
#   Starts the installed program in that home on <display> in the background
#   (app: its process) and points DISPLAY there for xdotool.
# shot_free_screen [geometry]
#   A virtual screen (default 1280x1024x24) on the first free display, which
#   the X server picks itself (display: its name, screen: its process).
# shot_new_project <name>
#   In the program's start menu: the control block editor, File, New project,
#   the first drive kind, and <name> (a .kdpn file name) in the file dialog.
# shot_leave_write_mode
#   F1 in the circuit window's base page asks to leave write mode, Yes compiles,
#   and the notice that the project changed is closed.

# shot_pause <seconds>
#   Waits that long, times SHOT_PACE (default 1; more for a slow build, such
#   as the sanitized one, or a loaded machine).
shot_pause() {
  sleep "$(awk -v s="$1" -v p="${SHOT_PACE:-1}" 'BEGIN { print s * p }')"
}

shot_begin() {
  BUILD_DIR=$(realpath "$1")
  shift
  cd "$(dirname "${BASH_SOURCE[0]}")/../.."
  # The program's data home is the one each run gives through XDG_DATA_HOME: a
  # data home set for the caller's own runs would be shared by every run here.
  unset KDTQ_HOME
  work=$(mktemp -d)
  # A script that stops early ends the program, drive and screen it started.
  trap 'kill ${app:-} ${drive:-} ${screen:-} 2>/dev/null || true; rm -rf "$work"' EXIT
  if [ $# -gt 0 ] && [ -z "${NO_BUILD:-}" ]; then
    shot_configure "$BUILD_DIR"
    cmake --build "$BUILD_DIR" --target "$@" >/dev/null
  fi
  cmake --install "$BUILD_DIR" --prefix "$work/inst" >/dev/null
  mkdir -p docs
}

shot_configure() {
  # A folder the start command made has neither tests nor benchmarks; a
  # missing folder is configured with both.
  if [ ! -f "$1/build.ninja" ] || grep -qE '^KDTQ_BUILD_(TESTS|BENCH):BOOL=OFF$' "$1/CMakeCache.txt" 2>/dev/null; then
    BUILD_DIR="$1" bash scripts/setup.sh -DKDTQ_BUILD_TESTS=ON -DKDTQ_BUILD_BENCH=ON
  fi
}

shot_home() {
  local home=$1 eigo=$2 line
  shift 2
  mkdir -p "$home/config/HalvardOstrel" "$home/data/KdTqWorkdesk" "$home/projects"
  {
    printf '[\\]\r\nEIGO=dword:%s\r\n' "$eigo"
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$home/config/HalvardOstrel/TqSeriesWorkdesk.ini"
}

shot_run() {
  (cd "$1/projects" && exec env DISPLAY="$3" HOME="$1/projects" LANG="$2" XDG_DATA_HOME="$1/data" \
    KDTQ_CONFIG_HOME="$1/config" "$work/inst/bin/KdTqWorkdesk" >/dev/null 2>&1) &
  app=$!
  export DISPLAY=$3
}

shot_free_screen() {
  local number="$work/display.$$"
  rm -f "$number"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  screen=$!
  local i
  for ((i = 0; i < 100; ++i)); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  display=":$(tr -d '[:space:]' <"$number")"
  [ "$display" != ":" ] || { echo "no virtual screen" >&2; return 1; }
  sleep 1
}

shot_new_project() {
  xdotool mousemove 368 196 click 1     # the start menu: control block editor
  shot_pause 3
  xdotool mousemove 19 8 click 1        # File
  shot_pause 1
  xdotool mousemove 70 30 click 1       # New project
  shot_pause 2
  xdotool key Return                    # the drive kind: the first one
  shot_pause 2
  xdotool key ctrl+a
  xdotool type --delay 80 "$1"
  xdotool key Return
  shot_pause 3
}

shot_leave_write_mode() {
  xdotool key F1                        # leave write mode?
  shot_pause 2
  xdotool key y                         # Yes: the compile runs
  shot_pause 8
  xdotool key Return                    # the project has changed
  shot_pause 2
}
