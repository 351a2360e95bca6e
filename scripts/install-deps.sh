#!/usr/bin/env bash
# Installs every Debian 12 package the build, the application and the tests need. Run as root.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
# fonts-dejavu-core: the text bubble and font menu tests write in DejaVu Sans, Sans Mono and Serif.
# fonts-lyx: math and symbol fonts that map their symbols onto the letters; the bubble tests check
# that a new bubble never writes in one and that the font box marks them.
# fonts-dejavu-extra: DejaVu Math TeX Gyre, a text font with Latin letters only; the bubble tests
# commit Cyrillic and Greek text into it.
# desktop-file-utils, shared-mime-info, dpkg-dev: the installation tests validate the desktop entry,
# compile the project file type and build the Debian package (dpkg-shlibdeps finds its dependencies).
# lld: the linker of every build (SX_LINKER in CMakeLists.txt), much faster than the default one.
# python3-gi, gir1.2-gtk-3.0: the drop test drags a file from a small GTK window (tests/support/drag_source.py).
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config ccache juce-modules-source \
  libfreetype-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev libgl-dev libx11-dev libxext-dev \
  libxrandr-dev libxinerama-dev libxcursor-dev fontconfig-config fonts-dejavu-core fonts-dejavu-extra fonts-lyx \
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev liblcms2-dev libraw-dev \
  libopenjp2-7-dev libtiff-dev libexiv2-dev libstb-dev libcups2-dev libexpat1-dev libsodium-dev \
  xvfb xauth libgl1-mesa-dri imagemagick xdotool python3 python3-gi gir1.2-gtk-3.0 \
  clang libclang-rt-14-dev lld libcurl4-gnutls-dev libglib2.0-dev desktop-file-utils shared-mime-info dpkg-dev
# python3-opencv: the peer library the benchmarks are compared with (../shared/bench/peers.py);
# installed only when SX_BENCH_PEERS=1, as neither the build nor the tests need it.
if [ "${SX_BENCH_PEERS:-0}" = 1 ]; then
  $SUDO apt-get install -y --no-install-recommends python3-opencv
fi
