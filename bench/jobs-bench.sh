#!/usr/bin/env bash
# Many files at once, in one run on the same files:
#  - CLIPS (40) five-second 640x480 Motion JPEG clips with PCM sound, converted to WMV preset 1 and
#    to FLV preset 0 by `pellucor-cli convert --jobs 2`, by `convert` with one job, by a shell loop
#    of the ffmpeg tool, and by `xargs -P 2` of the ffmpeg tool. The ffmpeg tool is given the
#    options engine-bench --ffmpeg-args prints from the engine's own plan of the preset (the same
#    encoders, sizes, rates, rate control and multiplex as engine-bench.sh compares).
#  - BURST (500) tiny files moved at once into the folder `pellucor-cli watch` watches
#    (hotdir-burst.sh, as hotdir-bench.sh moves them).
# Wall time and peak memory of each (/usr/bin/time's maximum resident set: for the ffmpeg tool
# the largest single ffmpeg process, for pellucor-cli the one process with all its jobs), and the
# load average before and after. Appends a dated section to bench/results.md.
#   bash bench/jobs-bench.sh            RUNS=1 by default (medians over RUNS when more)
#   CLIPS=8 BURST=50 bash bench/jobs-bench.sh   a quick trial of the script
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
source bench/hotdir-burst.sh
RUNS=${RUNS:-1}
CLIPS=${CLIPS:-40}
BURST=${BURST:-500}
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)

echo "Building pellucor-cli, make-avi (build-jobs-bench) and engine-bench (build-bench) ..." >&2
cmake -S . -B build-jobs-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLUCOR_TESTS=OFF >/dev/null
ninja -C build-jobs-bench -j2 pellucor-cli make-avi >/dev/null
cmake -S bench/engine -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build-bench -j2 engine-bench >/dev/null
CLI=$ROOT/build-jobs-bench/bin/pellucor-cli
MAKEAVI=$ROOT/build-jobs-bench/bin/make-avi
BENCH=$ROOT/build-bench/bin/engine-bench

