#!/usr/bin/env bash
# Builds the fuzzers with clang (AddressSanitizer + libFuzzer) in their own build folder and runs
# each for a bounded time over seeds the program's own writers make: the photo decoders, then the
# readers of the program's files (presets, projects, the plug-in hand-off file) and each loader of
# its own files and messages. Exits non-zero when a fuzzer finds a crash, a leak or a timeout; the
# failing input is left in the build folder's artifacts.
#   SX_FUZZ_SECONDS  how long to fuzz the photo decoders (default 60)
#   SX_LOADER_FUZZ_SECONDS  how long to fuzz each other reader (default 12)
#   SX_FUZZ_BUILD_DIR  build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${SX_FUZZ_BUILD_DIR:-build-fuzz}"
SECONDS_TO_RUN="${SX_FUZZ_SECONDS:-60}"
LOADER_SECONDS="${SX_LOADER_FUZZ_SECONDS:-12}"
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
# Readers with a seed writer of their own: "fuzzer:seed writer".
OWN_SEEDED="fuzz_preset_read:preset_seed_writer fuzz_project_read:project_seed_writer fuzz_host_data_file:handoff_seed_writer"
OWN_TARGETS=""
for pair in $OWN_SEEDED; do OWN_TARGETS="$OWN_TARGETS ${pair%%:*} ${pair##*:}"; done
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j "${SX_FUZZ_JOBS:-$(nproc)}" --target fuzz_photo_decode photo_seed_writer \
  loader_seed_writer $LOADER_TARGETS $OWN_TARGETS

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
    -max_total_time="$LOADER_SECONDS" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="$BUILD_DIR/artifacts/$t-" -print_final_stats=1
done

for pair in $OWN_SEEDED; do
  fuzzer="${pair%%:*}" writer="${pair##*:}"
  echo "== $fuzzer"
  rm -rf "$BUILD_DIR/seeds-$fuzzer"
  mkdir -p "$BUILD_DIR/corpus-$fuzzer"
  "$BUILD_DIR/$writer" "$BUILD_DIR/seeds-$fuzzer"
  "$BUILD_DIR/$fuzzer" "$BUILD_DIR/corpus-$fuzzer" "$BUILD_DIR/seeds-$fuzzer" \
    -max_total_time="$LOADER_SECONDS" -timeout=20 -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="$BUILD_DIR/artifacts/$fuzzer-" -print_final_stats=1
done
