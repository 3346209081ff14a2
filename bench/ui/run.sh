#!/usr/bin/env bash
# Builds and runs the window benchmarks in build-bench/ (release build).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEROLITH_BENCH=ON >/dev/null
cmake --build "$build" --target bench_open_disk bench_search_window -j2
"$build"/bin/bench_open_disk
"$build"/bin/bench_search_window
