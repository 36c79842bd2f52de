#!/usr/bin/env bash
# The ThreadSanitizer check of the monitor's acquisition: builds the monitor
# tests and the libraries they use with -DKDTQ_SANITIZE=thread in build-tsan/
# (only that target: the rest of the project is not needed) and runs every
# test that starts an acquisition worker or samples on another thread: the
# storage set-up and capture, the trend worker and sampling, the trend in the
# window (Stop, close while sampling) and the redraw a worker asks for. Any
# report fails the run. Qt and the system libraries are not instrumented: the
# memory calls made from inside them are not judged; there are no suppressions.
# Usage: bash scripts/tsan.sh [gtest filter]
set -euo pipefail
cd "$(dirname "$0")/.."
TSAN_DIR=${TSAN_BUILD_DIR:-build-tsan}
FILTER=${1:-'Storage*:Trend*:GraphDraw.RedrawAskedByAWorkerRunsOnTheGuiThread'}
BUILD_DIR="$TSAN_DIR" bash scripts/setup.sh  # the packages every build needs
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKDTQ_SANITIZE=thread \
      -DKDTQ_BUILD_BENCH=OFF >/dev/null
cmake --build "$TSAN_DIR" -j"${JOBS:-4}" --target monitor_tests
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
"$TSAN_DIR/tests-bin/monitor_tests" --gtest_filter="$FILTER"
echo "ThreadSanitizer: no report"
