#!/usr/bin/env bash
# Runs the fuzzers of the AddressSanitizer + UndefinedBehaviorSanitizer build (scripts/asan-tests.sh,
# which also runs this as its test "Fuzzing") for a bounded time each, over seeds the program's own
# writers make: the photo decoders, then the readers of the program's files (presets, layer presets
# as layered mode applies them, projects, the plug-in hand-off file, a board's stored objects) and
# each loader of its own files and messages. Exits non-zero when a fuzzer finds a crash, a leak, undefined behaviour or a
# timeout; the failing input is left in the build folder's fuzz/artifacts.
#   SX_FUZZ_SECONDS         how long to fuzz the photo decoders (default 60)
#   SX_LOADER_FUZZ_SECONDS  how long to fuzz each other reader (default 12)
#   SX_ASAN_BUILD_DIR       build folder (default build-asan)
#   SX_FUZZ_BUILT=1         use the fuzzers as built (no configure or build step; set by the test)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-support.sh
BUILD_DIR="${SX_ASAN_BUILD_DIR:-build-asan}"
SECONDS_TO_RUN="${SX_FUZZ_SECONDS:-60}"
LOADER_SECONDS="${SX_LOADER_FUZZ_SECONDS:-12}"
LOADERS="settings_file property_set stored_image resource_pack hand_over temp_photo_file command_line_path notification_files desktop_entry"
LOADERS="$LOADERS color_history image_store built_in_record favourites"
# Readers with a seed writer of their own: "fuzzer:seed writer".
OWN_SEEDED="fuzz_preset_read:preset_seed_writer fuzz_layer_preset:layer_preset_seed_writer fuzz_project_read:project_seed_writer fuzz_host_data_file:handoff_seed_writer"
OWN_SEEDED="$OWN_SEEDED fuzz_board_read:board_seed_writer"
# Fuzzers whose inputs take a second or more (a board is loaded and rendered) start from their
# seeds alone each run: libFuzzer reads the whole corpus before it looks at the clock, and the
# corpus earlier runs kept would lengthen each bounded run more than the last.
FROM_SEEDS_ONLY="fuzz_board_read"
if [ "${SX_FUZZ_BUILT:-0}" != 1 ]; then
  TARGETS="fuzz_photo_decode photo_seed_writer loader_seed_writer"
  for t in $LOADERS; do TARGETS="$TARGETS fuzz_$t"; done
  for pair in $OWN_SEEDED; do TARGETS="$TARGETS ${pair%%:*} ${pair##*:}"; done
  sx_configure_sanitized "$BUILD_DIR" address,undefined
  # shellcheck disable=SC2086
  cmake --build "$BUILD_DIR" -j "$SX_JOBS" --target $TARGETS
fi
FUZZ_DIR="$BUILD_DIR/fuzz"
SEEDS="$FUZZ_DIR/seeds"
CORPUS="$FUZZ_DIR/corpus"
rm -rf "$SEEDS"
mkdir -p "$CORPUS" "$FUZZ_DIR/artifacts"
"$FUZZ_DIR/photo_seed_writer" "$SEEDS"

# New inputs go to the corpus folder (kept between runs on the same machine); the seeds are read only.
# The fuzzer decodes with small picture limits (16 MB of pixels), so any single allocation of
# 512 MB is the decoder trusting a size the input only claims (without -malloc_limit_mb it is the
# RSS limit, and a 2 GB allocation passed).
"$FUZZ_DIR/fuzz_photo_decode" "$CORPUS" "$SEEDS" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 -malloc_limit_mb=512 -max_len=262144 \
  -artifact_prefix="$FUZZ_DIR/artifacts/" -print_final_stats=1

# The loaders of the program's own files and messages, each briefly, from seeds the program's
# writers make. Their data folder is a scratch folder (the temporary photo file lives there).
ABS_FUZZ_DIR="$(cd "$FUZZ_DIR" && pwd)"
export XDG_DATA_HOME="$ABS_FUZZ_DIR/xdg-data" XDG_CONFIG_HOME="$ABS_FUZZ_DIR/xdg-config"
LOADER_SEEDS="$FUZZ_DIR/loader-seeds"
rm -rf "$LOADER_SEEDS"
"$FUZZ_DIR/loader_seed_writer" "$LOADER_SEEDS"
for t in $LOADERS; do
  echo "== fuzz_$t"
  mkdir -p "$FUZZ_DIR/corpus-$t"
  "$FUZZ_DIR/fuzz_$t" "$FUZZ_DIR/corpus-$t" "$LOADER_SEEDS/$t" \
    -max_total_time="$LOADER_SECONDS" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="$FUZZ_DIR/artifacts/$t-" -print_final_stats=1
done

for pair in $OWN_SEEDED; do
  fuzzer="${pair%%:*}" writer="${pair##*:}"
  echo "== $fuzzer"
  rm -rf "$FUZZ_DIR/seeds-$fuzzer"
  case " $FROM_SEEDS_ONLY " in *" $fuzzer "*) rm -rf "$FUZZ_DIR/corpus-$fuzzer" ;; esac
  mkdir -p "$FUZZ_DIR/corpus-$fuzzer"
  "$FUZZ_DIR/$writer" "$FUZZ_DIR/seeds-$fuzzer"
  "$FUZZ_DIR/$fuzzer" "$FUZZ_DIR/corpus-$fuzzer" "$FUZZ_DIR/seeds-$fuzzer" \
    -max_total_time="$LOADER_SECONDS" -timeout=20 -rss_limit_mb=2048 -max_len=1048576 \
    -artifact_prefix="$FUZZ_DIR/artifacts/$fuzzer-" -print_final_stats=1
done
