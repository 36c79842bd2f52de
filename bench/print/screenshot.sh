#!/usr/bin/env bash
# A printed page drawn by the printing library on a picture (offscreen):
# docs/print-page.png (English) and docs/print-page-ja.png (Japanese).
# Usage: bash bench/print/screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
cmake --build "$BUILD_DIR" --target print_page_shot kdtq_data >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/print_page_shot" docs/print-page.png en
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/print_page_shot" docs/print-page-ja.png ja
