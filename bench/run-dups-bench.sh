#!/usr/bin/env bash
# The duplicate search over a catalogue of ten million entries (1000 disks of 10 000
# lines, one file in twenty a copy): wall time and peak memory of
# "verolith-cli duplicates" by name and size, and by size and date, on a warm cache.
# The CPU time is printed too: on a shared machine the wall time follows the load.
#   bench/run-dups-bench.sh [build folder] [DISKS] [LINES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cli=$build/bin/verolith-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/dups/make_catalogue.py" "$work" "${2:-1000}" "${3:-10000}"
cat "$work"/data/CD*/Files.Lst >/dev/null # warm the cache
for by in name-size size-date; do
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$cli" --home "$work" duplicates --by "$by" >"$work/out"
  read -r seconds user system kilobytes <"$work/time"
  echo "duplicates --by $by: $(tail -1 "$work/out"), ${seconds} s (CPU ${user} s user + ${system} s system)," \
    "peak RSS $((kilobytes / 1024)) MB"
done
