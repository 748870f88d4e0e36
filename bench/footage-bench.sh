#!/usr/bin/env bash
# Camcorder footage, made with the ffmpeg tool's filters (LENGTH seconds each, 20 by default):
#  - a DV tape: 720x576, 25 interlaced frames/s, bottom field first, 16:9 (pixels 64:45);
#  - a 2.35:1 film between black bars in a 640x480 frame, progressive;
#  - a progressive 640x480 clip without bars.
# Each is converted to MP4 preset 4 (H.264) by pellucor-cli (Release build), by the ffmpeg tool
# with the same x264 settings and the filter Pellucor chooses (bwdif, crop), and by HandBrakeCLI
# (package handbrake-cli, which must be installed; it is not for the tests) with its own bwdif or
# automatic crop. Wall time (median of RUNS, 3 by default), output size, and SSIM against the
# source as it should look (deinterlaced by bwdif, cropped). The progressive clip gets no filter;
# what it pays is the look at its pictures, timed alone by a dry run (open, sample, plan) against
# its whole conversion, and, given BASE_CLI (a pellucor-cli built from main, say), against that
# program's conversion. And the DV tape at one picture per frame against one per field at the
# 720p preset's 2500 kbit/s, for the 720p preset's choice. Appends a dated section to
# bench/results.md.
#   bash bench/footage-bench.sh                 RUNS=3 LENGTH=20
#   RUNS=1 LENGTH=4 bash bench/footage-bench.sh a quick trial of the script
#   BASE_CLI=/path/to/pellucor-cli bash bench/footage-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=${RUNS:-3}
LENGTH=${LENGTH:-20}
BASE_CLI=${BASE_CLI:-}
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
command -v HandBrakeCLI >/dev/null || { echo "HandBrakeCLI is needed: apt-get install handbrake-cli" >&2; exit 1; }

