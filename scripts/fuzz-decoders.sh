#!/usr/bin/env bash
# Fuzzes the photo decoders for a bounded time over a seed corpus of generated photo files, with
# the fuzzer of the AddressSanitizer + UndefinedBehaviorSanitizer build (scripts/asan-tests.sh,
# which also runs this as one of its tests). Exits non-zero when the fuzzer finds a crash, a leak,
# undefined behaviour or a timeout; the failing input is left in the build folder.
#   SX_FUZZ_SECONDS    how long to fuzz (default 60)
#   SX_ASAN_BUILD_DIR  build folder (default build-asan)
#   SX_FUZZ_BUILT=1    use the fuzzer as built (no configure or build step; set by the test)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-support.sh
BUILD_DIR="${SX_ASAN_BUILD_DIR:-build-asan}"
SECONDS_TO_RUN="${SX_FUZZ_SECONDS:-60}"
if [ "${SX_FUZZ_BUILT:-0}" != 1 ]; then
  sx_configure_sanitized "$BUILD_DIR" address,undefined
  cmake --build "$BUILD_DIR" -j "$SX_JOBS" --target fuzz_photo_decode photo_seed_writer
fi
FUZZ_DIR="$BUILD_DIR/fuzz"
SEEDS="$FUZZ_DIR/seeds"
CORPUS="$FUZZ_DIR/corpus"
rm -rf "$SEEDS"
mkdir -p "$CORPUS" "$FUZZ_DIR/artifacts"
"$FUZZ_DIR/photo_seed_writer" "$SEEDS"

# New inputs go to the corpus folder (kept between runs on the same machine); the seeds are read only.
exec "$FUZZ_DIR/fuzz_photo_decode" "$CORPUS" "$SEEDS" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 -max_len=262144 \
  -artifact_prefix="$FUZZ_DIR/artifacts/" -print_final_stats=1
