#!/usr/bin/env bash
# Builds the whole test suite and the decoder fuzzer with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (-O1, no benchmarks) in a build folder of its own, and runs every test
# under a virtual display, the bounded fuzzing runs among them (the test "Fuzzing").
# Any memory error, leak or undefined behaviour stops that test and fails it.
#   SX_PASS=build or test: only that half (scripts/test.sh times them apart)
#   SX_ASAN_BUILD_DIR  build folder (default build-asan); arguments go to ctest (e.g. -R Gray)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-support.sh
BUILD_DIR="${SX_ASAN_BUILD_DIR:-build-asan}"
# Waits in the tests get more time: instrumented programs run several times slower.
export SX_TEST_TIME_SCALE="${SX_TEST_TIME_SCALE:-4}"
if [ "${SX_PASS:-all}" != test ]; then
  sx_configure_sanitized "$BUILD_DIR" address,undefined
  cmake --build "$BUILD_DIR" -j "$SX_JOBS"
fi
[ "${SX_PASS:-all}" = build ] || sx_ctest "$BUILD_DIR" ctest-asan.log "$@"
