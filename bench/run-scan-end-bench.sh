#!/usr/bin/env bash
# The pause at the end of a scan on a catalogue of 1 000 disks x 10 000 entries
# (written by bench/index/index_bench): a small folder scanned into it, the scan's finish
# timed with the name index made inside it (the command line) and with the index
# handed to a thread of its own (the window). The index written is then checked
# against the listing walk by hash.
#   bench/run-scan-end-bench.sh [DISKS] [ENTRIES] [REPEATS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench-index
# shellcheck source=bench/release_build.sh
source bench/release_build.sh
release_build "$build" OFF index_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r src/store "$work/scanned"
"$build/bin/index_bench" make "$work/data" "${1:-1000}" "${2:-10000}"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/index_bench" scan-end "$work/data" "$work/scanned" "${3:-7}"
