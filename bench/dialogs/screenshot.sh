#!/usr/bin/env bash
# The shared dialogs as the user sees them (offscreen, English and Japanese):
# docs/dialogs.png and docs/dialogs-ja.png.
# Usage: bench/dialogs/screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
cmake --build "$BUILD_DIR" --target dialogs_shot >/dev/null
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/dialogs_shot" en docs/dialogs.png
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/dialogs_shot" ja docs/dialogs-ja.png
