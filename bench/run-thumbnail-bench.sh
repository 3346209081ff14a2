#!/usr/bin/env bash
# Thumbnails of 50 JPEG photos of 4000 x 3000 at box 128 and quality 70: `verolith-cli
# scan` with only thumbnails on (one thread per core) against vipsthumbnail and
# ImageMagick, alternately, with the medians and ratios printed. The thumbnails the scan
# stores are checked by hash against those of a scan on one thread.
#   bench/run-thumbnail-bench.sh [COUNT]
#   BUILD_DIR   the benchmark's own build folder (default: build-bench-thumbnails)
#   ROUNDS      timed runs of each command, alternating (default: 5)
# A comparison whose tool is missing (libvips-tools, imagemagick) is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-50}"
rounds="${ROUNDS:-5}"
build="${BUILD_DIR:-build-bench-thumbnails}"

# shellcheck source=bench/release_build.sh
source bench/release_build.sh
release_build "$build" OFF thumbnail_bench verolith-cli
driver="$build/bin/thumbnail_bench"
cli="$build/bin/verolith-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "making $count photos of 4000 x 3000..."
"$driver" photos "$work/photos" "$count" 4000 3000
photos=("$work/photos"/*.jpg)
mkdir -p "$work/vips" "$work/magick"

# shellcheck source=bench/timing.sh
source bench/timing.sh

# A catalogue whose settings switch off every reader but thumbnails (box 128, quality 70),
# and the fast rescan: each run scans the same photos again and must read them.
home="$work/home"
mkdir -p "$home"
printf '[Scaning]\r\nSaveICOInBD=0\r\nSaveDescription=0\r\nSaveAllTxtDescR=0\r\nScanArchive=0\r\nScanID3Tag=0\r\nScanAVI=0\r\nScanPict=0\r\nScanJPEG=0\r\nScanExe=0\r\nScanThumbnails=1,128,200,200,50,3,128,70,1\r\n[Verolith]\r\nFastRescan = 0\r\n' \
  >"$home/Verolith.ini"
scan() { "$cli" --home "$home" scan "$work/photos" --thumbnails on --archives off --yes --threads "$1"; }
stored_hash() { cat "$home/data/CDFLD1/ico.fld" "$home/data/CDFLD1/ico.idx" | md5sum | cut -d' ' -f1; }
vips() { vipsthumbnail -s 128 -o "$work/vips/%s.jpg[Q=70]" "${photos[@]}"; }
magick() {
  local f
  for f in "${photos[@]}"; do
    /usr/bin/convert "$f" -thumbnail 128x128 -quality 70 "$work/magick/$(basename "$f")"
  done
}

scan 1 >/dev/null 2>&1
one_thread=$(stored_hash)
scan 0 >/dev/null 2>&1
if [[ "$(stored_hash)" != "$one_thread" ]]; then
  echo "the stored thumbnails differ from the one-thread scan's" >&2
  exit 1
fi
if [[ ! -s "$home/data/CDFLD1/ico.fld" ]]; then
  echo "the scan stored no thumbnails" >&2
  exit 1
fi

have_vips=no have_magick=no
command -v vipsthumbnail >/dev/null && have_vips=yes
[[ -x /usr/bin/convert ]] && have_magick=yes
scan_times=() single_times=() vips_times=() magick_times=()
for ((i = 0; i < rounds; i++)); do
  scan_times+=("$(seconds scan 0)")
  [[ $have_vips == yes ]] && vips_times+=("$(seconds vips)")
  single_times+=("$(seconds scan 1)")
  [[ $have_magick == yes ]] && magick_times+=("$(seconds magick)")
done
t_scan=$(printf '%s\n' "${scan_times[@]}" | median)
t_single=$(printf '%s\n' "${single_times[@]}" | median)
function_time=$(seconds "$driver" run "$work/ours" "${photos[@]}")

echo "medians of $rounds alternating runs; thumbnails hash (one thread = one per core) $one_thread"
printf '%-40s %8.2f s\n' "verolith-cli scan (thumbnails only)" "$t_scan"
printf '%-40s %8.2f s\n' "verolith-cli scan --threads 1" "$t_single"
printf '%-40s %8.2f s\n' "thumbnail function, one thread, once" "$function_time"
if [[ $have_vips == yes ]]; then
  t_vips=$(printf '%s\n' "${vips_times[@]}" | median)
  printf '%-40s %8.2f s\n' "vipsthumbnail -s 128" "$t_vips"
  echo "ratio scan/vipsthumbnail:            $(ratio "$t_scan" "$t_vips")"
  echo "ratio scan --threads 1/vipsthumbnail: $(ratio "$t_single" "$t_vips")"
else
  echo "vipsthumbnail missing (libvips-tools): no ratio"
fi
if [[ $have_magick == yes ]]; then
  t_magick=$(printf '%s\n' "${magick_times[@]}" | median)
  printf '%-40s %8.2f s\n' "convert -thumbnail 128x128" "$t_magick"
  echo "ratio scan/convert:                  $(ratio "$t_scan" "$t_magick")"
fi
