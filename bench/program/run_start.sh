#!/usr/bin/env bash
# The start command's later runs: the time from `bash scripts/run.sh` to the
# main window's first frame (the set-up check, the build that finds nothing to
# do, the program's own start), against the program started directly, in turns,
# offscreen, in a private data home; the first run (which may configure and
# build) is not counted. Prints the medians and the start command's own share.
# Usage: bench/program/run_start.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build}
RUNS=${2:-11}
KDTQ_BUILD_ONLY=1 BUILD_DIR="$BUILD_DIR" bash scripts/run.sh >/dev/null
# Unattended: every box takes its default answer; the process closes after its
# start-up marks.
source bench/lib/start_home.sh
start_home runstart
# One start: prints the microseconds to the main window's first frame.
start() {
  local err="$root/stderr" t0=$EPOCHREALTIME
  KDTQ_LAUNCH_US=$t0 timeout 60 "$@" >/dev/null 2>"$err" || { echo "failed: $*" >&2; cat "$err" >&2; exit 1; }
  local main
  main=$(sed -n 's/^main window: \([0-9]*\) [0-9]*$/\1/p' "$err" | head -n 1)
  [[ -n $main ]] || { echo "no start-up mark from: $*" >&2; cat "$err" >&2; exit 1; }
  echo "$main"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
start "$BUILD_DIR/bin/KdTqWorkdesk" >/dev/null  # seeds the data home
viaScript=() direct=()
for ((i = 0; i < RUNS; ++i)); do
  viaScript+=("$(start env BUILD_DIR="$BUILD_DIR" bash scripts/run.sh)")
  direct+=("$(start "$BUILD_DIR/bin/KdTqWorkdesk")")
done
s=$(printf '%s\n' "${viaScript[@]}" | median)
d=$(printf '%s\n' "${direct[@]}" | median)
printf 'main window, median of %d: bash scripts/run.sh %d ms, the program directly %d ms, the start command %d ms more\n' \
  "$RUNS" $((s / 1000)) $((d / 1000)) $(((s - d) / 1000))
printf 'load average: %s\n' "$(cut -d ' ' -f 1-3 /proc/loadavg)"
