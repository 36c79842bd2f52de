#!/usr/bin/env bash
# Retakes every picture in docs/ from the program as installed, each on a
# virtual X server in English and in Japanese: runs every picture script in
# turn on one build folder (the argument or BUILD_DIR, default build; it gets
# the tests and benchmarks the scripts use). Run it whenever a window changes;
# a script that fails is named at the end and the command fails.
# Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath -m "${1:-${BUILD_DIR:-build}}")
source bench/lib/shot.sh
shot_configure "$BUILD_DIR"
scripts=(
  bench/program/screenshot.sh
  bench/program/window_screenshot.sh
  bench/program/monitor_screenshot.sh
  bench/program/storage_editor_screenshot.sh
  bench/program/glyphs.sh
  bench/circuit/screenshot.sh
  bench/circuit/blocks_screenshot.sh
  bench/circuit/range_screenshot.sh
  bench/circuit/rename_screenshot.sh
  bench/circuit/trend_screenshot.sh
  bench/compiler/compile_memo_screenshot.sh
  bench/compiler/readback_screenshot.sh
  bench/compiler/readback_gaps_screenshot.sh
  bench/console/console_screenshot.sh
  bench/console/compare_screenshot.sh
  bench/console/oneshot_screenshot.sh
  bench/console/paramprint_screenshot.sh
  bench/console/transfer_screenshot.sh
  bench/convert/convert_screenshot.sh
  bench/dialogs/screenshot.sh
  bench/dialogs/compare_screenshot.sh
  bench/dialogs/menu_screenshot.sh
  bench/dialogs/settings_screenshot.sh
  bench/drivelink/screenshot.sh
  bench/drivelink/writer_screenshot.sh
  bench/monitor/trend_screenshot.sh
  bench/print/screenshot.sh
  bench/print/dialog_screenshot.sh
)
failed=()
for s in "${scripts[@]}"; do
  echo "== $s"
  bash "$s" "$BUILD_DIR" || failed+=("$s")
done
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "every picture retaken"
