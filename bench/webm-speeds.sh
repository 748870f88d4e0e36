#!/usr/bin/env bash
# Chooses the speed settings of the WebM encoders by quality per second: the WebM list's VP9
# "Original" preset (1150 kbit/s, libvpx-vp9 under each -cpu-used) and its AV1 preset (768 kbit/s,
# SVT-AV1 under each -preset), encoded by the ffmpeg tool with the engine's own settings
# (engine-bench --ffmpeg-args) from 1280x720 inputs of the test pattern and the natural-looking
# picture. Wall time, processor time (user and system: the figure that stays honest on a busy
# machine) and SSIM (dB, against the source through the same scaler) go to bench/results.md.
#
#   bench/webm-speeds.sh               5-second inputs; LENGTH=10 bench/webm-speeds.sh for longer
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-bench
LENGTH=${LENGTH:-5}
source bench/results-section.sh
cmake -S bench/engine -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$BUILD" -j2 engine-bench make-avi >/dev/null
WORK=$(mktemp -d /tmp/pellucor-webm-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bin/make-avi" --size 1280x720 --fps 30 --seconds "$LENGTH" --video mjpeg --audio pcm "$WORK/pattern.avi"
"$BUILD/bin/make-avi" --size 1280x720 --fps 30 --seconds "$LENGTH" --video mjpeg --audio pcm --picture natural \
  "$WORK/natural.avi"

rows=""
measure() {  # ENCODER PRESET-ITEM OPTION VALUE...
  local encoder=$1 item=$2 option=$3; shift 3
  for input in pattern natural; do
    local src=$WORK/$input.avi
    mapfile -t fargs < <("$BUILD/bin/engine-bench" --ffmpeg-args webm "$item" "$src" "$WORK/x.webm")
    local vf="" rate=""
    for ((k = 0; k + 1 < ${#fargs[@]}; k++)); do
      [ "${fargs[$k]}" = -vf ] && vf=${fargs[$((k + 1))]}
      [ "${fargs[$k]}" = -r ] && rate=${fargs[$((k + 1))]}
    done
    for value in "$@"; do
      local args=("${fargs[@]}")
      for ((k = 0; k + 1 < ${#args[@]}; k++)); do [ "${args[$k]}" = "$option" ] && args[$((k + 1))]=$value; done
      /usr/bin/time -f "%e %U %S" -o "$WORK/time.txt" \
        env SVT_LOG=1 ffmpeg -nostdin -v error -y -i "$src" "${args[@]}" "$WORK/out.webm"
      local wall cpu db
      read -r wall cpu < <(awk '{print $1, $2 + $3}' "$WORK/time.txt")
      db=$(ffmpeg -nostdin -i "$WORK/out.webm" -i "$src" -lavfi \
        "[0:v]setpts=PTS-STARTPTS,format=yuv420p[a];[1:v]$vf,fps=$rate,setpts=PTS-STARTPTS,format=yuv420p[b];[a][b]ssim" \
        -f null - 2>&1 | sed -n 's/.*All:[0-9.]* (\([0-9.inf]*\)).*/\1/p' | tail -n 1)
      rows+="| $encoder | $input | $option $value | $wall | $cpu | $db |"$'\n'
      echo "  $encoder $input $option $value: $wall s, $cpu s of processor, $db dB" >&2
    done
  done
}
measure libvpx-vp9 0 -cpu-used 2 3 4 5
measure libsvtav1 1 -preset 6 8 10 12

write_results_section bench/results.md webm-speeds "<!-- webm-speeds:begin -->
## WebM encoder speeds

Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/webm-speeds.sh\` on $(nproc) cores (load average
$(cut -d' ' -f1-3 /proc/loadavg) at the end): the WebM list's VP9 \"Original\" preset (1150 kbit/s) and AV1 preset
(768 kbit/s) on $LENGTH seconds of 1280x720 at 30 frames a second, encoded by the ffmpeg tool with the engine's
settings under each speed. Seconds of wall and of processor time; SSIM in dB against the source
through the same scaler.

| Encoder | Input | Speed | Seconds | Processor seconds | SSIM dB |
|---|---|---|---|---|---|
${rows}
<!-- webm-speeds:end -->" >/dev/null
echo "Wrote bench/results.md" >&2
