#!/usr/bin/env bash
# Builds the Debian package of Verolith: verolith_<version>_<arch>.deb in the build
# folder (build/, or $BUILD_DIR), its dependencies computed from the shared libraries
# the programs link (dpkg-shlibdeps). Reuses a build made by scripts/test.sh.
# Usage: scripts/package.sh   (prints the package's path)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
rm -f "$build"/verolith_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/verolith_*.deb
