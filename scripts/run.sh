#!/usr/bin/env bash
# Builds the program and starts it from the build folder (BUILD_DIR, default
# build). The first run installs what is missing and configures the folder;
# later runs go straight to the build, which does nothing when nothing changed
# (a changed CMakeLists.txt makes the build configure again by itself).
# Arguments are handed to the program. KDTQ_RUN_TARGETS names more targets to
# build; KDTQ_BUILD_ONLY=1 builds without starting the program.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# A folder is configured once: a later run only builds, and the build itself
# configures again when a CMakeLists.txt changed. A folder made for this
# source tree is used with whatever options it was made with (a folder the test
# command or the picture scripts configured has the tests and benchmarks too).
configured() {
  [ -f "$BUILD_DIR/build.ninja" ] && grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$BUILD_DIR/CMakeCache.txt" 2>/dev/null
}
# A new folder gets only what the program needs: the program, its libraries,
# its data and the simulated drive (scripts/simdrive.sh); the tests,
# benchmarks and fuzz targets, with the frameworks they need, are the test
# command's.
if ! configured; then
  KDTQ_SETUP=program bash scripts/setup.sh -DKDTQ_BUILD_TESTS=OFF -DKDTQ_BUILD_BENCH=OFF -DKDTQ_BUILD_FUZZ_CHECK=OFF
fi
cmake --build "$BUILD_DIR" --target KdTqWorkdesk ${KDTQ_RUN_TARGETS:-}
# The program keeps its writable files in a data home of its own beside the
# build output, so running it never changes the generated data beside it.
export KDTQ_HOME=${KDTQ_HOME:-$PWD/$BUILD_DIR/run-home/}
[ -n "${KDTQ_BUILD_ONLY:-}" ] && exit 0
exec "$BUILD_DIR/bin/KdTqWorkdesk" "$@"
