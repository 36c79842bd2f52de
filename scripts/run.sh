#!/usr/bin/env bash
# Sets everything up, builds, and starts the program from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR"
exec "$BUILD_DIR/bin/KdTqWorkdesk" "$@"
