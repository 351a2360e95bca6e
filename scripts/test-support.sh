# Sourced by the test scripts: shared settings, the sanitizer builds' configuration, and running
# CTest under a virtual display with its totals kept for the summary line.
#   SX_JOBS       parallel compile jobs (default: every core)
#   SX_TEST_JOBS  parallel tests (default: one more than SX_JOBS: the window tests spend part of
#                 their time waiting for their display and the program's threads; as many tests as
#                 cores left the cores idle a quarter of the release suite's time on two of them)
SX_JOBS="${SX_JOBS:-$(nproc)}"
SX_TEST_JOBS="${SX_TEST_JOBS:-$((SX_JOBS + 1))}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export JUCE_FONT_PATH=/usr/share/fonts/truetype/dejavu
SX_SUPPRESSIONS="$PWD/scripts/sanitizers"

# Runtime options: stop at the first report; third-party libraries' known reports are suppressed
# (scripts/sanitizers/*.supp), never our own code's.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$SX_SUPPRESSIONS/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$SX_SUPPRESSIONS/ubsan.supp}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$SX_SUPPRESSIONS/tsan.supp}"

# sx_configure_sanitized <build folder> <sanitizers> [cmake arguments]: a clang build of the tests
# (no benchmarks) with those sanitizers, at -O1. It copies the generated artwork, presets and pack
# of the release build (made first if need be) rather than drawing them with instrumented generators.
sx_configure_sanitized() {
  local dir=$1 sanitizers=$2 release="${SX_BUILD_DIR:-build}"
  shift 2
  [ -f "$release/build.ninja" ] || cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$release" -j "$SX_JOBS" --target resource_pack sx_kit_artwork
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSX_SANITIZE="$sanitizers" -DSX_BUILD_BENCH=OFF -DSX_ASSETS_FROM="$(cd "$release" && pwd)" "$@" >/dev/null
}

# sx_ctest <build folder> <log name> [ctest arguments]: runs CTest there under a virtual display
# and keeps its output in <build folder>/<log name>; returns CTest's status. The tests of the
# programs that open windows start a display of their own (tests/support/run-on-own-display.sh);
# the others share this one. The display never
# resets (-noreset): by default Xvfb resets whenever its last client goes, which between the many
# short test processes is all the time, and a test connecting meanwhile was refused or had its
# connection dropped (a test killed by SIGPIPE on its next request).
sx_ctest() {
  local dir=$1 log=$2
  shift 2
  set +e
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
     ctest --output-on-failure -j "$SX_TEST_JOBS" --timeout 900 "$@") 2>&1 | tee "$dir/$log"
  local status=${PIPESTATUS[0]}
  set -e
  return "$status"
}

# sx_ctest_totals <log>...: "<passed> <failed>" summed over CTest logs (a log without CTest's
# totals line counts as one failure: that pass did not get to run its tests).
sx_ctest_totals() {
  local passed=0 failed=0 log line total bad
  for log in "$@"; do
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" 2>/dev/null | tail -1 || true)
    if [ -z "$line" ]; then
      failed=$((failed + 1))
      continue
    fi
    total=$(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')
    bad=$(echo "$line" | sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/')
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  done
  echo "$passed $failed"
}
