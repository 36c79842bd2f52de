#!/bin/sh
# Builds and runs the project open benchmark (50 to 800 programs, with the ratio
# to 50), the save benchmark (100 programs) and the save beside the open (100,
# 400 and 800 programs, with their ratio); prints the times.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
ninja -C "$build" -j3 project_bench
QT_QPA_PLATFORM=offscreen "$build/bench-bin/project_bench" "$@"