WORK=$(mktemp -d /tmp/pellucor-jobs-bench-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config
mkdir -p "$WORK/clips" "$WORK/out"
echo "Making $CLIPS clips ..." >&2
"$MAKEAVI" --size 640x480 --fps 25 --seconds 5 --video mjpeg --audio pcm --picture natural "$WORK/seed.avi" >/dev/null
for i in $(seq -w 1 "$CLIPS"); do cp "$WORK/seed.avi" "$WORK/clips/clip$i.avi"; done
clips=("$WORK"/clips/*.avi)

# The ffmpeg tool on one file: one.sh SOURCE, with the preset's options from WORK/args.txt.
cat >"$WORK/one.sh" <<'SH'
#!/usr/bin/env bash
set -euo pipefail
mapfile -t args <"$OPTIONS"
name=$(basename "$1" .avi)
exec ffmpeg -nostdin -v error -y -i "$1" "${args[@]}" "$OUTDIR/$name.$EXT"
SH
chmod +x "$WORK/one.sh"

median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# measure NAME EXT -- command...: runs it RUNS times into an empty WORK/out, checks it wrote one
# output per clip, and records "NAME seconds peak-kB" (medians) in WORK/rows.txt.
measure() {
  local name=$1 ext=$2 r
  shift 3
  : >"$WORK/t.txt"
  for ((r = 0; r < RUNS; r++)); do
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    if ! /usr/bin/time -f "%e %M" -a -o "$WORK/t.txt" "$@" >/dev/null 2>"$WORK/err.txt"; then
      echo "FAILED: $name" >&2; tail -n 20 "$WORK/err.txt" >&2; exit 1
    fi
    local made
    made=$(find "$WORK/out" -name "*.$ext" ! -name '.*' | wc -l)
    [ "$made" -eq "$CLIPS" ] || { echo "$name wrote $made outputs of $CLIPS" >&2; exit 1; }
  done
  grep -v '^Command' "$WORK/t.txt" >"$WORK/t2.txt"
  echo "$name $(awk '{print $1}' "$WORK/t2.txt" | median) $(awk '{print $2}' "$WORK/t2.txt" | median)" >>"$WORK/rows.txt"
  echo "  $(tail -n 1 "$WORK/rows.txt")" >&2
}

: >"$WORK/rows.txt"
for job in wmv:1 flv:0; do
  page=${job%%:*} preset=${job#*:}
  "$BENCH" --ffmpeg-args "$page" "$preset" "${clips[0]}" "/tmp/x.$page" >"$WORK/args.txt"
  export OPTIONS=$WORK/args.txt OUTDIR=$WORK/out EXT=$page
  echo "$page preset $preset ..." >&2
  convert=("$CLI" convert --format "$page" --preset "$preset" --output "$WORK/out")
  measure "$page-jobs2" "$page" -- "${convert[@]}" --jobs 2 "${clips[@]}"
  measure "$page-jobs1" "$page" -- "${convert[@]}" --jobs 1 "${clips[@]}"
  measure "$page-loop" "$page" -- bash -c 'for f in "$@"; do "$0" "$f"; done' "$WORK/one.sh" "${clips[@]}"
  measure "$page-xargs" "$page" -- bash -c 'printf "%s\0" "$@" | xargs -0 -n 1 -P 2 "$0"' "$WORK/one.sh" "${clips[@]}"
done

echo "$BURST tiny files into watch ..." >&2
"$MAKEAVI" --size 160x120 --seconds 0.4 "$WORK/tiny.avi" >/dev/null
read -r burst finished burst_kb < <(hotdir_burst "$CLI" "$WORK/burst" "$BURST" "$WORK/tiny.avi" --format flv --preset 3)
[ -n "$burst_kb" ] || { echo "the burst did not finish" >&2; exit 1; }
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

# --- the report ----------------------------------------------------------------------------------
row() { awk -v n="$1" '$1==n {print $'"$2"'}' "$WORK/rows.txt"; }
mb() { awk -v k="$1" 'BEGIN {printf "%.0f", k / 1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
{
  echo
  echo "## Many files at once ($(date -u '+%Y-%m-%d %H:%M UTC'))"
  echo
  echo "\`bench/jobs-bench.sh\` (RUNS=$RUNS), $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')),"
  echo "$(ffmpeg -version | head -n1 | cut -d' ' -f1-3), load average before: $LOAD_BEFORE, after: $LOAD_AFTER."
  echo "$CLIPS five-second 640x480 25 fps Motion JPEG clips with PCM sound; the ffmpeg tool with the options"
  echo "\`engine-bench --ffmpeg-args\` prints for the same preset. Peak memory: the largest resident set of one"
  echo "process (for the ffmpeg tool one ffmpeg, of which xargs runs two at once; for pellucor-cli the one"
  echo "process with all its jobs)."
  echo
  echo "| Preset | convert --jobs 2 | convert --jobs 1 | ffmpeg loop | xargs -P 2 ffmpeg | --jobs 2 / loop | --jobs 2 / xargs | Peak MB --jobs 2 / --jobs 1 / ffmpeg |"
  echo "|---|---|---|---|---|---|---|---|"
  for page in wmv flv; do
    j2=$(row "$page-jobs2" 2) j1=$(row "$page-jobs1" 2) lp=$(row "$page-loop" 2) xa=$(row "$page-xargs" 2)
    echo "| ${page^^} preset $([ "$page" = wmv ] && echo 1 || echo 0) | $j2 s | $j1 s | $lp s | $xa s | $(ratio "$j2" "$lp") | $(ratio "$j2" "$xa") | $(mb "$(row "$page-jobs2" 3)") / $(mb "$(row "$page-jobs1" 3)") / $(mb "$(row "$page-loop" 3)") |"
  done
  echo
  echo "$BURST tiny AVI files (160x120, 0.4 s) moved at once into the folder \`watch --format flv --preset 3\`"
  echo "watches (default jobs): last output after $burst s, $finished Finish lines in the day log, peak memory"
  echo "$(mb "$burst_kb") MB."
  echo
  echo "Goals: --jobs 2 at most 0.55 of the loop's time and no slower than xargs -P 2; the burst at most 60 s;"
  echo "peak memory of --jobs 2 at most twice --jobs 1's. This run:"
  for page in wmv flv; do
    j2=$(row "$page-jobs2" 2) lp=$(row "$page-loop" 2) xa=$(row "$page-xargs" 2)
    m2=$(row "$page-jobs2" 3) m1=$(row "$page-jobs1" 3)
    echo "- ${page^^}: $(awk -v a="$j2" -v b="$lp" 'BEGIN {print (a <= 0.55 * b) ? "within" : "over"}') 0.55 of the loop,"
    echo "  $(awk -v a="$j2" -v b="$xa" 'BEGIN {print (a <= b) ? "no slower" : "slower"}') than xargs -P 2,"
    echo "  memory $(awk -v a="$m2" -v b="$m1" 'BEGIN {printf "%.2f", a / b}') times one job's."
  done
  echo "- Burst: $(awk -v a="$burst" 'BEGIN {print (a <= 60) ? "within" : "over"}') 60 s."
} >>bench/results.md
echo "Appended to bench/results.md" >&2