WORK=$(mktemp -d /tmp/pellucor-footage-bench-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
echo "Building pellucor-cli (build-footage-bench) ..." >&2
cmake -S . -B build-footage-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLUCOR_TESTS=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
ninja -C build-footage-bench -j2 pellucor-cli pellucor_language_files >/dev/null
CLI=$ROOT/build-footage-bench/bin/pellucor-cli
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config

echo "Making the footage ..." >&2
ff() { ffmpeg -nostdin -v error -y "$@"; }
# Soft edges, as a lens gives them (the test pattern's hard ones look combed to idet).
ff -f lavfi -i "testsrc2=s=720x576:r=50:d=$LENGTH" -f lavfi -i "sine=r=48000:d=$LENGTH" \
  -vf gblur=sigma=1.5,tinterlace=mode=interleave_bottom,setfield=bff,setsar=64/45 -c:v dvvideo -pix_fmt yuv420p \
  -flags +ildct -field_order bb -top 0 -c:a pcm_s16le -ac 2 "$WORK/tape.avi"
ff -f lavfi -i "testsrc2=s=640x272:r=25:d=$LENGTH" -f lavfi -i "sine=r=48000:d=$LENGTH" \
  -vf gblur=sigma=1.5,pad=640:480:0:104:black -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -c:a pcm_s16le "$WORK/film.avi"
ff -f lavfi -i "testsrc2=s=640x480:r=25:d=$LENGTH" -f lavfi -i "sine=r=48000:d=$LENGTH" \
  -vf gblur=sigma=1.5 -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -c:a pcm_s16le "$WORK/clip.avi"

median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# measure NAME OUTPUT -- command...: RUNS runs, the median wall time in WORK/NAME.time; the output
# (- for none) kept as WORK/NAME.out.
measure() {
  local name=$1 output=$2 r
  shift 3
  : >"$WORK/$name.times"
  for ((r = 0; r < RUNS; r++)); do
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    /usr/bin/time -f "%e" -a -o "$WORK/$name.times" "$@" >/dev/null 2>"$WORK/err.txt" ||
      { echo "FAILED: $name" >&2; tail -n 20 "$WORK/err.txt" >&2; exit 1; }
  done
  if [ "$output" != - ]; then
    [ -s "$output" ] || { echo "$name wrote no $output" >&2; exit 1; }
    cp "$output" "$WORK/$name.out"
  fi
  median <"$WORK/$name.times" >"$WORK/$name.time"
  echo "  $name: $(cat "$WORK/$name.time") s" >&2
}
# ssim NAME SOURCE REFERENCE-FILTER: the output's SSIM (All) against the source through the filter.
ssim() {
  ffmpeg -nostdin -nostats -i "$WORK/$1.out" -i "$2" \
    -lavfi "[0:v]setpts=PTS-STARTPTS[a];[1:v]$3,setpts=PTS-STARTPTS[b];[a][b]ssim" -f null - 2>&1 |
    sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -n1
}
size() { awk -v b="$(stat -c %s "$WORK/$1.out")" 'BEGIN {printf "%.2f", b / 1048576}'; }

# The x264 settings of MP4 preset 4 (quality 22, peak 8000 kbit/s with a one-second buffer,
# B-frames 3, a key frame every 2 s), AAC 128 kbit/s.
X264=(-c:v libx264 -preset medium -profile:v high -crf 22 -maxrate 8000k -bufsize 8000k -bf 3 -c:a aac -b:a 128k)
HB=(-e x264 --encoder-preset medium --encoder-profile high -q 22 --encopts vbv-maxrate=8000:vbv-bufsize=8000
  -E av_aac -B 128 --keep-display-aspect)

echo "Deinterlacing the DV tape ..." >&2
measure dv-pellucor "$WORK/out/tape.mp4" -- "$CLI" convert --format mp4 --preset 4 --output "$WORK/out" "$WORK/tape.avi"
measure dv-ffmpeg "$WORK/out/tape.mp4" -- ffmpeg -nostdin -v error -y -i "$WORK/tape.avi" \
  -vf bwdif=mode=send_frame:parity=bff "${X264[@]}" -g 50 "$WORK/out/tape.mp4"
measure dv-handbrake "$WORK/out/tape.mp4" -- HandBrakeCLI -i "$WORK/tape.avi" -o "$WORK/out/tape.mp4" "${HB[@]}" \
  --bwdif --crop-mode none -r 25 --cfr
echo "Cropping the film ..." >&2
measure film-pellucor "$WORK/out/film.mp4" -- "$CLI" convert --format mp4 --preset 4 --output "$WORK/out" "$WORK/film.avi"
measure film-ffmpeg "$WORK/out/film.mp4" -- ffmpeg -nostdin -v error -y -i "$WORK/film.avi" \
  -vf crop=640:272:0:104 "${X264[@]}" -g 50 "$WORK/out/film.mp4"
measure film-handbrake "$WORK/out/film.mp4" -- HandBrakeCLI -i "$WORK/film.avi" -o "$WORK/out/film.mp4" "${HB[@]}" \
  --crop-mode auto --no-deinterlace --no-bwdif --no-decomb --no-comb-detect -r 25 --cfr
echo "The progressive clip ..." >&2
measure clip-pellucor "$WORK/out/clip.mp4" -- "$CLI" convert --format mp4 --preset 4 --output "$WORK/out" "$WORK/clip.avi"
"$CLI" convert --format mp4 --preset 4 --output "$WORK/out" --dry-run "$WORK/clip.avi" >"$WORK/clip.plan"
grep -q "deinterlaced\|cropped" "$WORK/clip.plan" && { echo "the progressive clip got a filter" >&2; exit 1; }
measure clip-look - -- "$CLI" convert --format mp4 --preset 4 --output "$WORK/out" --dry-run \
  "$WORK/clip.avi"
if [ -n "$BASE_CLI" ]; then
  measure clip-base "$WORK/out/clip.mp4" -- "$BASE_CLI" convert --format mp4 --preset 4 --output "$WORK/out" \
    "$WORK/clip.avi"
fi
echo "One picture per frame or per field at 2500 kbit/s ..." >&2
X720=(-c:v libx264 -preset medium -profile:v high -b:v 2500k -maxrate 3750k -bufsize 5000k -bf 3 -an)
measure p25 "$WORK/out/p.mp4" -- ffmpeg -nostdin -v error -y -i "$WORK/tape.avi" -vf bwdif=mode=send_frame:parity=bff \
  "${X720[@]}" -g 50 "$WORK/out/p.mp4"
measure p50 "$WORK/out/p.mp4" -- ffmpeg -nostdin -v error -y -i "$WORK/tape.avi" -vf bwdif=mode=send_field:parity=bff \
  "${X720[@]}" -g 100 "$WORK/out/p.mp4"
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

dv_ref=bwdif=mode=send_frame:parity=bff
film_ref=crop=640:272:0:104
t() { cat "$WORK/$1.time"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
{
  echo
  echo "## Camcorder footage ($(date -u '+%Y-%m-%d %H:%M UTC'))"
  echo
  echo "\`bench/footage-bench.sh\` (RUNS=$RUNS, $LENGTH s clips), $(nproc) cores, Release build,"
  echo "$(ffmpeg -version | head -n1 | cut -d' ' -f1-3), $(HandBrakeCLI --version 2>/dev/null | head -n1),"
  echo "load average before: $LOAD_BEFORE, after: $LOAD_AFTER. MP4 preset 4 (H.264 quality 22); the ffmpeg"
  echo "tool and HandBrakeCLI with the same x264 settings. SSIM against the source deinterlaced by bwdif (DV)"
  echo "or cropped (film)."
  echo
  echo "| Source | | pellucor-cli | ffmpeg tool | HandBrakeCLI |"
  echo "|---|---|---|---|---|"
  echo "| DV 720x576 25i BFF 16:9, deinterlaced | time | $(t dv-pellucor) s | $(t dv-ffmpeg) s (\`-vf bwdif\`) | $(t dv-handbrake) s (\`--bwdif\`) |"
  echo "| | size | $(size dv-pellucor) MB | $(size dv-ffmpeg) MB | $(size dv-handbrake) MB |"
  echo "| | SSIM | $(ssim dv-pellucor "$WORK/tape.avi" $dv_ref) | $(ssim dv-ffmpeg "$WORK/tape.avi" $dv_ref) | $(ssim dv-handbrake "$WORK/tape.avi" $dv_ref) |"
  echo "| 2.35:1 film in 640x480, cropped to 640x272 | time | $(t film-pellucor) s | $(t film-ffmpeg) s (\`-vf crop\`) | $(t film-handbrake) s (automatic crop) |"
  echo "| | size | $(size film-pellucor) MB | $(size film-ffmpeg) MB | $(size film-handbrake) MB |"
  echo "| | SSIM | $(ssim film-pellucor "$WORK/film.avi" $film_ref) | $(ssim film-ffmpeg "$WORK/film.avi" $film_ref) | $(ssim film-handbrake "$WORK/film.avi" $film_ref) |"
  echo
  echo "Deinterlaced conversion: pellucor-cli takes $(ratio "$(t dv-pellucor)" "$(t dv-ffmpeg)") of the ffmpeg tool's time"
  echo "(goal: at most 1.00). The progressive clip (no filter, the plan says): $(t clip-pellucor) s to convert; the"
  echo "look at its pictures (a dry run: open, sample, plan) $(t clip-look) s of it."
  [ -n "$BASE_CLI" ] && echo "$BASE_CLI: $(t clip-base) s ($(ratio "$(t clip-pellucor)" "$(t clip-base)") of it)."
  echo
  echo "The 720p preset's choice, DV tape at 2500 kbit/s by the ffmpeg tool: one picture per frame (25p)"
  echo "$(t p25) s, SSIM $(ssim p25 "$WORK/tape.avi" $dv_ref) against bwdif's 25p; one per field (50p) $(t p50) s,"
  echo "SSIM $(ssim p50 "$WORK/tape.avi" bwdif=mode=send_field:parity=bff) against bwdif's 50p."
} >>bench/results.md
echo "Appended to bench/results.md" >&2
