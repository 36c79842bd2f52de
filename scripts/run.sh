#!/usr/bin/env bash
# Sets everything up, builds, and starts the program from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
# Only what the program needs: the program, its libraries and its data (the
# tests, benchmarks and fuzz targets are built by the test command).
cmake --build "$BUILD_DIR" --target KdTqWorkdesk
# The program keeps its writable files in a data home of its own beside the
# build output, so running it never changes the generated data the tests check.
export KDTQ_HOME=${KDTQ_HOME:-$PWD/$BUILD_DIR/run-home/}
exec "$BUILD_DIR/bin/KdTqWorkdesk" "$@"
