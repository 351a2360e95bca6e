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
CTEST_LOG="$BUILD_DIR/ctest-summary.log"
(cd "$BUILD_DIR" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" --timeout 900) \
  | tee "$CTEST_LOG"
# The suite's totals, repeated as the last line once every pass has run.
summary() {
  local line total failed
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$CTEST_LOG" | tail -1)
  total=$(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')
  failed=$(echo "$line" | sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/')
  echo "ctest: $((total - failed)) passed, $failed failed"
}
if [ "${SX_QUICK:-0}" = 1 ]; then summary; exit 0; fi
echo "== UI kit tests under AddressSanitizer"
scripts/asan-ui-tests.sh
echo "== Render pipeline tests under ThreadSanitizer"
scripts/tsan-render-tests.sh
echo "== Fuzzing the photo decoders"
scripts/fuzz-decoders.sh
summary
