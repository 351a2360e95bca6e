#!/usr/bin/env bash
# Installs the packages, builds, and starts the application (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SX_SKIP_INSTALL:-0}" = 1 ] || scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${SX_BUILD_DIR:-build}"
if [ -n "${DISPLAY:-}" ]; then
  exec "$BUILD_DIR/app/Slatecraft" "$@"
else
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD_DIR/app/Slatecraft" "$@"
fi
