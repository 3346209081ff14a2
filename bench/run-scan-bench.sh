#!/usr/bin/env bash
# The scan benchmark: a synthetic tree (10 000 folders, 200 000 files) walked by
# `verolith-cli scan` with every reader off and by `find -printf`, alternately with a
# warm cache; prints the medians, their ratio, and the scan's peak memory. The listing
# of the scan on one thread per core is checked by hash against the scan on one thread.
# Each timed scan catalogues the tree as a new disk (the catalogue is emptied before,
# untimed): replacing a catalogued disk would add the removal of the old disk folder.
#   BENCH_DIR   where the trees and catalogues go (default: /tmp/verolith-scan-bench)
#   BUILD_DIR   the benchmark's own build folder (default: build-bench-scan)
#   ROUNDS      timed runs of each command, alternating (default: 7)
#   FOLDERS, FILES  the size of the tree (default: 10000 and 200000)
#   BIG_FILES   when set, a second tree of that many files (same number of folders) is
#               scanned too, to show that memory does not grow with the files
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
bench="${BENCH_DIR:-/tmp/verolith-scan-bench}"
build="${BUILD_DIR:-$repo/build-bench-scan}"
rounds="${ROUNDS:-7}"
folders="${FOLDERS:-10000}"
files="${FILES:-200000}"

# shellcheck source=bench/release_build.sh
source "$here/release_build.sh"
cli=$(release_cli "$build")

# make_tree FOLDERS FILES: prints the tree's path, made once.
make_tree() {
  local tree="$bench/tree-$1-$2"
  if [[ ! -f "$tree.done" ]]; then
    rm -rf "$tree"
    python3 "$here/scan/make_tree.py" "$tree" "$1" "$2"
    touch "$tree.done"
  fi
  echo "$tree"
}

home="$bench/home"
# shellcheck source=bench/readers_off_home.sh
source "$here/readers_off_home.sh"
readers_off_home "$home"

# shellcheck source=bench/timing.sh
source "$here/timing.sh"
scan() { "$cli" --home "$home" scan --yes --threads "$1" "$2"; }
new_catalogue() { rm -rf "$home/data"; }
walk() { find "$1" -printf '%s %T@ %p\n'; }
listing_hash() { md5sum <"$home/data/CDFLD1/Files.Lst" | cut -d' ' -f1; }
# peak_kb TREE: the peak resident memory of a scan, in kilobytes.
peak_kb() { /usr/bin/time -f %M "$cli" --home "$home" scan --yes "$1" 2>&1 >/dev/null | tail -1; }

tree=$(make_tree "$folders" "$files")
scan 1 "$tree" >/dev/null 2>&1
one_thread=$(listing_hash)
scan 0 "$tree" >/dev/null 2>&1
if [[ "$(listing_hash)" != "$one_thread" ]]; then
  echo "the listing differs from the one-thread scan's" >&2
  exit 1
fi

walk "$tree" >/dev/null
find_times=() scan_times=() single_times=()
for ((i = 0; i < rounds; i++)); do
  find_times+=("$(seconds walk "$tree")")
  new_catalogue
  scan_times+=("$(seconds scan 0 "$tree")")
  new_catalogue
  single_times+=("$(seconds scan 1 "$tree")")
done
t_find=$(printf '%s\n' "${find_times[@]}" | median)
t_scan=$(printf '%s\n' "${scan_times[@]}" | median)
t_single=$(printf '%s\n' "${single_times[@]}" | median)
lines=$(wc -l <"$home/data/CDFLD1/Files.Lst")
printf 'tree: %s (%s listing lines), medians of %s alternating runs\n' "$tree" "$lines" "$rounds"
printf 'listing hash (one thread = one per core)  %s\n' "$one_thread"
printf 'find -printf                    %8.3f s\n' "$t_find"
printf 'verolith-cli scan               %8.3f s\n' "$t_scan"
printf 'verolith-cli scan --threads 1   %8.3f s\n' "$t_single"
printf 'ratio scan/find                 %8.2f\n' "$(echo "$t_scan / $t_find" | bc -l)"
printf 'ratio scan --threads 1/find     %8.2f\n' "$(echo "$t_single / $t_find" | bc -l)"
printf 'peak memory of the scan         %8s KB\n' "$(peak_kb "$tree")"
if [[ -n "${BIG_FILES:-}" ]]; then
  big=$(make_tree "$folders" "$BIG_FILES")
  printf 'peak memory, %s files        %8s KB\n' "$BIG_FILES" "$(peak_kb "$big")"
fi
