#!/usr/bin/env bash
# Start-up of the whole program against a bare Qt main window, each as a whole
# process, started alternately as pairs in a private data home (its first run,
# which seeds the home, is not counted). The file cache is warm, or with --cold
# dropped before each process (root only: sync, then 3 into
# /proc/sys/vm/drop_caches), so that each process reads the program, Qt and the
# data files from disk as after a reboot. With
# KDTQ_LAUNCH_US set to the launcher's clock, each process writes on standard
# error when its first frame went out (the first window the user sees: the
# program's start-up picture), when its main window's first frame went out and,
# for the program, when its start menu's first frame went out (the first tool
# window, built right after the main window's first frame), with the processor
# time used by then, and closes. Prints the medians and the ratios (of the
# medians, and the median of the pairs' own ratios; the start menu against the
# bare window's first frame), the time of the whole process, close included, and
# the load average of the machine before and after the runs.
# Usage: bench/program/startup.sh [--cold] [build-dir] [pairs]
set -euo pipefail
COLD=0
if [[ ${1:-} == --cold ]]; then
  COLD=1
  shift
fi
BUILD_DIR=${1:-build}
PAIRS=${2:-21}
if ((COLD)) && ! [[ -w /proc/sys/vm/drop_caches ]]; then
  echo "--cold needs to write /proc/sys/vm/drop_caches (root)" >&2
  exit 1
fi
cmake --build "$BUILD_DIR" --target KdTqWorkdesk bare_window kdtq_data >/dev/null
prog="$BUILD_DIR/bin/KdTqWorkdesk"
bare="$BUILD_DIR/bench-bin/bare_window"
# Unattended: every box takes its default answer (the close is by the timing marks).
source "$(dirname "$0")/../lib/start_home.sh"
start_home startup
unset KDTQ_NO_FSYNC || true

# One run: prints "<first frame us> <its processor us> <main window us> <its
# processor us> <start menu us> <its processor us> <whole process us>"; a
# process without a start menu gives its main window's times for it.
run() {
  if ((COLD)); then
    sync
    echo 3 >/proc/sys/vm/drop_caches
  fi
  local err="$root/stderr" t0=$EPOCHREALTIME
  KDTQ_LAUNCH_US=$t0 timeout 60 "$@" >/dev/null 2>"$err" || { echo "failed: $*" >&2; cat "$err" >&2; exit 1; }
  local t1=$EPOCHREALTIME
  local first main
  first=$(sed -n 's/^first frame: \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$err" | head -n 1)
  main=$(sed -n 's/^main window: \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$err" | head -n 1)
  [[ -n $first && -n $main ]] || { echo "no start-up marks from: $*" >&2; cat "$err" >&2; exit 1; }
  local menu
  menu=$(sed -n 's/^start menu: \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$err" | head -n 1)
  echo "$first $main ${menu:-$main} $(( ${t1/./} - ${t0/./} ))"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{ print $c }' | median; }

load() { cut -d ' ' -f 1-3 /proc/loadavg; }
loadBefore=$(load)
run "$prog" >/dev/null   # seeds the data home
run "$bare" >/dev/null
progRuns=() bareRuns=()
for ((i = 0; i < PAIRS; ++i)); do
  progRuns+=("$(run "$prog")")
  bareRuns+=("$(run "$bare")")
done
# The median of the ratios of the pairs, each program run over the bare window
# started right after it: the machine's load moves both alike.
pairRatio() {  # <column>
  local i
  for ((i = 0; i < PAIRS; ++i)); do
    printf '%s %s\n' "$(awk -v c="$1" '{ print $c }' <<<"${progRuns[i]}")" "$(awk -v c="$1" '{ print $c }' <<<"${bareRuns[i]}")"
  done | awk '{ printf "%.6f\n", $1 / $2 }' | median
}
line() {  # <title> <column>
  local p b r
  p=$(column "$2" "${progRuns[@]}")
  b=$(column "$2" "${bareRuns[@]}")
  r=$(pairRatio "$2")
  awk -v t="$1" -v p="$p" -v b="$b" -v r="$r" 'BEGIN { printf "%-34s program %7.1f ms, bare Qt main window %7.1f ms, ratio %.2f, median of the pairs%s ratios %.2f\n", t, p / 1000, b / 1000, p / b, "\047", r }'
}
echo "medians of $PAIRS pairs of whole processes, $( ((COLD)) && echo "cold: file cache dropped before each" || echo "warm file cache")"
echo "load average (1, 5, 15 min): before $loadBefore, after $(load)"
line "first frame, wall:" 1
line "first frame, processor time:" 2
line "main window's frame, wall:" 3
line "main window's frame, processor time:" 4
line "start menu's frame, wall:" 5
line "start menu's frame, processor time:" 6
line "whole process (close included):" 7
