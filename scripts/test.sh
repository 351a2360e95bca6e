#!/usr/bin/env bash
# The test command (README; CI runs it through .ci/run). Installs the packages, then:
#  1. the release build (gcc -O2, what ships and what the benchmarks use) and its whole suite;
#  2. one clang build with AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite again,
#     and, as one of its tests, the fuzzers run for a bounded time each with the same build;
#  3. a ThreadSanitizer build of only the threaded tests (render pipeline, layers, chalk objects).
# Every pass runs even when an earlier one fails; the last line is the totals over all of them.
#   SX_QUICK=1  the release build and its suite only    SX_JOBS  parallel jobs (default: all cores)
#   SX_TEST_JOBS  parallel tests (default: SX_JOBS + 1)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SX_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
source scripts/test-support.sh
BUILD_DIR="${SX_BUILD_DIR:-build}"
ASAN_DIR="${SX_ASAN_BUILD_DIR:-build-asan}"
TSAN_DIR="${SX_TSAN_BUILD_DIR:-build-tsan}"
LOGS=("$BUILD_DIR/ctest-release.log")
rm -f "$BUILD_DIR/ctest-release.log" "$ASAN_DIR/ctest-asan.log" "$TSAN_DIR/ctest-tsan.log"

# Each pass's wall time and the processor time of everything it ran, for sizing CI machines.
TIMES_FILE=$(mktemp)
trap 'rm -f "$TIMES_FILE" "$TIMES_FILE.cpu"' EXIT
cpu_seconds() { # the builtin in this shell (not a subshell), so that it counts every finished child
  times >"$TIMES_FILE"
  tail -1 "$TIMES_FILE" | tr 'ms' '  ' | awk '{ printf "%d", $1 * 60 + $2 + $3 * 60 + $4 }'
}
STAGE_NAME="" STAGE_START=0 STAGE_CPU=0
stage() {
  local now cpu
  now=$(date +%s)
  cpu_seconds >"$TIMES_FILE.cpu"
  cpu=$(cat "$TIMES_FILE.cpu")
  [ -z "$STAGE_NAME" ] || awk -v n="$STAGE_NAME" -v w=$((now - STAGE_START)) -v c=$((cpu - STAGE_CPU)) \
    'BEGIN { printf "== %s: %d:%02d wall, %.1f processor minutes\n", n, w / 60, w % 60, c / 60 }'
  STAGE_NAME=$1 STAGE_START=$now STAGE_CPU=$cpu
  [ -z "$1" ] || echo "== $1 ($(date -u +%H:%M:%S))"
}
status=0
stage "Release build"
if SX_JOBS="$SX_JOBS" scripts/build.sh; then
  stage "Release suite"
  sx_ctest "$BUILD_DIR" ctest-release.log || status=1
else
  status=1
fi
# sanitized <name> <script> <log>: that pass's build, then its tests.
sanitized() {
  stage "$1 build"
  LOGS+=("$3")
  if SX_PASS=build "$2"; then
    stage "$1 tests"
    SX_PASS=test "$2" || status=1
  else
    status=1
  fi
}
if [ "${SX_QUICK:-0}" != 1 ]; then
  # The whole suite, and the fuzzing runs among its tests, from one build.
  sanitized "AddressSanitizer + UndefinedBehaviorSanitizer" scripts/asan-tests.sh "$ASAN_DIR/ctest-asan.log"
  # Only the threaded tests, from a build of only their programs.
  sanitized "ThreadSanitizer" scripts/tsan-tests.sh "$TSAN_DIR/ctest-tsan.log"
fi
stage ""
read -r passed failed < <(sx_ctest_totals "${LOGS[@]}")
[ "$failed" -eq 0 ] || status=1
# What the failed tests said (their first failures), where the end of the log shows it.
for log in "${LOGS[@]}"; do
  grep -E -A3 ': (Failure|error)$|^(==[0-9]+==ERROR|SUMMARY: )' "$log" 2>/dev/null | head -30 || true
done
# The failed tests again, by pass, where the end of a long log shows them.
for log in "${LOGS[@]}"; do
  sed -n '/^The following tests FAILED:/,$p' "$log" 2>/dev/null | grep -E '^[[:space:]]+[0-9]+ - ' |
    sed "s|^[[:space:]]*|failed ($(basename "$log" .log)): |" || true
done
echo "ctest: $passed passed, $failed failed"
exit "$status"
