#!/usr/bin/env bash
# Installs every Debian package that the build, the asset generators, the
# tests and the benchmarks need. Safe to run again: apt-get skips what is
# already there. Uses sudo only when not running as root.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # platform layer: window, input, audio output, GL
  libsdl2-dev libx11-dev libgl-dev libgl1-mesa-dri
  # images, sound, music
  libpng-dev libjpeg-dev libvorbis-dev libopenmpt-dev
  # asset generators: drawing, font rasterising, the font faces themselves
  libcairo2-dev libfreetype-dev fonts-comfortaa fonts-dseg fonts-dejavu-core fonts-urw-base35 fonts-dancingscript
  # the catalogues of the game's languages: xgettext, msgfmt
  gettext
  # tests
  libgtest-dev xvfb xauth sox
  # fuzz targets (GLOOB_FUZZ): clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # checking the real window by hand under Xvfb: a window manager, window queries, screenshots
  openbox xdotool x11-utils imagemagick
  # the Debian package (tools/package.sh) and its checks
  dpkg-dev lintian appstream desktop-file-utils
  # checking the installed game by hand: starting it from its menu entry, drawing the SVG icon
  libgtk-3-bin librsvg2-bin
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${packages[@]}"
