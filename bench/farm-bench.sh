#!/usr/bin/env bash
# Throughput of a farm on this machine: a redis-server on a loopback port, one watcher and 1 or 2
# workers (the Release pellucor-cli), 20 clips of 10 seconds at 640x480 dropped in a burst and
# converted to MPEG-1. Files per minute from the first drop to the last Finish line. Writes its
# section of bench/results.md.
#   bench/farm-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/results-section.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLUCOR_TESTS=OFF >/dev/null
ninja -C "$BUILD" pellucor-cli make-avi >/dev/null
CLI=$PWD/$BUILD/bin/pellucor-cli
WORK=$(mktemp -d /tmp/pellucor-farm-XXXXXX)
PORT=$((20000 + RANDOM % 20000))
cleanup() { pkill -P $$ || true; rm -rf "$WORK"; }
trap cleanup EXIT
redis-server --port "$PORT" --bind 127.0.0.1 --save "" --appendonly no --dir "$WORK" >/dev/null &
sleep 1
"$BUILD/bin/make-avi" --size 640x480 --fps 25 --seconds 10 --video mjpeg --audio pcm "$WORK/clip.avi"

rows=""
for workers in 1 2; do
  for d in in out log home; do rm -rf "${WORK:?}/$d"; mkdir -p "$WORK/$d"; done
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config
  url="redis://127.0.0.1:$PORT/bench$workers"
  "$CLI" watch --in "$WORK/in" --out "$WORK/out" --log "$WORK/log" --format mpeg --preset 0 --queue "$url" \
    >/dev/null 2>&1 &
  for ((w = 0; w < workers; w++)); do
    "$CLI" worker --queue "$url" --in "$WORK/in" --out "$WORK/out" --log "$WORK/log" >/dev/null 2>&1 &
  done
  sleep 2
  start=$(date +%s.%N)
  for i in $(seq 1 20); do cp "$WORK/clip.avi" "$WORK/part"; mv "$WORK/part" "$WORK/in/clip$i.avi"; done
  until [ "$(cat "$WORK"/log/*.log 2>/dev/null | grep -c '^Finish: ')" -ge 20 ]; do sleep 0.2; done
  end=$(date +%s.%N)
  pkill -TERM -P $$ -f "pellucor-cli" || true
  sleep 1
  rows+="| $workers | 20 | $(echo "$end - $start" | bc -l | xargs printf '%.1f') | $(echo "20 * 60 / ($end - $start)" | bc -l | xargs printf '%.1f') |"$'\n'
  # What one worker reads from the shared folder while it converts, in MB/s.
  [ "$workers" = 1 ] && readrate=$(echo "20 * $(stat -c %s "$WORK/clip.avi") / ($end - $start) / 1000000" | bc -l | xargs printf '%.1f')
done

write_results_section bench/results.md farm "<!-- farm:begin -->
## A farm of workers

Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/farm-bench.sh\` on $(nproc) cores: one watcher and 1 or 2
workers on this machine, a local redis-server, 20 clips of 10 s at 640x480 MJPEG dropped at once and
converted to MPEG-1 (MPEG preset 0). Time from the first drop to the last Finish line; it includes the
watcher's completeness check (five looks 500 ms apart).

| Workers | Files | Seconds | Files per minute |
|---|---|---|---|
${rows}
On one machine a second worker gains only what the first leaves of the two cores idle: each
conversion already keeps both busy (decoding, scaling and encoding on their own threads). Across N
machines the farm scales with N until one of two shared things is full: the shared file system,
which carries every source once to a worker and every output once back (a worker converting
640x480 MJPEG read ${readrate} MB/s here), and far later the queue (per file an add, a
take and two scripts at its end, a renewal every third of the claim timeout per running job, and
four looks a second per idle worker: nothing a single Redis notices below thousands of workers). The watcher is one per folder tree; it only looks at
files and adds jobs.
<!-- farm:end -->" >/dev/null
echo "Wrote bench/results.md" >&2
