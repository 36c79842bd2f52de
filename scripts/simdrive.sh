#!/usr/bin/env bash
# Starts the simulated drive on a pseudo-terminal, to try the drive roads
# (firmware download, circuit monitor, read-back, console transfer, drive
# monitor) without a drive. Builds what is missing as scripts/run.sh does, then
# prepares a folder of its own (SIMDRIVE_HOME, default <build>/simdrive-home/,
# apart from <build>/simdrive/ where the build makes the simulated drive):
#   data/    a data home holding stand-ins for the drive maker's write-control
#            programs (UspQ1Mot.mot, UspQ2Mot.mot), marked as example data; the
#            program fills the rest of it from its installed data at start;
#   config/  the program's settings for this drive: the serial port is set to
#            the drive's pseudo-terminal.
# It prints the port and the line that starts the program on this folder, and
# serves until Ctrl+C. Arguments: [baud] [image.mot] (an image the drive holds
# from the start). NO_BUILD=1 uses the build folder as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${NO_BUILD:-}" ]; then
  KDTQ_BUILD_ONLY=1 KDTQ_RUN_TARGETS=simdrive_serve bash scripts/run.sh
fi
BUILD_DIR=$(realpath "$BUILD_DIR")
SIMDRIVE_HOME=$(realpath -m "${SIMDRIVE_HOME:-$BUILD_DIR/simdrive-home}")
baud=${1:-19200}
mkdir -p "$SIMDRIVE_HOME/data" "$SIMDRIVE_HOME/config"
log="$SIMDRIVE_HOME/drive.log"
: >"$log"
KDTQ_CONFIG_HOME="$SIMDRIVE_HOME/config/" "$BUILD_DIR/sim-bin/simdrive_serve" --monitor \
  --data-home "$SIMDRIVE_HOME/data" "$baud" ${2:+"$2"} >"$log" &
drive=$!
trap 'kill "$drive" 2>/dev/null || true; wait "$drive" 2>/dev/null || true' EXIT
trap 'exit 0' INT TERM
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^simulated drive on \([^ ]*\) at .*/\1/p' "$log")
  [ -n "$port" ] && break
  kill -0 "$drive" 2>/dev/null || { echo "the simulated drive did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "the simulated drive did not start" >&2; exit 1; }
cat <<TEXT
Simulated drive on $port at $baud baud.
Serial port to set in the communication settings: $port
Start the program on this drive's data home and settings (another terminal):
  KDTQ_HOME=$SIMDRIVE_HOME/data/ KDTQ_CONFIG_HOME=$SIMDRIVE_HOME/config/ $BUILD_DIR/bin/KdTqWorkdesk
Ctrl+C stops the drive.
TEXT
wait "$drive"
