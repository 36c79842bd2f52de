#!/usr/bin/env bash
# The table of every circuit glyph at every size in docs/ (offscreen).
# Usage: bench/program/glyphs.sh [build-dir]
set -euo pipefail
BUILD_DIR=${1:-build}
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target glyphs_picture kdtq_data >/dev/null
mkdir -p docs
KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM=offscreen \
  "$BUILD_DIR/bench-bin/glyphs_picture" docs/glyphs.png 2>/dev/null
