#!/usr/bin/env bash
# Configures and builds everything (application, tests, benchmarks) into ./build (or $SX_BUILD_DIR),
# with SX_JOBS parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${SX_BUILD_DIR:-build}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$BUILD_DIR" -j "${SX_JOBS:-$(nproc)}"
