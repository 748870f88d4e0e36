#!/usr/bin/env bash
# Size by quality, on footage nobody here made: Debian's opencv-doc street scene (768x576, 10 fps;
# its first LENGTH seconds, 30 by default, and the same scaled to 320x240), its Megamind trailer
# (720x528, 23.976 fps) and gem-doc's homer.avi (160x120, 25 fps). Each is converted, in one run,
# with each constant-quality preset by pellucor-cli (Release build), by the ffmpeg tool with the
# preset's own encoder settings, and by HandBrakeCLI (package handbrake-cli, not needed by the
# tests) at its matching preset as it comes (x264: Fast 1080p30, RF 22; x265: H.265 MKV 1080p30;
# VP9: VP9 MKV 1080p30; AV1: AV1 MKV 2160p60 4K), its automatic crop off and the preset's frame
# size, so that all three give the same pictures. Reported: the video stream's size, its SSIM
# against the source (dB, the source scaled as the output is) and the wall time. Pellucor's time
# includes its AAC or Opus sound, which the others leave out. Writes its section of
# bench/results.md.
#   bash bench/quality-bench.sh                 LENGTH=30
#   LENGTH=4 bash bench/quality-bench.sh        a quick trial of the script
#   SOURCES="street homer" bash bench/quality-bench.sh   some of the sources only
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
LENGTH=${LENGTH:-30}
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
OPENCV=/usr/share/doc/opencv-doc/examples/data
GEM=/usr/share/gem/examples/data
command -v HandBrakeCLI >/dev/null || { echo "HandBrakeCLI is needed: apt-get install handbrake-cli" >&2; exit 1; }
[ -f $OPENCV/vtest.avi ] && [ -f $GEM/homer.avi ] ||
  { echo "The footage is needed: apt-get install opencv-doc gem-doc" >&2; exit 1; }
. bench/results-section.sh

