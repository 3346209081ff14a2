#!/usr/bin/env bash
# The duplicate search over a catalogue of ten million entries (1000 disks of 10 000
# lines, one file in twenty a copy): wall time, CPU time and peak memory of
# "verolith-cli duplicates" by name and size, and by size and date, on a warm cache,
# the median of REPEATS runs each. On a shared machine the wall time follows the load;
# the CPU time much less. Each output is checked by hash against the one the earlier
# two-pass search gave for the default catalogue.
#   bench/run-dups-bench.sh [build folder (default: build-bench-dups, made here)] [DISKS] [LINES] [REPEATS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench-dups}
disks=${2:-1000}
lines=${3:-10000}
repeats=${4:-3}
# shellcheck source=bench/release_build.sh
source "$root/bench/release_build.sh"
cli=$(release_cli "$build")
expected=d38c249948d6439e4752a74d0dced360 # both keys group the same copies here
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/dups/make_catalogue.py" "$work" "$disks" "$lines"
cat "$work"/data/CD*/Files.Lst >/dev/null # warm the cache
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# The two keys alternate, so that a change of load falls on both.
for ((r = 0; r < repeats; r++)); do
  for by in name-size size-date; do
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$cli" --home "$work" duplicates --by "$by" >"$work/out-$by"
    cat "$work/time" >>"$work/times-$by"
  done
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for by in name-size size-date; do
  seconds=$(cut -d' ' -f1 "$work/times-$by" | median)
  cpu=$(awk '{ print $2 + $3 }' "$work/times-$by" | median)
  user=$(cut -d' ' -f2 "$work/times-$by" | median)
  system=$(cut -d' ' -f3 "$work/times-$by" | median)
  kilobytes=$(cut -d' ' -f4 "$work/times-$by" | sort -n | tail -1)
  hash=$(md5sum <"$work/out-$by" | cut -d' ' -f1)
  check=""
  if [[ $disks == 1000 && $lines == 10000 ]]; then
    [[ $hash == "$expected" ]] && check=", output as expected" || check=", OUTPUT DIFFERS: $hash"
  fi
  echo "duplicates --by $by: $(tail -1 "$work/out-$by"); medians of $repeats: ${seconds} s wall," \
    "CPU ${cpu} s (${user} user, ${system} system); peak RSS $((kilobytes / 1024)) MB${check}"
done
