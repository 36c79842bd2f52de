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
for lang in en ja; do
  KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM=offscreen \
    "$BUILD_DIR/bench-bin/operand_screenshots" docs $lang 2>/dev/null
done
