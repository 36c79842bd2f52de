#!/usr/bin/env bash
# The shared dialogs as the user sees them (offscreen, English and Japanese):
# docs/dialogs.png, docs/dialogs-ja.png, and the environment colours, connection
# route and resource monitor (English beside Japanese): docs/settings.png,
# docs/route.png, docs/resource-monitor.png.
# Usage: bench/dialogs/screenshot.sh [build-dir]
set -euo pipefail
BUILD_DIR=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target dialogs_shot >/dev/null
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/dialogs_shot" en docs/dialogs.png
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/dialogs_shot" ja docs/dialogs-ja.png
[ -n "${NO_BUILD:-}" ] || cmake --build "$BUILD_DIR" --target env_shot >/dev/null
for shot in settings:settings route:route resources:resource-monitor; do
  QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench-bin/env_shot" "${shot%%:*}" "docs/${shot##*:}.png"
done
