#!/usr/bin/env bash
# The user catalogue at scale: 10 000 nodes and 1 000 000 stored file records loaded,
# saved, read and changed once; the figures are printed.
#   bench/run-catalogue-bench.sh [NODES] [RECORDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEROLITH_BENCH=ON -DVEROLITH_TESTS=OFF \
  -DVEROLITH_GUI=OFF >/dev/null
cmake --build "$build" --target catalogue_bench -j2 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/catalogue_bench" "$work/data" "${1:-10000}" "${2:-1000000}"
du -sh "$work/data/Tree.tre" "$work/data/Files" | sed 's|'"$work"'/data/||'
