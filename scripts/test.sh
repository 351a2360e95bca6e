#!/usr/bin/env bash
# Installs the packages, builds, and runs the whole test suite under a virtual display, then the
# sanitizer runs: the UI kit's tests under AddressSanitizer, the render pipeline's under
# ThreadSanitizer, and a bounded fuzzing run over the photo decoders. SX_QUICK=1 runs only the main suite.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SX_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${SX_BUILD_DIR:-build}"
export JUCE_FONT_PATH=/usr/share/fonts/truetype/dejavu
(cd "$BUILD_DIR" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" --timeout 900)
[ "${SX_QUICK:-0}" = 1 ] && exit 0
echo "== UI kit tests under AddressSanitizer"
scripts/asan-ui-tests.sh
echo "== Render pipeline tests under ThreadSanitizer"
scripts/tsan-render-tests.sh
echo "== Fuzzing the photo decoders"
scripts/fuzz-decoders.sh
