#!/usr/bin/env bash
# Builds Verolith and starts it. The catalogue lives in build/bin/data.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
exec build/bin/verolith "$@"
