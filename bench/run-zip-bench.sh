#!/usr/bin/env bash
# The archive scan benchmark: one ZIP of 100 000 members, 10 000 of them ".txt"
# descriptions, scanned by `verolith-cli scan` with archive listing and description
# reading on. Prints the scan time, the members listed per second, the descriptions
# stored, and the time of `unzip -l` over the same archive for scale.
#   BENCH_DIR   where the archive and the catalogue go (default: /tmp/verolith-zip-bench)
#   BUILD_DIR   the Release build of the command line, made here (default: build-bench-zip)
#   MEMBERS, DESCRIPTIONS   the archive's make-up (default: 100000, 10000)
#   ROUNDS      timed runs; the best is taken (default: 3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
bench="${BENCH_DIR:-/tmp/verolith-zip-bench}"
build="${BUILD_DIR:-$repo/build-bench-zip}"
members="${MEMBERS:-100000}"
descriptions="${DESCRIPTIONS:-10000}"
rounds="${ROUNDS:-3}"

# shellcheck source=bench/release_build.sh
source "$here/release_build.sh"
cli=$(release_cli "$build")
tree="$bench/tree-$members-$descriptions"
if [[ ! -f "$tree/big.zip" ]]; then
  rm -rf "$tree"
  mkdir -p "$tree"
  python3 "$here/zip/make_zip.py" "$tree/big.zip.part" "$members" "$descriptions"
  mv "$tree/big.zip.part" "$tree/big.zip"
fi

home="$bench/home"
cat_ini() {
  rm -rf "$home"
  mkdir -p "$home"
  cat > "$home/Verolith.ini" <<'INI'
[Scaning]
SaveICOInBD = 0
SaveDescription = 1
SaveAllTxtDescR = 1
MaxDescrSize = 1
ScanArchive = 1, Zip  (*.zip)
ScanID3Tag = 0
ScanAVI = 0
ScanPict = 0
ScanJPEG = 0
ScanExe = 0
ScanThumbnails=0,128,200,200,50,3,128,70,1
INI
}

# shellcheck source=bench/timing.sh
source "$here/timing.sh"
time_it() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }
scan() { cat_ini; "$cli" --home "$home" scan --yes "$tree"; }
list() { unzip -l "$tree/big.zip" | cat; }

list >/dev/null
scan_times=(); list_times=()
for ((i = 0; i < rounds; i++)); do
  list_times+=("$(time_it list)")
  scan_times+=("$(time_it scan)")
done
t_list=$(printf '%s\n' "${list_times[@]}" | best)
t_scan=$(printf '%s\n' "${scan_times[@]}" | best)
lines=$(wc -l < "$home/data/CDFLD1/Files.Lst")
# The index holds one pair of 32-bit numbers per stored entry.
stored=$(( $(stat -c %s "$home/data/CDFLD1/descr.idx") / 8 ))
printf 'archive: %s (%s members, %s descriptions, %s listing lines)\n' "$tree/big.zip" "$members" "$descriptions" "$lines"
printf 'descriptions stored       %8s\n' "$stored"
printf 'unzip -l                  %8.3f s\n' "$t_list"
printf 'verolith-cli scan         %8.3f s\n' "$t_scan"
printf 'members per second        %8.0f\n' "$(echo "$members / $t_scan" | bc -l)"
printf 'ratio scan/unzip -l       %8.2f\n' "$(echo "$t_scan / $t_list" | bc -l)"
