#!/usr/bin/env bash
# Builds and runs the drive watcher's cost benchmark (seconds to run as argument).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEROLITH_BENCH=ON >/dev/null
cmake --build "$build" --target bench_drive_watcher -j2
"$build"/bin/bench_drive_watcher "${1:-20}"
