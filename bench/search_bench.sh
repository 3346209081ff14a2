#!/usr/bin/env bash
# Search over 100 disks of 10 000 entries each against grep over the same listings,
# measured in one run (medians of alternating repeats): the listing walk, and the same
# search through the name index. The results must hash as they always have.
# Usage: bench/search_bench.sh (builds verolith-cli in build-bench-search)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench-search
# shellcheck source=bench/release_build.sh
source "$root/bench/release_build.sh"
cli=$(release_cli "$build")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, sys
home = sys.argv[1]
data = os.path.join(home, "data")
os.makedirs(data)
disks = []
for d in range(100):
    disk_id = "BEN%d" % d
    os.makedirs(os.path.join(data, "CD" + disk_id))
    lines = ["0\\E:*30.12.1899*0"]
    n = 1
    folder = 0
    while n < 10000:
        folder += 1
        lines.append("1\\folder %d*01.02.2004 10:15:00*0" % folder); n += 1
        for f in range(49):
            if n >= 10000:
                break
            ext = "mp3" if f % 10 == 0 else ("txt" if f % 2 else "jpg")
            lines.append("track %d-%d.%s*%d*01.02.2004 10:15:00" % (folder, f, ext, 1000 + f * 4096)); n += 1
    with open(os.path.join(data, "CD" + disk_id, "Files.Lst"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp1251"))
    disks.append("%s*Disk %d*LABEL*0*0*0**" % (disk_id, d))
with open(os.path.join(data, "CD.lst"), "wb") as out:
    out.write(("\r\n".join(disks) + "\r\n").encode("cp1251"))
PY

# The results of '*.mp3' over this catalogue, as every version has printed them.
expected=1f22c3dac8d5f5a422090d02bccbdec8
for how in --no-index ""; do
  [ -n "$how" ] || "$cli" --home "$work" index >/dev/null
  got=$("$cli" --home "$work" search $how --mask '*.mp3' | md5sum | cut -d' ' -f1)
  if [ "$got" != "$expected" ]; then
    echo "results changed (${how:-through the index}): $got, expected $expected" >&2
    exit 1
  fi
done
rm "$work/data/names.idx"

# Each side runs seven times, alternating, and counts with its median: one slow start
# on a shared machine then does not decide the ratio.
runs=7
seconds() { local s e; s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N); echo "$(( (e - s) / 1000 ))"; }
search_once() { found=$("$cli" --home "$work" search ${1:-} --mask '*.mp3' | wc -l); echo "$found" >"$work/found"; }
grep_once() {
  counted=$(LC_ALL=C grep -c -i '\.mp3\*' "$work"/data/CD*/Files.Lst | awk -F: '{ s += $NF } END { print s }' | cat)
  echo "$counted" >"$work/counted"
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.4f", v[int((NR + 1) / 2)] / 1000000 }'; }
search_times=() grep_times=() indexed_times=()
for ((i = 0; i < runs; i++)); do
  search_times+=("$(seconds search_once --no-index)")
  grep_times+=("$(seconds grep_once)")
done
"$cli" --home "$work" index >/dev/null
for ((i = 0; i < runs; i++)); do
  indexed_times+=("$(seconds search_once)")
  grep_times+=("$(seconds grep_once)")
done
search_time=$(printf '%s\n' "${search_times[@]}" | median)
indexed_time=$(printf '%s\n' "${indexed_times[@]}" | median)
grep_time=$(printf '%s\n' "${grep_times[@]}" | median)
echo "verolith-cli search: $(cat "$work/found") results, median ${search_time}s of $runs (results hash $expected)"
echo "  through the index: median ${indexed_time}s of $runs"
echo "grep -c -i:          $(cat "$work/counted") lines, median ${grep_time}s of $((2 * runs))"
echo "ratio search/grep:   $(echo "scale=2; $search_time / $grep_time" | bc) (index: $(echo "scale=2; $indexed_time / $grep_time" | bc))"
