#!/usr/bin/env bash
# Pictures of the project compare window, English and Japanese
# (docs/compare.png, docs/compare-ja.png), on a virtual screen: an open project
# and a saved one that differ in the controller settings, the task INI, a
# parameter use count, circuits, a circuit text and a comment, compared with the
# installed data of the language. The main window keeps its compare command
# hidden, so the picture tool opens the window itself.
# Needs xvfb-run.
# Usage: bench/dialogs/compare_screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target compare_shot kdtq_data >/dev/null
mkdir -p docs
LANG=en_US.UTF-8 xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD_DIR/bench-bin/compare_shot" docs/compare.png en
LANG=ja_JP.UTF-8 xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD_DIR/bench-bin/compare_shot" docs/compare-ja.png ja
