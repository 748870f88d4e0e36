#!/usr/bin/env bash
# Hot-directory benchmark: drops 500 tiny AVI files into a watched folder and measures the time
# until the last output exists, then measures the CPU the watcher uses while idle over a
# 10 000-file tree. Writes its section of bench/results.md.
#   bash bench/hotdir-bench.sh [FILES] [TREE_FILES] [IDLE_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/results-section.sh
source bench/hotdir-burst.sh
files=${1:-500}
tree=${2:-10000}
idle=${3:-30}

cmake -S . -B build-hotdir-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLUCOR_TESTS=OFF >/dev/null
cmake --build build-hotdir-bench --target pellucor-cli make-avi >/dev/null
cli=$PWD/build-hotdir-bench/bin/pellucor-cli
work=$(mktemp -d /tmp/pellucor-hotdir-bench-XXXXXX)
watcher=""
trap '[ -z "$watcher" ] || kill $watcher 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$work/src" "$work/out" "$work/log"

build-hotdir-bench/bin/make-avi --size 160x120 --seconds 0.4 "$work/src/seed.avi" >/dev/null

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# 1. A burst of files: all copied in at once (copied beside, renamed in, as a copier does).
read -r burst finished burst_kb < <(hotdir_burst "$cli" "$work/burst" "$files" "$work/src/seed.avi" --format flv --preset 3)
[ -n "$burst_kb" ] || { echo "the burst did not finish" >&2; exit 1; }

# 2. Idle over a big tree: how much CPU the watcher takes while nothing changes.
mkdir -p "$work/tree"
for d in $(seq 1 100); do
  mkdir -p "$work/tree/d$d/sub"
  for f in $(seq 1 $((tree / 100))); do : >"$work/tree/d$d/sub/f$f.txt"; done
done
"$cli" watch --in "$work/tree" --out "$work/out" --log "$work/log" --subdir \
  >/dev/null 2>"$work/idle.err" &
watcher=$!
sleep 3
t0=$(cpu_ticks $watcher)
sleep "$idle"
t1=$(cpu_ticks $watcher)
hz=$(getconf CLK_TCK)
idle_cpu=$(printf "%.3f" "$(echo "scale=3; ($t1 - $t0) / $hz" | bc)")
kill -INT $watcher; wait $watcher || true

section=$(cat <<MD
<!-- hotdir:begin -->
## Hot directory ($(date -u +%Y-%m-%d), $(nproc) cores, Release build)

| Measure | Result |
|---|---|
| $files tiny AVI files (160x120, 0.4 s) moved into the watched folder at once, to FLV | last output after ${burst} s; $finished "Finish" lines in the log; peak memory $((burst_kb / 1024)) MB |
| CPU used by \`pellucor-cli watch --subdir\` over a $tree-file tree, idle for ${idle} s | ${idle_cpu} s of CPU |

Run with \`bash bench/hotdir-bench.sh\`. Every file passes the five looks 500 ms apart before
it is converted; the mode then starts it as soon as a conversion ends (as many at once as
\`watch\` runs by default: one per core for FLV), and the monitor hands over at most ten complete
files every 200 ms.
<!-- hotdir:end -->
MD
)
write_results_section bench/results.md hotdir "$section"
