#!/usr/bin/env bash
# Start-up time of the program to its shown main window (offscreen), measured
# in-process over repeated starts. Usage: bench/program/startup.sh [build-dir]
set -euo pipefail
BUILD_DIR=${1:-build}
cmake --build "$BUILD_DIR" --target startup_bench kdtq_data >/dev/null
KDTQ_BUILT_DATA="$BUILD_DIR/bin/" QT_QPA_PLATFORM=offscreen \
  "$BUILD_DIR/bench-bin/startup_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null
