#!/usr/bin/env bash
# The environment colours as the user opens them in the program on a virtual
# screen: the start menu's control block editor, then Tools > Environment by
# keyboard; the dialog is pictured, a panel is clicked (the colour dialog opens
# and is cancelled) and the dialog is closed with Return, which stores the
# colours. English (docs/settings-program.png) and Japanese
# (docs/settings-program-ja.png). Needs xvfb-run, xdotool and ImageMagick's import.
# Usage: bench/dialogs/settings_screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target KdTqWorkdesk kdtq_data >/dev/null
cmake --install "$BUILD_DIR" --prefix "$work/inst" >/dev/null
mkdir -p docs

shoot() {  # <LANG> <EIGO> <picture>
  local home="$work/$2"
  mkdir -p "$home/config/HalvardOstrel" "$home/data" "$home/projects"
  printf '[\\]\r\nEIGO=dword:%s\r\nCOM=sz:COM1\r\n' "$2" >"$home/config/HalvardOstrel/TqSeriesWorkdesk.ini"
  (cd "$home/projects" && LANG=$1 XDG_DATA_HOME="$home/data" KDTQ_CONFIG_HOME="$home/config" \
    xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
      "$0" & pid=$!
      sleep 8
      xdotool mousemove 368 196 click 1   # the start menu: control block editor
      sleep 3
      xdotool key alt+t                   # Tools
      sleep 1
      xdotool key Return                  # Environment
      sleep 3
      # Its caption is the menu text, ending in "..." in both languages (a
      # pattern of ASCII only: xdotool may not match other text).
      w=$(xdotool search --onlyvisible --name "[.][.][.]\$" | head -1)
      [ -n "$w" ] || { echo "the dialog did not open" >&2; xdotool search --onlyvisible --name . getwindowname %@ >&2; kill $pid; exit 1; }
      import -window "$w" "$1"
      eval $(xdotool getwindowgeometry --shell "$w")
      xdotool mousemove $((X + 40)) $((Y + 20)) click 1   # the first panel: the colour dialog
      sleep 2
      xdotool key Escape                  # cancelled
      sleep 1
      xdotool mousemove $((X + 330)) $((Y + 95)) click 1   # Close
      sleep 2
      xdotool search --onlyvisible --name "[.][.][.]\$" >/dev/null && { echo "the dialog did not close" >&2; kill $pid; exit 1; }
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$OLDPWD/$3")
  grep -a "FontColor" "$home"/data/KdTqWorkdesk/Temp*/User.ini >/dev/null || {
    echo "the colours were not stored" >&2
    return 1
  }
}
shoot en_US.UTF-8 1 docs/settings-program.png
shoot ja_JP.UTF-8 0 docs/settings-program-ja.png
