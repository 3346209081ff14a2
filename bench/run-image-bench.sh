#!/usr/bin/env bash
# The disc image benchmark: a tree of 20 000 files in 1 000 folders holding a DVD's
# 4.2 GB (sparse files, so the tree costs no disk), put into an ISO 9660 image with
# Rock Ridge and Joliet by xorriso, then scanned by `verolith-cli scan --image` and the
# same tree by `verolith-cli scan FOLDER`, every reader off, warm cache. Prints both
# times and their ratio.
#   BENCH_DIR   where the tree, the image and the catalogue go (default: /tmp/verolith-image-bench)
#   BUILD_DIR   the Release build of the command line, made here (default: build-bench-image)
#   FILES       files in the tree (default: 20000)
#   TOTAL_MB    their total size in MB (default: 4300; the image is about as large)
#   ROUNDS      timed runs of each command; the best is taken (default: 3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
bench="${BENCH_DIR:-/tmp/verolith-image-bench}"
build="${BUILD_DIR:-$repo/build-bench-image}"
files="${FILES:-20000}"
total_mb="${TOTAL_MB:-4300}"
rounds="${ROUNDS:-3}"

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
time_it() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }
scan_folder() { "$cli" --home "$home" scan --yes "$tree"; }
scan_image() { "$cli" --home "$home" scan --yes --image "$image"; }

# Warm the cache with one untimed run of each.
scan_folder >/dev/null 2>&1; scan_image >/dev/null 2>&1
folder_times=(); image_times=()
for ((i = 0; i < rounds; i++)); do
  folder_times+=("$(time_it scan_folder)")
  image_times+=("$(time_it scan_image)")
done
t_folder=$(printf '%s\n' "${folder_times[@]}" | best)
t_image=$(printf '%s\n' "${image_times[@]}" | best)
id=$("$cli" --home "$home" disks | awk -F'\t' '$2 == "disc" { print $1 }')
printf 'image: %s (%s bytes), %s listing lines\n' "$image" "$(stat -c %s "$image")" \
  "$(wc -l < "$home/data/CD$id/Files.Lst")"
printf 'scan FOLDER         %8.3f s\n' "$t_folder"
printf 'scan --image        %8.3f s\n' "$t_image"
printf 'ratio image/folder  %8.2f\n' "$(echo "$t_image / $t_folder" | bc -l)"
