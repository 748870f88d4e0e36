#!/usr/bin/env bash
# Chooses the x264 and x265 speed presets by quality per second: the H.264 "Original" preset
# (2048 kbit/s) and the H.265 one (1024 kbit/s) of the MP4 list, encoded by the ffmpeg tool with
# the engine's own settings (engine-bench --ffmpeg-args) under each speed preset, from a
# 10-second 1280x720 test-pattern input and the natural-looking one. Wall time and SSIM (dB,
# against the source through the same scaler) are written to bench/results.md.
#
#   bench/x26x-presets.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-bench
source bench/results-section.sh
cmake -S bench/engine -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$BUILD" -j2 engine-bench make-avi >/dev/null
WORK=$(mktemp -d /tmp/pellucor-x26x-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bin/make-avi" --size 1280x720 --fps 30 --seconds 10 --video mjpeg --audio pcm "$WORK/pattern.avi"
"$BUILD/bin/make-avi" --size 1280x720 --fps 30 --seconds 10 --video mjpeg --audio pcm --picture natural "$WORK/natural.avi"

rows=""
measure() {  # ENCODER PRESET-ITEM SPEED...
  local encoder=$1 item=$2; shift 2
  for input in pattern natural; do
    local src=$WORK/$input.avi
    mapfile -t fargs < <("$BUILD/bin/engine-bench" --ffmpeg-args mp4 "$item" "$src" "$WORK/x.mp4")
    local vf="" rate=""
    for ((k = 0; k + 1 < ${#fargs[@]}; k++)); do
      [ "${fargs[$k]}" = -vf ] && vf=${fargs[$((k + 1))]}
      [ "${fargs[$k]}" = -r ] && rate=${fargs[$((k + 1))]}
    done
    for speed in "$@"; do
      local args=("${fargs[@]}")
      for ((k = 0; k + 1 < ${#args[@]}; k++)); do [ "${args[$k]}" = -preset ] && args[$((k + 1))]=$speed; done
      local t
      t=$( { /usr/bin/time -f "%e" ffmpeg -nostdin -v error -y -i "$src" "${args[@]}" "$WORK/out.mp4"; } 2>&1 | tail -n 1)
      local db
      db=$(ffmpeg -nostdin -i "$WORK/out.mp4" -i "$src" -lavfi \
        "[0:v]setpts=PTS-STARTPTS,format=yuv420p[a];[1:v]$vf,fps=$rate,setpts=PTS-STARTPTS,format=yuv420p[b];[a][b]ssim" \
        -f null - 2>&1 | sed -n 's/.*All:[0-9.]* (\([0-9.inf]*\)).*/\1/p' | tail -n 1)
      rows+="| $encoder | $input | $speed | $t | $db |"$'\n'
      echo "  $encoder $input $speed: $t s, $db dB" >&2
    done
  done
}
measure x264 4 veryfast faster fast medium slow
measure x265 7 superfast veryfast faster fast medium

write_results_section bench/results.md x26x-presets "<!-- x26x-presets:begin -->
## x264 and x265 speed presets

Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/x26x-presets.sh\` on $(nproc) cores: the MP4 list's H.264
\"Original\" preset (2048 kbit/s) and H.265 preset (1024 kbit/s) on 10 seconds of 1280x720, encoded by the
ffmpeg tool with the engine's settings under each speed preset. SSIM in dB against the source through
the same scaler.

| Encoder | Input | Speed preset | Seconds | SSIM dB |
|---|---|---|---|---|
${rows}
The engine uses x264 \"medium\" and x265 \"fast\" (src/engine/plan/CodecTable.cpp), chosen from the run of 2026-12-12:
medium gave the test pattern 1.8 dB more than faster for a sixth more time and stayed within 0.25 dB of
the best on the grainy picture, where the psychovisual tuning of x264's slower presets costs SSIM; x265
fast gave the grainy picture 0.5 dB more than its neighbours at about their time, the pattern within
0.2 dB. Timings of single runs on a shared machine vary by a few tenths; choose again when the machine
changes.
<!-- x26x-presets:end -->" >/dev/null
echo "Wrote bench/results.md" >&2
