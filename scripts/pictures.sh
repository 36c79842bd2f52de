#!/usr/bin/env bash
# Retakes every picture in docs/ from the program as installed, each on a
# virtual X server in English and in Japanese: runs every picture script in
# turn on one build folder (the argument or BUILD_DIR, default build; it gets
# the tests and benchmarks the scripts use). Every program the scripts use is
# built once before the first script, and the scripts then build nothing.
# Run it whenever a window changes; a script that fails is named at the end
# and the command fails; the time of each script and of the whole run is shown.
# Installs first, on Debian 12, what is missing of the build's packages and of
# what the scripts use (scripts/setup.sh with KDTQ_SETUP=pictures): Xvfb with
# xvfb-run and xauth (the virtual screens), openbox (a window manager for the
# pictures of whole windows), xdotool (keys and mouse), ImageMagick (import,
# convert and compare), Ghostscript (the printout's page), x11-utils (xprop)
# and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath -m "${1:-${BUILD_DIR:-build}}")
KDTQ_SETUP=pictures BUILD_DIR="$BUILD_DIR" bash scripts/setup.sh -DKDTQ_BUILD_TESTS=ON -DKDTQ_BUILD_BENCH=ON
source bench/lib/shot.sh
# Every run of the program in the scripts has a data home of its own.
unset KDTQ_HOME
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
targets=(
  KdTqWorkdesk kdtq_data simdrive_serve compiler_tests param_print_shot print_page_shot
  operand_screenshots compare_shot dialogs_shot env_shot monitor_screenshot mainwindow_screenshot
  glyphs_picture
)
if [ -z "${NO_BUILD:-}" ]; then
  echo "== building ${targets[*]}"
  cmake --build "$BUILD_DIR" --target "${targets[@]}" >/dev/null
fi
export NO_BUILD=1
failed=()
for s in "${scripts[@]}"; do
  echo "== $s"
  began=$SECONDS
  bash "$s" "$BUILD_DIR" || failed+=("$s")
  echo "   $((SECONDS - began)) s"
done
echo "all scripts: $SECONDS s"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "every picture retaken"
