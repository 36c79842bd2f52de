#!/usr/bin/env bash
# Printed pages drawn by the printing library on a picture (offscreen): the
# figure frame and header of a landscape page,
# docs/print-page.png (English) and docs/print-page-ja.png (Japanese), and the
# first circuit page of a small program, docs/print-circuit.png and -ja.png,
# and the memory map of a project, docs/print-memorymap.png and -ja.png.
# Usage: bash bench/print/screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target print_page_shot kdtq_data >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/print_page_shot" docs/print-page.png en
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/print_page_shot" docs/print-page-ja.png ja
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/print_page_shot" --circuit-page docs/print-circuit.png en
LANG=ja_JP.UTF-8 QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/print_page_shot" --circuit-page docs/print-circuit-ja.png ja
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/print_page_shot" --memory-map docs/print-memorymap.png en
LANG=ja_JP.UTF-8 QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/print_page_shot" --memory-map docs/print-memorymap-ja.png ja
