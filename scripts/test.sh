#!/usr/bin/env bash
# Sets everything up, builds, and runs every test (GUI tests offscreen).
# The suite is built with AddressSanitizer and UndefinedBehaviorSanitizer,
# libraries and program included, in a folder of its own (BUILD_DIR, default
# build-test): any finding fails its test. Line tables only, at the level the
# sanitizers are made for. The program itself is built by scripts/run.sh in
# build/, without them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-test}
BUILD_DIR="$BUILD_DIR" bash scripts/setup.sh -DKDTQ_SANITIZE=ON \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
cmake --build "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@"
