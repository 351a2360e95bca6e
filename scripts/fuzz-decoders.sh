#!/usr/bin/env bash
# Builds the photo decoder fuzzer and the plug-in hand-off file fuzzer with clang (AddressSanitizer + libFuzzer) in its own build folder
# and runs it for a bounded time over a seed corpus of generated photo files. Exits non-zero when
# the fuzzer finds a crash, a leak or a timeout; the failing input is left in the build folder.
#   SX_FUZZ_SECONDS  how long to fuzz (default 60)
#   SX_FUZZ_BUILD_DIR  build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${SX_FUZZ_BUILD_DIR:-build-fuzz}"
SECONDS_TO_RUN="${SX_FUZZ_SECONDS:-60}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

SAN="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer -g"
cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target fuzz_photo_decode photo_seed_writer \
  fuzz_host_data_file handoff_seed_writer

SEEDS="$BUILD_DIR/seeds"
CORPUS="$BUILD_DIR/corpus"
rm -rf "$SEEDS"
mkdir -p "$CORPUS" "$BUILD_DIR/artifacts"
"$BUILD_DIR/photo_seed_writer" "$SEEDS"

# New inputs go to the corpus folder (kept between runs on the same machine); the seeds are read only.
"$BUILD_DIR/fuzz_photo_decode" "$CORPUS" "$SEEDS" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 -max_len=262144 \
  -artifact_prefix="$BUILD_DIR/artifacts/" -print_final_stats=1

# The hand-off image file, for a quarter of the time (its reader is small).
HANDOFF_SEEDS="$BUILD_DIR/handoff-seeds"
HANDOFF_CORPUS="$BUILD_DIR/handoff-corpus"
rm -rf "$HANDOFF_SEEDS"
mkdir -p "$HANDOFF_CORPUS"
"$BUILD_DIR/handoff_seed_writer" "$HANDOFF_SEEDS"
"$BUILD_DIR/fuzz_host_data_file" "$HANDOFF_CORPUS" "$HANDOFF_SEEDS" \
  -max_total_time="$(( (SECONDS_TO_RUN + 3) / 4 ))" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
  -artifact_prefix="$BUILD_DIR/artifacts/handoff-" -print_final_stats=1
