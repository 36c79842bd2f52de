#!/bin/sh
# Builds and runs the project open benchmark (50 to 800 programs, with the ratio
# to 50) and the save benchmark (100 programs); prints the times.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
ninja -C "$build" -j3 project_bench
QT_QPA_PLATFORM=offscreen "$build/bench-bin/project_bench" "$@"
