#!/usr/bin/env bash
# The environment colours as the user opens them in the program on a virtual
# screen: the start menu's control block editor, then Tools > Environment by
# keyboard; the dialog (its caption "Settings", "環境設定") is pictured, a
# panel is clicked (the colour dialog opens and is cancelled) and the dialog is
# closed with Return, which stores the colours. English
# (docs/settings-program.png) and Japanese (docs/settings-program-ja.png).
# Needs xvfb-run, xdotool and ImageMagick's import.
# Usage: bench/dialogs/settings_screenshot.sh [build-dir]
set -euo pipefail
source "$(dirname "$0")/../lib/shot.sh"
shot_begin "${1:-build}" KdTqWorkdesk kdtq_data

shoot() {  # <LANG> <EIGO> <picture>
  local home="$work/$2"
  shot_home "$home" "$2" COM=sz:COM1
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
      # Its caption is "Settings" (English) or "環境設定" (Japanese); xdotool
      # may not match a pattern of other than ASCII, so the names are compared.
      dialog() {
        for id in $(xdotool search --onlyvisible --name .); do
          case "$(xdotool getwindowname "$id")" in Settings|環境設定) echo "$id"; return ;; esac
        done
      }
      w=$(dialog)
      [ -n "$w" ] || { echo "the dialog did not open" >&2; xdotool search --onlyvisible --name . getwindowname %@ >&2; kill $pid; exit 1; }
      import -window "$w" "$1"
      eval $(xdotool getwindowgeometry --shell "$w")
      xdotool mousemove $((X + 40)) $((Y + 20)) click 1   # the first panel: the colour dialog
      sleep 2
      xdotool key Escape                  # cancelled
      sleep 1
      xdotool mousemove $((X + 330)) $((Y + 95)) click 1   # Close
      sleep 2
      [ -z "$(dialog)" ] || { echo "the dialog did not close" >&2; kill $pid; exit 1; }
      kill $pid' "$work/inst/bin/KdTqWorkdesk" "$OLDPWD/$3")
  grep -a "FontColor" "$home"/data/KdTqWorkdesk/Temp*/User.ini >/dev/null || {
    echo "the colours were not stored" >&2
    return 1
  }
}
shoot en_US.UTF-8 1 docs/settings-program.png
shoot ja_JP.UTF-8 0 docs/settings-program-ja.png
