#!/usr/bin/env bash
# Builds and runs the window benchmarks in their own release build.
#   BUILD_DIR  the build folder (default: build-bench-ui)
#   REPEATS    alternating repeats whose medians are compared (default: 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build-bench-ui}
# shellcheck source=bench/release_build.sh
source bench/release_build.sh
release_build "$build" ON bench_open_disk bench_search_window
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build"/bin/bench_open_disk "${REPEATS:-5}"
"$build"/bin/bench_search_window
