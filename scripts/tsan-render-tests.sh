#!/usr/bin/env bash
# Builds the frame's tests with ThreadSanitizer in a build folder of their own and runs the render
# pipeline and activity-window tests once under a virtual display: preview renders on their thread,
# completion passes and full-resolution renders on the message thread must not race. Only the
# tests_frame target is built (a few minutes from cold, most of it the framework's modules).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${SX_TSAN_BUILD_DIR:-build-tsan}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
SAN="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSX_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$BUILD_DIR" -j "$(nproc)" --target tests_frame
export JUCE_FONT_PATH=/usr/share/fonts/truetype/dejavu
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}"
FILTER="${SX_TSAN_FILTER:-RenderPipeline.*:ActivityWindow.*:MainComponent.FrameTimers*}"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/tests/tests_frame" --gtest_filter="$FILTER" "$@"
