#!/usr/bin/env bash
# The disc image benchmark: a tree of 20 000 files in 1 000 folders holding a DVD's
# 4.2 GB (sparse files, so the tree costs no disk), put into an ISO 9660 image with
# Rock Ridge and Joliet by xorriso, then scanned by `verolith-cli scan --image` and the
# same tree by `verolith-cli scan FOLDER`, warm cache: every reader off, and again with
# content hashes, which read every file (through the image's ranges for the image).
# Prints the medians of wall and CPU time and the ratios image/folder. Checks: the image
# listing holds the folder listing's lines (sorted, the root line left out: the two
# walks differ in order), and the image scan with hashes on every core writes the
# listing and hashes one thread writes.
#   BENCH_DIR   where the tree, the image and the catalogue go (default: /tmp/verolith-image-bench)
#   BUILD_DIR   the Release build of the command line, made here (default: build-bench-image)
#   FILES       files in the tree (default: 20000)
#   TOTAL_MB    their total size in MB (default: 4300; the image is about as large)
#   ROUNDS      timed runs of each command, alternating; the median is taken (default: 5)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
bench="${BENCH_DIR:-/tmp/verolith-image-bench}"
build="${BUILD_DIR:-$repo/build-bench-image}"
files="${FILES:-20000}"
total_mb="${TOTAL_MB:-4300}"
rounds="${ROUNDS:-5}"

# shellcheck source=bench/release_build.sh
source "$here/release_build.sh"
cli=$(release_cli "$build")
command -v xorriso >/dev/null || { echo "xorriso is not installed" >&2; exit 1; }
tree="$bench/tree"
image="$bench/dvd.iso"
stamp="$bench/made-$files-$total_mb"
if [[ ! -f "$stamp" ]]; then
  rm -rf "$bench"
  mkdir -p "$tree"
  python3 - "$tree" "$files" "$total_mb" <<'PY'
import os, sys
tree, files, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) << 20
folders = max(1, files // 20)
size = total // files
for f in range(folders):
    folder = os.path.join(tree, "group%03d" % (f // 50), "folder%04d" % f)
    os.makedirs(folder, exist_ok=True)
    for i in range(files // folders):
        with open(os.path.join(folder, "file%05d.dat" % i), "wb") as out:
            out.truncate(size)
PY
  xorriso -as mkisofs -quiet -R -J -iso-level 3 -V DVD_BENCH -o "$image" "$tree"
  touch "$stamp"
fi

home="$bench/home"
# shellcheck source=bench/readers_off_home.sh
source "$here/readers_off_home.sh"
readers_off_home "$home"

# shellcheck source=bench/timing.sh
source "$here/timing.sh"
# scan_args WHAT HASHES [OPTIONS...]: `args` becomes the scan of the tree or the image.
scan_args() {
  local what=$1 hashes=$2
  shift 2
  args=("$cli" --home "$home" scan --yes --hashes "$hashes" "$@")
  if [[ $what == image ]]; then args+=(--image "$image"); else args+=("$tree"); fi
}
scan() { scan_args "$@"; "${args[@]}" >/dev/null 2>&1; }
# timed NAME WHAT HASHES: one scan, its wall, user and system seconds added to NAME's file.
timed() {
  scan_args "${@:2}"
  /usr/bin/time -f "%e %U %S" -a -o "$bench/times-$1" "${args[@]}" >/dev/null 2>&1
}
wall() { awk '{ print $1 }' "$bench/times-$1" | median; }
cpu() { awk '{ print $2 + $3 }' "$bench/times-$1" | median; }
disk_of() { "$cli" --home "$home" disks | awk -F'\t' -v kind="$1" '$2 == kind { print $1 }'; }
sorted_lines() { tail -n +2 "$home/data/CD$1/Files.Lst" | sort | md5sum | cut -d' ' -f1; }
written() { cat "$home/data/CD$1/Files.Lst" "$home/data/CD$1/hash.fld" "$home/data/CD$1/hash.idx" | md5sum | cut -d' ' -f1; }

# Warm the cache with one untimed run of each; check what the scans write.
scan folder off
scan image off
folder_id=$(disk_of folder)
image_id=$(disk_of disc)
if [[ $(sorted_lines "$folder_id") != $(sorted_lines "$image_id") ]]; then
  echo "the image listing differs from the folder listing" >&2
  exit 1
fi
scan image on --threads 1
one_thread=$(written "$image_id")
scan image on
if [[ $(written "$image_id") != "$one_thread" ]]; then
  echo "the image scan with hashes differs from the one-thread scan" >&2
  exit 1
fi

rm -f "$bench"/times-*
for ((i = 0; i < rounds; i++)); do
  timed folder folder off
  timed image image off
  timed folder-hashes folder on
  timed image-hashes image on
done
printf 'image: %s (%s bytes), %s listing lines, load average %s\n' "$image" "$(stat -c %s "$image")" \
  "$(wc -l <"$home/data/CD$image_id/Files.Lst")" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'listing (sorted lines) %s, image scan with hashes %s (same as one thread)\n' \
  "$(sorted_lines "$image_id")" "$one_thread"
for name in folder image folder-hashes image-hashes; do
  printf 'scan %-14s %8.3f s wall %8.3f s CPU\n' "$name" "$(wall "$name")" "$(cpu "$name")"
done
printf 'ratio image/folder          %6.2f wall %6.2f CPU\n' "$(ratio "$(wall image)" "$(wall folder)")" \
  "$(ratio "$(cpu image)" "$(cpu folder)")"
printf 'ratio with hashes           %6.2f wall %6.2f CPU\n' "$(ratio "$(wall image-hashes)" "$(wall folder-hashes)")" \
  "$(ratio "$(cpu image-hashes)" "$(cpu folder-hashes)")"
