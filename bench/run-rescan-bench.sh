#!/usr/bin/env bash
# Fast rescans: a tree of 20 000 pictures (800 x 600 JPEG, in 40 folders) scanned with
# thumbnails and the default readers, then scanned again unchanged; a warm cache for
# both. Prints both times and their ratio (the rescan copies what the first scan read).
#   BENCH_DIR   where the tree and the catalogue go (default: /tmp/verolith-rescan-bench)
#   BUILD_DIR   the Release build of the command line, made here (default: build-bench-rescan)
#   PICTURES    how many pictures (default: 20000)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
bench="${BENCH_DIR:-/tmp/verolith-rescan-bench}"
build="${BUILD_DIR:-$repo/build-bench-rescan}"
pictures="${PICTURES:-20000}"
convert=/usr/bin/convert # ImageMagick; another "convert" may come first on PATH

# shellcheck source=bench/release_build.sh
source "$here/release_build.sh"
cli=$(release_cli "$build")
tree="$bench/tree"
if [[ ! -f "$bench/tree.$pictures" ]]; then
  rm -rf "$tree"
  mkdir -p "$tree"
  for seed in 1 2 3 4; do
    "$convert" -size 800x600 "plasma:fractal" -seed "$seed" -quality 85 "$bench/base$seed.jpg"
  done
  for ((i = 0; i < pictures; i++)); do
    folder="$tree/album$((i % 40))"
    [[ -d "$folder" ]] || mkdir -p "$folder"
    cp "$bench/base$((i % 4 + 1)).jpg" "$folder/photo$i.jpg"
  done
  touch "$bench/tree.$pictures"
fi

home="$bench/home"
rm -rf "$home"
mkdir -p "$home"
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>"$home/err"; e=$(date +%s.%N); echo "$e - $s" | bc; }
cat "$tree"/*/* >/dev/null # warm the cache
first=$(seconds "$cli" --home "$home" scan --thumbnails on "$tree")
again=$(seconds "$cli" --home "$home" scan --yes --thumbnails on "$tree")
printf 'tree: %s (%s pictures, %s)\n' "$tree" "$pictures" "$(du -sh "$tree" | cut -f1)"
printf 'first scan           %8.2f s\n' "$first"
printf 'unchanged rescan     %8.2f s   (%s)\n' "$again" "$(tail -1 "$home/err")"
printf 'ratio rescan/first   %8.3f\n' "$(echo "$again / $first" | bc -l)"