WORK=$(mktemp -d /tmp/pellucor-quality-bench-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
echo "Building pellucor-cli (build-footage-bench) ..." >&2
cmake -S . -B build-footage-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLUCOR_TESTS=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
ninja -C build-footage-bench -j2 pellucor-cli pellucor_language_files >/dev/null
CLI=$ROOT/build-footage-bench/bin/pellucor-cli
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config

# The sources, losslessly, so that every program reads the same pictures.
ff() { ffmpeg -nostdin -v error -y "$@"; }
ff -i $OPENCV/vtest.avi -t "$LENGTH" -c:v ffv1 -an "$WORK/street.avi"
ff -i $OPENCV/vtest.avi -t "$LENGTH" -vf scale=320:240 -c:v ffv1 -an "$WORK/street-320.avi"
ff -i $OPENCV/Megamind.avi -c:v ffv1 -c:a pcm_s16le "$WORK/megamind.avi"
ff -i $GEM/homer.avi -c:v ffv1 -an "$WORK/homer.avi"
read -r -a SOURCES <<<"${SOURCES:-street street-320 megamind homer}"

# preset FORMAT INDEX: the preset's values as its item and a dry run say them.
dims() { ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$1"; }
rate() { ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$1"; }
videoBytes() { ffprobe -v error -select_streams v:0 -show_entries packet=size -of csv=p=0 "$1" | awk '{s+=$1} END {print s}'; }
ssimDb() { # OUTPUT SOURCE: SSIM (dB) against the source scaled to the output's frame
  local wh
  wh=$(dims "$1" | tr x :)
  ffmpeg -nostdin -nostats -i "$1" -i "$2" \
    -lavfi "[0:v]setpts=PTS-STARTPTS[a];[1:v]scale=$wh:flags=bicubic,setpts=PTS-STARTPTS[b];[a][b]ssim" -f null - 2>&1 |
    sed -n 's/.*All:[0-9.]* (\([0-9.inf]*\)).*/\1/p' | tail -n1
}
timed() { # NAME command...: wall seconds into WORK/NAME.time
  local name=$1
  shift
  /usr/bin/time -f "%e" -o "$WORK/$name.time" "$@" >"$WORK/$name.log" 2>&1 ||
    { echo "FAILED: $name" >&2; tail -n 20 "$WORK/$name.log" >&2; exit 1; }
}

# Each preset: its name, pellucor's format and index, the ffmpeg tool's encoder arguments (the
# preset's: encoder, speed, profile, quality, peak and buffer, key frame every 2 s), the
# HandBrake preset, and the most frame size (0: the source's).
ROWS=(
  "MP4 4 (H.264)|mp4|4|-c:v libx264 -preset medium -profile:v high -crf 22 -maxrate 8000k -bufsize 8000k -bf 3|Fast 1080p30|0x0"
  "MP4 6 (H.264 360p)|mp4|6|-c:v libx264 -preset medium -profile:v high -crf 22 -maxrate 2500k -bufsize 2500k -bf 3|Fast 1080p30|640x360"
  "MP4 7 (H.265)|mp4|7|-c:v libx265 -preset fast -profile:v main -crf 24 -maxrate 6000k -bufsize 6000k -bf 4 -x265-params log-level=error|H.265 MKV 1080p30|0x0"
  "WebM 0 (VP9)|webm|0|-c:v libvpx-vp9 -deadline good -cpu-used 5 -row-mt 1 -crf 32 -b:v 6000k|VP9 MKV 1080p30|0x0"
  "WebM 1 (AV1)|webm|1|-c:v libsvtav1 -preset 10 -crf 30 -maxrate 6000k -bufsize 6000k|AV1 MKV 2160p60 4K|0x0"
  "WebM 2 (VP9 360p)|webm|2|-c:v libvpx-vp9 -deadline good -cpu-used 5 -row-mt 1 -crf 34 -b:v 2000k|VP9 MKV 1080p30|640x360"
)

TABLE="| Preset | Source | Pellucor MB / SSIM dB / s | ffmpeg tool, same settings | HandBrakeCLI (its quality) |
|---|---|---|---|---|"
for row in "${ROWS[@]}"; do
  IFS='|' read -r label format index ffargs hbpreset most <<<"$row"
  for src in "${SOURCES[@]}"; do
    source=$WORK/$src.avi
    name=${format}${index}-$src
    echo "  $label, $src ..." >&2
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    timed "$name.pellucor" "$CLI" convert --format "$format" --preset "$index" --output "$WORK/out" "$source"
    mine=$WORK/out/$src.$format
    wh=$(dims "$mine")
    fps=$(rate "$mine")
    gop=$(awk -v r="$fps" 'BEGIN {split(r, f, "/"); g = int(2 * f[1] / f[2]); print g < 1 ? 1 : g}')
    # The ffmpeg tool and HandBrake write the frame and rate Pellucor chose.
    ext=$([ "$format" = mp4 ] && echo mp4 || echo webm)
    # shellcheck disable=SC2086
    timed "$name.ffmpeg" ffmpeg -nostdin -v error -y -i "$source" -an -vf "scale=${wh/x/:}" -r "$fps" $ffargs -g "$gop" \
      "$WORK/$name.ffmpeg.$ext"
    timed "$name.hb" HandBrakeCLI -Z "$hbpreset" --crop-mode none -a none -w "${wh%x*}" -l "${wh#*x}" \
      --keep-display-aspect -i "$source" -o "$WORK/$name.hb.mkv"
    hbquality=$(sed -n 's/.*+ quality: *\([0-9.]*\).*/\1/p' "$WORK/$name.hb.log" | head -n1)
    hbquality=${hbquality%.00}
    cell() { # OUTPUT TIMEFILE
      awk -v b="$(videoBytes "$1")" -v s="$(ssimDb "$1" "$source")" -v t="$(cat "$2")" \
        'BEGIN {printf "%.2f / %.2f / %.1f", b / 1048576, s, t}'
    }
    TABLE+="
| $label | $src $wh | $(cell "$mine" "$WORK/$name.pellucor.time") | $(cell "$WORK/$name.ffmpeg.$ext" "$WORK/$name.ffmpeg.time") | $(cell "$WORK/$name.hb.mkv" "$WORK/$name.hb.time") (RF ${hbquality:-?}) |"
  done
done

SECTION="<!-- quality-bench:begin -->
## Constant-quality presets against HandBrakeCLI and the ffmpeg tool ($(date -u +%Y-%m-%d))

\`bash bench/quality-bench.sh\` (LENGTH=$LENGTH s of the street scene; sources: ${SOURCES[*]}), load before: $LOAD_BEFORE,
after: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores, shared. Each cell: the video stream's size
(MB), its SSIM against the source (dB) and the wall time (s) of one run. HandBrakeCLI $(HandBrakeCLI --version 2>/dev/null | head -n1 | awk '{print $2}'),
its presets as they come (crop off, Pellucor's frame size); the ffmpeg tool with each preset's own
encoder settings.

$TABLE
<!-- quality-bench:end -->"
write_results_section bench/results.md quality-bench "$SECTION"
