#!/usr/bin/env bash
# Builds and runs every benchmark (bench/*.cpp); extra arguments go to each benchmark binary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
BUILD_DIR="${SX_BUILD_DIR:-build}"
for b in "$BUILD_DIR"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
