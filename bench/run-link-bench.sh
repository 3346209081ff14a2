#!/usr/bin/env bash
# User catalogue links into one disk of 1 000 000 entries: a folder near the end of its
# listing opened through the cached position, without it, below a cached parent link,
# and a search-results node's folder line. Medians of alternating repeats; the files
# read are checked against the loaded tree's.
#   bench/run-link-bench.sh [ENTRIES] [REPEATS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench-index
# shellcheck source=bench/release_build.sh
source bench/release_build.sh
release_build "$build" OFF link_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/link_bench" "$work/data" "${1:-1000000}" "${2:-9}"
