#!/usr/bin/env bash
# Search over 100 disks of 10 000 entries each against grep over the same listings,
# measured in one run. Usage: bench/search_bench.sh [build folder] (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cli=$build/bin/verolith-cli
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

now() { date +%s.%N; }
start=$(now)
found=$("$cli" --home "$work" search --mask '*.mp3' | wc -l)
search_time=$(echo "$(now) - $start" | bc)
start=$(now)
counted=$(LC_ALL=C grep -c -i '\.mp3\*' "$work"/data/CD*/Files.Lst | awk -F: '{ s += $NF } END { print s }' | cat)
grep_time=$(echo "$(now) - $start" | bc)
echo "verolith-cli search: $found results in ${search_time}s"
echo "grep -c -i:          $counted lines in ${grep_time}s"
echo "ratio search/grep:   $(echo "scale=2; $search_time / $grep_time" | bc)"
