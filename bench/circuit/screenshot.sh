#!/usr/bin/env bash
# The pictures of the operand selection dialog (register list at its P
# registers), the function-block parameter window, the P-register list window,
# the circuit window (read, write and monitor mode, the monitor against the
# simulated drive) and the cross reference window in docs/, English and
# Japanese, offscreen (the renaming window: rename_screenshot.sh).
# Usage: bench/circuit/screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=${1:-build}
cd "$(dirname "$0")/../.."
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target operand_screenshots kdtq_data >/dev/null
mkdir -p docs
# The main window keeps inside its screen: an offscreen screen as wide as the
# pictured window (the plugin's own is 800x800) shows the circuit whole.
screen=$(mktemp)
trap 'rm -f "$screen"' EXIT
echo '{"screens": [{"name": "Picture", "x": 0, "y": 0, "width": 1404, "height": 724, "logicalDpiX": 96, "logicalDpiY": 96}]}' >"$screen"
for lang in en ja; do
  KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM="offscreen:configfile=$screen" \
    "$BUILD_DIR/bench-bin/operand_screenshots" docs $lang 2>/dev/null
done
