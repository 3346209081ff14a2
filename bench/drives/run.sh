#!/usr/bin/env bash
# Builds and runs the drive watcher's cost benchmark (seconds to run as argument).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build-bench-drives}
# shellcheck source=bench/release_build.sh
source bench/release_build.sh
release_build "$build" ON bench_drive_watcher
"$build"/bin/bench_drive_watcher "${1:-20}"
