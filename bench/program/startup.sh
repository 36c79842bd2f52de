#!/usr/bin/env bash
# Start-up of the whole program against a bare Qt main window, each as a whole
# process, started alternately as pairs in a private data home (its first run,
# which seeds the home, is not counted); the file cache is warm. With
# KDTQ_LAUNCH_US set to the launcher's clock, each process writes on standard
# error when its first frame went out (the first window the user sees: the
# program's start-up picture) and when its main window's first frame went out,
# with the processor time used by then, and closes. Prints the medians and the
# ratios, and the time of the whole process, close included.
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
# Unattended: every box takes its default answer (the close is by the timing marks).
export KDTQ_AUTOCLOSE_MS=0

# One run: prints "<first frame us> <its processor us> <main window us> <its
# processor us> <whole process us>".
run() {
  local err="$root/stderr" t0=$EPOCHREALTIME
  KDTQ_LAUNCH_US=$t0 timeout 60 "$@" >/dev/null 2>"$err" || { echo "failed: $*" >&2; cat "$err" >&2; exit 1; }
  local t1=$EPOCHREALTIME
  local first main
  first=$(sed -n 's/^first frame: \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$err" | head -n 1)
  main=$(sed -n 's/^main window: \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$err" | head -n 1)
  [[ -n $first && -n $main ]] || { echo "no start-up marks from: $*" >&2; cat "$err" >&2; exit 1; }
  echo "$first $main $(( ${t1/./} - ${t0/./} ))"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{ print $c }' | median; }

run "$prog" >/dev/null   # seeds the data home
run "$bare" >/dev/null
progRuns=() bareRuns=()
for ((i = 0; i < PAIRS; ++i)); do
  progRuns+=("$(run "$prog")")
  bareRuns+=("$(run "$bare")")
done
line() {  # <title> <column>
  local p b
  p=$(column "$2" "${progRuns[@]}")
  b=$(column "$2" "${bareRuns[@]}")
  awk -v t="$1" -v p="$p" -v b="$b" 'BEGIN { printf "%-34s program %7.1f ms, bare Qt main window %7.1f ms, ratio %.2f\n", t, p / 1000, b / 1000, p / b }'
}
echo "medians of $PAIRS pairs of whole processes"
line "first frame, wall:" 1
line "first frame, processor time:" 2
line "main window's frame, wall:" 3
line "main window's frame, processor time:" 4
line "whole process (close included):" 5
