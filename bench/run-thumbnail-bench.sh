#!/usr/bin/env bash
# Thumbnails of 50 JPEG photos of 4000 x 3000 at box 128 and quality 70: Verolith against
# vipsthumbnail and ImageMagick, timed in one run, with the ratios printed.
#   bench/run-thumbnail-bench.sh [COUNT]
# Verolith is timed through `verolith-cli scan` with only thumbnails on when the command
# exists, and through the benchmark driver (the thumbnail function alone) as well.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-50}"

missing=()
command -v vipsthumbnail >/dev/null || missing+=(libvips-tools)
[ -x /usr/bin/convert ] || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEROLITH_BENCH=ON -DVEROLITH_TESTS=OFF \
  -DVEROLITH_GUI=OFF >/dev/null
cmake --build "$build" --target thumbnail_bench -j2 >/dev/null
bench="$build/bin/thumbnail_bench"
cli="$build/bin/verolith-cli"
have_scan=no
if cmake --build "$build" --target verolith-cli -j2 >/dev/null 2>&1 && "$cli" scan --help >/dev/null 2>&1; then
  have_scan=yes
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "making $count photos of 4000 x 3000..."
"$bench" photos "$work/photos" "$count" 4000 3000
photos=("$work/photos"/*.jpg)
mkdir -p "$work/vips" "$work/magick"

seconds() { # seconds COMMAND...: runs it, prints the wall time
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

magick_each() {
  local f
  for f in "${photos[@]}"; do
    /usr/bin/convert "$f" -thumbnail 128x128 -quality 70 "$work/magick/$(basename "$f")"
  done
}

# A catalogue whose settings switch off every reader but thumbnails (box 128, quality 70).
scan_thumbnails() {
  local home="$work/home"
  rm -rf "$home"
  mkdir -p "$home"
  printf '[Scaning]\r\nSaveICOInBD=0\r\nSaveDescription=0\r\nSaveAllTxtDescR=0\r\nScanArchive=0\r\nScanID3Tag=0\r\nScanAVI=0\r\nScanPict=0\r\nScanJPEG=0\r\nScanExe=0\r\nScanThumbnails=1,128,200,200,50,3,128,70,1\r\n' \
    >"$home/Verolith.ini"
  "$cli" --home "$home" scan "$work/photos" --thumbnails on --archives off --yes
}

ours_function=$(seconds "$bench" run "$work/ours" "${photos[@]}")
ours_scan=""
if [ "$have_scan" = yes ]; then
  ours_scan=$(seconds scan_thumbnails)
  # Until the scan makes thumbnails, its time says nothing about them.
  if ! find "$work/home/data" -name ico.fld -size +0 2>/dev/null | grep -q .; then
    echo "verolith-cli scan stored no thumbnails; timing the thumbnail function only"
    ours_scan=""
  fi
fi
vips=$(seconds vipsthumbnail -s 128 -o "$work/vips/%s.jpg[Q=70]" "${photos[@]}")
magick=$(seconds magick_each)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }
printf '%-34s %8.2f s\n' "verolith thumbnail function" "$ours_function"
[ -n "$ours_scan" ] && printf '%-34s %8.2f s\n' "verolith-cli scan (thumbnails only)" "$ours_scan"
printf '%-34s %8.2f s\n' "vipsthumbnail -s 128" "$vips" "convert -thumbnail 128x128" "$magick"
ours="${ours_scan:-$ours_function}"
echo "vipsthumbnail / verolith: $(ratio "$vips" "$ours")"
echo "convert / verolith:       $(ratio "$magick" "$ours")"
