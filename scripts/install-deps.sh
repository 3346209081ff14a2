#!/usr/bin/env bash
# Installs the Debian 12 packages Verolith builds and tests with, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libarchive-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libcli11-dev libgtest-dev libjemalloc-dev libxxhash-dev
  xvfb xauth fonts-dejavu-core adwaita-icon-theme
  zip arj gcab lame
  xorriso udftools dosfstools
  # disc images and archives made by the tests: genisoimage, bsdtar, 7z, tar filters
  genisoimage libarchive-tools p7zip-full zstd xz-utils bzip2
  # scripts/screenshot.sh
  openbox xdotool imagemagick
  # bench/run-thumbnail-bench.sh: the tool it compares with
  libvips-tools
  # the desktop entry's test; scripts/package.sh (cpack's DEB generator)
  desktop-file-utils dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
