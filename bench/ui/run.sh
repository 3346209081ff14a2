#!/usr/bin/env bash
# Builds and runs the window benchmarks in their own release build.
#   BUILD_DIR  the build folder (default: build-bench-ui)
#   REPEATS    alternating repeats whose medians are compared (default: 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build-bench-ui}
# Every option the benchmarks need is set, whatever the folder was configured with.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEROLITH_BENCH=ON -DVEROLITH_GUI=ON \
  -DVEROLITH_TESTS=ON -DVEROLITH_WERROR=OFF >/dev/null
cmake --build "$build" --target bench_open_disk bench_search_window -j2
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build"/bin/bench_open_disk "${REPEATS:-5}"
"$build"/bin/bench_search_window
