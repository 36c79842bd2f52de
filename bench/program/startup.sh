#!/usr/bin/env bash
# Start-up of the whole program against a bare Qt main window, each as a whole
# process: from the start of the process to its end right after the first frame
# of its main window is shown (KDTQ_AUTOCLOSE_MS=0 closes the program's window
# from a 0 ms timer, as bare_window closes its own). The two are run as pairs,
# alternately, in a private data home (its first run, which seeds the home, is
# not counted); the file cache is warm. Prints the median of each and the ratio.
# Usage: bench/program/startup.sh [build-dir] [pairs]
set -euo pipefail
BUILD_DIR=${1:-build}
PAIRS=${2:-21}
cmake --build "$BUILD_DIR" --target KdTqWorkdesk bare_window kdtq_data >/dev/null
prog="$BUILD_DIR/bin/KdTqWorkdesk"
bare="$BUILD_DIR/bench-bin/bare_window"
root=$(mktemp -d /tmp/kdtq-startup-XXXXXX)
trap 'rm -rf "$root"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} LANG=en_US.UTF-8
export KDTQ_HOME="$root/home/" KDTQ_CONFIG_HOME="$root/config/" XDG_DATA_HOME="$root/data/"
export XDG_RUNTIME_DIR="$root/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset KDTQ_NO_FSYNC || true

# Wall time of one run in microseconds.
run() {
  local t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  local t1=$EPOCHREALTIME
  echo $(( (${t1/./} - ${t0/./}) ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

KDTQ_AUTOCLOSE_MS=0 run "$prog" >/dev/null   # seeds the data home
run "$bare" >/dev/null
progTimes=() bareTimes=()
for ((i = 0; i < PAIRS; ++i)); do
  progTimes+=("$(KDTQ_AUTOCLOSE_MS=0 run "$prog")")
  bareTimes+=("$(run "$bare")")
done
p=$(printf '%s\n' "${progTimes[@]}" | median)
b=$(printf '%s\n' "${bareTimes[@]}" | median)
awk -v p="$p" -v b="$b" -v n="$PAIRS" 'BEGIN {
  printf "program start to first frame: %.1f ms (median of %d)\n", p / 1000, n
  printf "bare Qt main window:          %.1f ms (median of %d)\n", b / 1000, n
  printf "ratio: %.2f\n", p / b
}'
