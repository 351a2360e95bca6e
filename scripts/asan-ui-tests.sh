#!/usr/bin/env bash
# Builds the UI kit's and the canvas tools' tests with AddressSanitizer in a build folder of their
# own and runs them once under a virtual display: overlays and tasks that delete themselves must
# never be touched afterwards, and the tool palette's panels have one owner and do not leak. Only
# the tests_ui and tests_tools targets are built (about two minutes from cold on 8 cores, most of
# it the framework's modules; seconds with a warm ccache).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${SX_ASAN_BUILD_DIR:-build-asan}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
SAN="-fsanitize=address -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSX_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address"
cmake --build "$BUILD_DIR" -j "${SX_JOBS:-$(nproc)}" --target tests_ui tests_tools
export JUCE_FONT_PATH=/usr/share/fonts/truetype/dejavu
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:strict_string_checks=1}"
xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/tests/tests_ui" "$@"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/tests/tests_tools" "$@"
