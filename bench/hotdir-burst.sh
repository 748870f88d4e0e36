# Sourced by the benchmark scripts. hotdir_burst CLI WORK FILES SEED [WATCH OPTIONS...]: starts
# `CLI watch` on WORK/in (outputs in WORK/out, the day log in WORK/log), moves FILES copies of the
# AVI file SEED into the watched folder at once (each made beside it and renamed in, as a copier
# does) and waits for the last output. Prints "SECONDS FINISH_LINES PEAK_KB": the time from the
# first file moved in to the last output, the Finish lines of the day log, and the watcher's peak
# resident memory (VmHWM). WORK/in, WORK/out and WORK/log must not exist yet.
hotdir_burst() {
  local cli=$1 work=$2 files=$3 seed=$4
  shift 4
  mkdir -p "$work/in" "$work/out" "$work/log" "$work/burst"
  local i
  for i in $(seq 1 "$files"); do cp "$seed" "$work/burst/clip$i.avi"; done
  "$cli" watch --in "$work/in" --out "$work/out" --log "$work/log" "$@" \
    >"$work/watch.out" 2>"$work/watch.err" &
  local watcher=$!
  until grep -q watching "$work/watch.err" 2>/dev/null; do
    sleep 0.1
    kill -0 $watcher 2>/dev/null || { echo "watcher died" >&2; cat "$work/watch.err" >&2; return 1; }
  done
  local start end f
  start=$(date +%s.%N)
  for f in "$work"/burst/*.avi; do mv "$f" "$work/in/"; done
  while [ "$(find "$work/out" -type f ! -name '.*' | wc -l)" -lt "$files" ]; do
    sleep 0.2
    kill -0 $watcher 2>/dev/null || { echo "watcher died" >&2; cat "$work/watch.err" >&2; return 1; }
  done
  end=$(date +%s.%N)
  local peak
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$watcher/status")
  kill -INT $watcher
  wait $watcher || true
  printf '%.1f %s %s\n' "$(echo "$end - $start" | bc)" "$(cat "$work"/log/* | grep -c '^Finish: ' || true)" "$peak"
}
