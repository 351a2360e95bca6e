#!/usr/bin/env bash
# Installs the packages, builds, and runs the whole test suite under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SX_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${SX_BUILD_DIR:-build}"
export JUCE_FONT_PATH=/usr/share/fonts/truetype/dejavu
cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" --timeout 900
