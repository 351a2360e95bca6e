#!/usr/bin/env bash
# Builds the photo decoder fuzzer and the loader fuzzers with clang (AddressSanitizer + libFuzzer)
# in their own build folder and runs each for a bounded time over a seed corpus of generated files.
# Exits non-zero when a fuzzer finds a crash, a leak or a timeout; the failing input is left in the
# build folder.
#   SX_FUZZ_SECONDS  how long to fuzz the photo decoders (default 60)
#   SX_LOADER_FUZZ_SECONDS  how long to fuzz each loader of the program's own files (default 12)
#   SX_FUZZ_BUILD_DIR  build folder (default build-fuzz)
#   SX_FUZZ_JOBS  parallel compile jobs (default: every core)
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
LOADERS="settings_file property_set stored_image resource_pack hand_over temp_photo_file command_line_path"
LOADER_TARGETS=""
for t in $LOADERS; do LOADER_TARGETS="$LOADER_TARGETS fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j "${SX_FUZZ_JOBS:-$(nproc)}" --target fuzz_photo_decode photo_seed_writer loader_seed_writer $LOADER_TARGETS

SEEDS="$BUILD_DIR/seeds"
CORPUS="$BUILD_DIR/corpus"
rm -rf "$SEEDS"
mkdir -p "$CORPUS" "$BUILD_DIR/artifacts"
"$BUILD_DIR/photo_seed_writer" "$SEEDS"

# New inputs go to the corpus folder (kept between runs on the same machine); the seeds are read only.
"$BUILD_DIR/fuzz_photo_decode" "$CORPUS" "$SEEDS" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 -max_len=262144 \
  -artifact_prefix="$BUILD_DIR/artifacts/" -print_final_stats=1

# The loaders of the program's own files and messages, each briefly, from seeds the program's
# writers make. Their data folder is a scratch folder (the temporary photo file lives there).
ABS_BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
export XDG_DATA_HOME="$ABS_BUILD_DIR/xdg-data" XDG_CONFIG_HOME="$ABS_BUILD_DIR/xdg-config"
LOADER_SEEDS="$BUILD_DIR/loader-seeds"
rm -rf "$LOADER_SEEDS"
"$BUILD_DIR/loader_seed_writer" "$LOADER_SEEDS"
for t in $LOADERS; do
  echo "== fuzz_$t"
  mkdir -p "$BUILD_DIR/corpus-$t"
  "$BUILD_DIR/fuzz_$t" "$BUILD_DIR/corpus-$t" "$LOADER_SEEDS/$t" \
    -max_total_time="${SX_LOADER_FUZZ_SECONDS:-12}" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="$BUILD_DIR/artifacts/$t-" -print_final_stats=1
done
