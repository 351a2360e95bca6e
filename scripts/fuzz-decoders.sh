#!/usr/bin/env bash
# Builds the photo decoder fuzzer and the preset reader fuzzer with clang (AddressSanitizer + libFuzzer) in its own build folder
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
  fuzz_preset_read preset_seed_writer

SEEDS="$BUILD_DIR/seeds"
CORPUS="$BUILD_DIR/corpus"
rm -rf "$SEEDS"
mkdir -p "$CORPUS" "$BUILD_DIR/artifacts"
"$BUILD_DIR/photo_seed_writer" "$SEEDS"

# New inputs go to the corpus folder (kept between runs on the same machine); the seeds are read only.
"$BUILD_DIR/fuzz_photo_decode" "$CORPUS" "$SEEDS" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 -max_len=262144 \
  -artifact_prefix="$BUILD_DIR/artifacts/" -print_final_stats=1

# The preset readers, for the same time, over their own seeds and corpus.
PRESET_SEEDS="$BUILD_DIR/preset-seeds"
PRESET_CORPUS="$BUILD_DIR/preset-corpus"
rm -rf "$PRESET_SEEDS"
mkdir -p "$PRESET_CORPUS"
"$BUILD_DIR/preset_seed_writer" "$PRESET_SEEDS"
"$BUILD_DIR/fuzz_preset_read" "$PRESET_CORPUS" "$PRESET_SEEDS" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
  -artifact_prefix="$BUILD_DIR/artifacts/preset-" -print_final_stats=1
