#!/usr/bin/env bash
# The cost of content hashes: a tree of 2 000 files (1 GB, sizes from 1 KB to 2 MB)
# scanned with every reader off, once without and once with hashes, against `cat` of
# the same files to /dev/null, all on a warm cache. Prints the three times and the
# hashing cost (scan with hashes minus scan without) over the time of cat.
#   BENCH_DIR   where the tree and the catalogue go (default: /tmp/verolith-hash-bench)
#   BUILD_DIR   the Release build of the command line, made here (default: build-bench-hash)
#   ROUNDS      timed runs of each command; the best is taken (default: 3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
bench="${BENCH_DIR:-/tmp/verolith-hash-bench}"
build="${BUILD_DIR:-$repo/build-bench-hash}"
rounds="${ROUNDS:-3}"

# shellcheck source=bench/release_build.sh
source "$here/release_build.sh"
cli=$(release_cli "$build")
tree="$bench/tree"
if [[ ! -f "$bench/tree.done" ]]; then
  rm -rf "$tree"
  python3 - "$tree" <<'PY'
import os, random, sys
random.seed(20)
root = sys.argv[1]
chunk = os.urandom(1 << 21)
for f in range(2000):
    folder = os.path.join(root, "d%02d" % (f % 40))
    os.makedirs(folder, exist_ok=True)
    size = 1024 + (f * 7919 * 131) % ((1 << 20) - 1024) if f % 2 else (1 << 20) + (f * 31) % (1 << 20)
    with open(os.path.join(folder, "f%04d.bin" % f), "wb") as out:
        out.write(chunk[:size])
PY
  touch "$bench/tree.done"
fi

home="$bench/home"
# shellcheck source=bench/readers_off_home.sh
source "$here/readers_off_home.sh"
readers_off_home "$home"

# shellcheck source=bench/timing.sh
source "$here/timing.sh"
time_it() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }
scan() { "$cli" --home "$home" scan --yes --hashes "$1" "$tree"; }
readAll() { find "$tree" -type f -exec cat {} + >/dev/null; }

readAll; scan off >/dev/null 2>&1 # warm the cache
cat_times=(); plain_times=(); hash_times=()
for ((i = 0; i < rounds; i++)); do
  cat_times+=("$(time_it readAll)")
  plain_times+=("$(time_it scan off)")
  hash_times+=("$(time_it scan on)")
done
t_cat=$(printf '%s\n' "${cat_times[@]}" | best)
t_plain=$(printf '%s\n' "${plain_times[@]}" | best)
t_hash=$(printf '%s\n' "${hash_times[@]}" | best)
printf 'tree: %s (%s files, %s)\n' "$tree" "$(find "$tree" -type f | wc -l)" "$(du -sh "$tree" | cut -f1)"
printf 'cat > /dev/null              %8.3f s\n' "$t_cat"
printf 'scan without hashes          %8.3f s\n' "$t_plain"
printf 'scan with hashes             %8.3f s\n' "$t_hash"
printf 'hashing cost / cat           %8.2f\n' "$(echo "($t_hash - $t_plain) / $t_cat" | bc -l)"
