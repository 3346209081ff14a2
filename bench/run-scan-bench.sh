#!/usr/bin/env bash
# The scan benchmark: a synthetic tree of 200 000 files in 10 000 folders, walked by
# `verolith-cli scan` with every reader off and by `find -printf`, side by side in one
# run with a warm cache. Prints both times and their ratio.
#   BENCH_DIR   where the tree and the catalogue go (default: /tmp/verolith-scan-bench)
#   BUILD_DIR   the build folder holding bin/verolith-cli (default: build)
#   ROUNDS      timed runs of each command; the best is taken (default: 3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
bench="${BENCH_DIR:-/tmp/verolith-scan-bench}"
build="${BUILD_DIR:-$repo/build}"
rounds="${ROUNDS:-3}"
cli="$build/bin/verolith-cli"

[[ -x "$cli" ]] || cmake --build "$build" --target verolith-cli
tree="$bench/tree"
if [[ ! -f "$bench/tree.done" ]]; then
  rm -rf "$tree"
  python3 "$here/scan/make_tree.py" "$tree" 10000 200000
  touch "$bench/tree.done"
fi

home="$bench/home"
rm -rf "$home"
mkdir -p "$home"
cat > "$home/Verolith.ini" <<'INI'
[Scaning]
SaveICOInBD = 0
SaveDescription = 0
SaveAllTxtDescR = 0
ScanArchive = 0, SFX (*.exe),Rar  (*.rar),Zip  (*.zip),Cab (*.cab),Arj   (*.arj)
ScanID3Tag = 0
ScanAVI = 0
ScanPict = 0
ScanJPEG = 0
ScanExe = 0
ScanThumbnails=0,128,200,200,50,3,128,70,1
[Verolith]
FastRescan = 0
INI

best() { sort -n | head -1; }
time_it() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }
scan() { "$cli" --home "$home" scan --yes "$tree"; }
walk() { find "$tree" -printf '%s %T@ %p\n'; }

# Warm the cache with one untimed run of each.
walk >/dev/null; scan >/dev/null 2>&1
scan_times=(); find_times=()
for ((i = 0; i < rounds; i++)); do
  find_times+=("$(time_it walk)")
  scan_times+=("$(time_it scan)")
done
t_find=$(printf '%s\n' "${find_times[@]}" | best)
t_scan=$(printf '%s\n' "${scan_times[@]}" | best)
lines=$(wc -l < "$home/data/CDFLD1/Files.Lst")
printf 'tree: %s (%s listing lines)\n' "$tree" "$lines"
printf 'find -printf        %8.3f s\n' "$t_find"
printf 'verolith-cli scan   %8.3f s\n' "$t_scan"
printf 'ratio scan/find     %8.2f\n' "$(echo "$t_scan / $t_find" | bc -l)"
