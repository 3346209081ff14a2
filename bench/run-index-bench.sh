#!/usr/bin/env bash
# The name index over a synthetic catalogue of 1 000 disks x 10 000 entries, written
# directly by bench/index/index_bench: building it against one walk of the listings,
# its size, a rare-literal mask search end to end, and 100 000 results against printing
# them. Results through the index must hash the same as the listing walk's. When
# plocate is installed, it answers the same rare literal over the same names.
#   bench/run-index-bench.sh [DISKS] [ENTRIES]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench-index
# shellcheck source=bench/release_build.sh
source bench/release_build.sh
release_build "$build" OFF index_bench verolith-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli="$build/bin/verolith-cli"
"$build/bin/index_bench" make "$work/data" "${1:-1000}" "${2:-10000}"
"$build/bin/index_bench" measure "$work/data"

for mask in '*report2004*' '*.iso' 'img_10*;*.avi'; do
  indexed=$("$cli" --home "$work" search --mask "$mask" | md5sum)
  walked=$("$cli" --home "$work" search --no-index --mask "$mask" | md5sum)
  if [ "$indexed" != "$walked" ]; then
    echo "results differ for $mask: index $indexed, walk $walked" >&2
    exit 1
  fi
done
echo "results through the index hash the same as the walk's"

# End to end, the program started each time: medians of 7 alternating runs.
runs=7
seconds() { local s e; s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N); echo "$(( (e - s) / 1000 ))"; }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }
indexed_once() { "$cli" --home "$work" search --mask '*report2004*' | cat >/dev/null; }
walked_once() { "$cli" --home "$work" search --no-index --mask '*report2004*' | cat >/dev/null; }
have_plocate=0
if command -v plocate >/dev/null && command -v plocate-build >/dev/null; then
  # plocate-build reads an mlocate database: one directory per disk with its names.
  python3 - "$work" <<'PY'
import glob, os, struct, sys
work = sys.argv[1]
with open(os.path.join(work, "mlocate.db"), "wb") as out:
    out.write(b"\0mlocate" + struct.pack(">IBBH", 0, 0, 0, 0) + b"/\0")
    for listing in sorted(glob.glob(os.path.join(work, "data", "CD*", "Files.Lst"))):
        out.write(struct.pack(">QII", 0, 0, 0) + ("/" + os.path.basename(os.path.dirname(listing))).encode() + b"\0")
        with open(listing, "rb") as f:
            for line in f.read().split(b"\r\n"):
                if line and b"\\" not in line:
                    out.write(b"\0" + line.split(b"*")[0].replace(b"/", b"_") + b"\0")
        out.write(b"\2")
PY
  plocate-build "$work/mlocate.db" "$work/plocate.db" && have_plocate=1
fi
plocate_once() { plocate -d "$work/plocate.db" -i report2004 | cat >/dev/null; }
indexed_times=() walked_times=() plocate_times=()
for ((i = 0; i < runs; i++)); do
  indexed_times+=("$(seconds indexed_once)")
  walked_times+=("$(seconds walked_once)")
  [ "$have_plocate" = 0 ] || plocate_times+=("$(seconds plocate_once)")
done
echo "verolith-cli search --mask '*report2004*' through the index: median $(printf '%s\n' "${indexed_times[@]}" | median) ms (limit 50)"
echo "the same reading every listing (--no-index):            median $(printf '%s\n' "${walked_times[@]}" | median) ms"
[ "$have_plocate" = 0 ] || echo "plocate -i report2004 over the same names:                 median $(printf '%s\n' "${plocate_times[@]}" | median) ms"

# Memory of a search with more than a million results: the largest resident size
# against that of a search that finds nothing (the mapped index counts in both).
# A search that finds nothing ends with status 1.
peak() { { /usr/bin/time -f %M "$cli" --home "$work" search "$@" 2>&1 >/dev/null || true; } | tail -1; }
for how in "" --no-index; do
  found=$("$cli" --home "$work" search $how --mask 'img_*' | wc -l)
  with=$(peak $how --mask 'img_*')
  without=$(peak $how --mask 'nothing-is-named-so')
  echo "img_* ${how:-(index)}: $found results, $(( (with - without) * 1024 / found )) bytes per result (limit 100)"
done
