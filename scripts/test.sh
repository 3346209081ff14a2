#!/usr/bin/env bash
# Builds Verolith and runs every test: the unit and window tests, then each parser's
# fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEROLITH_WERROR="${VEROLITH_WERROR:-OFF}"
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/sanitized-tests.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
