#!/usr/bin/env bash
# The user catalogue at scale: 10 000 nodes and 1 000 000 stored file records loaded,
# saved, read and changed once; the figures are printed.
#   bench/run-catalogue-bench.sh [NODES] [RECORDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench-catalogue
# shellcheck source=bench/release_build.sh
source bench/release_build.sh
release_build "$build" OFF catalogue_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/catalogue_bench" "$work/data" "${1:-10000}" "${2:-1000000}"
du -sh "$work/data/Tree.tre" "$work/data/Files" | sed 's|'"$work"'/data/||'
