#!/usr/bin/env bash
# Times Pellucor's conversion engine against the ffmpeg tool doing the same work, and writes
# the figures to bench/results.md (the engine's section; other sections are kept).
#
# Inputs are made with the fixture generator: a 20-second 1280x720 30 fps MJPEG+PCM AVI of the
# test pattern, the same of a natural-looking picture (drifting gradients, panning texture and
# grain, fine text), and a 20-second 640x480 MPEG-4+MP3 AVI. Each is converted with every
# default preset of the seven formats through `pellucor-cli convert` (and through engine-bench, the
# engine alone), and with the ffmpeg tool given the same encoders, sizes, bars, rates, rate
# control and multiplex (engine-bench --ffmpeg-args prints them from the engine's own plan). Runs
# alternate between the tools; the figures are medians (jobs under 2 s get three times the runs).
# Wall time, processor time (user and system), peak memory (maximum resident set), the output's
# video bit rate against its target, and the picture's SSIM are recorded:
# ours and the ffmpeg tool's, both against the same reference (the source scaled with FFmpeg's
# bicubic scaler and letterboxed as the preset letterboxes, at the output's frame rate). One more
# run of the engine in debug mode gives its busy seconds per stage.
#
#   bench/engine-bench.sh            RUNS=3 by default; RUNS=5 bench/engine-bench.sh for more
#   LENGTH=2 bench/engine-bench.sh   a quick trial of the script with 2-second inputs
#   NO_CLI=1 bench/engine-bench.sh   the engine alone, without timing pellucor-cli too
#   PRESETS="mp4:4,5 mov:5" bench/engine-bench.sh   only these presets (format:positions), reported
#                                    in a section of their own; the full run's section stays
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$ROOT/build-bench
RUNS=${RUNS:-3}
LENGTH=${LENGTH:-20}
PRESETS=${PRESETS:-}
TITLE="## Conversion engine"
[ -z "$PRESETS" ] || TITLE="$TITLE, presets $PRESETS"
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
RESULTS=$ROOT/bench/results.md

echo "Building the Release tree in $BUILD ..." >&2
cmake -S bench/engine -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$BUILD" -j2 engine-bench make-avi >/dev/null
BENCH=$BUILD/bin/engine-bench
MAKEAVI=$BUILD/bin/make-avi
CLI=""
if [ -n "${NO_CLI:-}" ]; then
  echo "NO_CLI: timing the engine driver alone" >&2
elif cmake -S . -B "$BUILD/app" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLUCOR_TESTS=OFF >/dev/null 2>&1 &&
   ninja -C "$BUILD/app" -j2 pellucor-cli >/dev/null 2>&1; then
  CLI=$BUILD/app/bin/pellucor-cli
else
  echo "pellucor-cli does not build; timing the engine driver alone" >&2
fi

WORK=$(mktemp -d /tmp/pellucor-bench-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/in" "$WORK/out" "$WORK/config"
export XDG_CONFIG_HOME=$WORK/config   # pellucor-cli reads and writes its settings here, not the user's
echo "Making the inputs ..." >&2
"$MAKEAVI" --size 1280x720 --fps 30 --seconds "$LENGTH" --video mjpeg --audio pcm "$WORK/in/hd720-mjpeg.avi"
"$MAKEAVI" --size 1280x720 --fps 30 --seconds "$LENGTH" --video mjpeg --audio pcm --picture natural "$WORK/in/hd720-natural.avi"
"$MAKEAVI" --size 640x480 --fps 25 --seconds "$LENGTH" --video mpeg4 --audio mp3 "$WORK/in/vga-mpeg4.avi"
"$MAKEAVI" --size 640x480 --fps 25 --seconds $((LENGTH * 3)) --video mpeg4 --audio mp3 "$WORK/in/vga-mpeg4-long.avi"

pages=(mpeg mp4 wmv flv mov mp3 webm)
counts=(8 8 6 4 6 4 3)
exts=(mpeg mp4 wmv flv mov mp3 webm)

# time_run OUTFILE -- command...: runs it, appends "seconds kilobytes cpu-seconds" to OUTFILE
# (cpu-seconds: user and system time of every thread); fails loudly.
time_run() {
  local out=$1; shift; shift
  local t="$WORK/time.txt"
  if ! /usr/bin/time -f "%e %M %U %S" -o "$t" "$@" >/dev/null 2>"$WORK/err.txt"; then
    echo "FAILED: $*" >&2; cat "$WORK/err.txt" >&2; return 1
  fi
  tail -n 1 "$t" | awk '{print $1, $2, $3 + $4}' >>"$out"
}

# chosen PAGE INDEX: whether PRESETS (empty: every preset) names the preset.
chosen() {
  [ -z "$PRESETS" ] && return 0
  local item
  for item in $PRESETS; do
    [ "${item%%:*}" = "$1" ] && [[ ",${item#*:}," == *",$2,"* ]] && return 0
  done
  return 1
}

median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# Video bit rate of a file in kbit/s: the video packets' bytes over the video's length.
video_kbps() {
  ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,size -of default=nw=1 "$1" |
    awk -F= '$1=="size" {bytes+=$2; n++}
             $1=="pts_time" && $2!="N/A" {t=$2+0; if (min==""||t<min) min=t; if (t>max) max=t}
             END {if (n<2) {print "-"; exit} d=(max-min)*n/(n-1); if (d<=0) {print "-"; exit} printf "%.0f", bytes*8/d/1000}'
}

# SSIM in dB of a file's picture against the reference: the source through the preset's own
# filter (scale with bicubic, pad, pixel shape) at the output's frame rate, both from time 0.
ssim_db() {  # FILE SOURCE FILTER RATE
  ffmpeg -nostdin -i "$1" -i "$2" -lavfi \
    "[0:v]setpts=PTS-STARTPTS,format=yuv420p[a];[1:v]$3,fps=$4,setpts=PTS-STARTPTS,format=yuv420p[b];[a][b]ssim" \
    -f null - 2>&1 | sed -n 's/.*All:[0-9.]* (\([0-9.inf]*\)).*/\1/p' | tail -n 1
}

target_kbps() {  # the preset's video bit rate as the engine plans it, or its quality ("q22")
  "$BENCH" --ffmpeg-args "$1" "$2" "$3" /tmp/x."$1" |
    awk '/^-crf$/ {getline; q=$1} /^-b:v$/ {getline; b=$1; found=1}
         END {if (q != "") print "q" q; else if (found) printf "%.0f", b/1000; else print "-"}'
}

rows=$WORK/rows.txt
# On a row: ratio() is the cli's time (the engine's without it) over the ffmpeg tool's; floor_ratio(cores)
# is the least ratio the machine allows for the same work (see the report).
ROW_AWK='
function ratio() { return (($4 == "nan") ? $5 : $4) / $6 }
function floor_ratio(cores) { return ($6 > 0) ? sprintf("%.2f", ($15 < $16 ? $15 : $16) / cores / $6) : "-" }'
stages=$WORK/stages.txt
: >"$rows"
: >"$stages"
for input in hd720-mjpeg hd720-natural vga-mpeg4; do
  src=$WORK/in/$input.avi
  for p in 0 1 2 3 4 5; do
    page=${pages[$p]}
    for ((i = 0; i < ${counts[$p]}; i++)); do
      chosen "$page" "$i" || continue
      echo "  $input $page preset $i ..." >&2
      mapfile -t fargs < <("$BENCH" --ffmpeg-args "$page" "$i" "$src" /tmp/x."$page")
      ours="$WORK/out/$input.${exts[$p]}"
      theirs="$WORK/out/$input-ffmpeg.${exts[$p]}"
      : >"$WORK/cli.t"; : >"$WORK/eng.t"; : >"$WORK/ff.t"
      # Jobs of under two seconds swing by a tenth of a second from run to run on a busy
      # machine; they get three times the runs, so that their medians hold still.
      runs=$RUNS
      for ((r = 0; r < runs; r++)); do
        run_ours() {
          if [ -n "$CLI" ]; then
            time_run "$WORK/cli.t" -- "$CLI" convert --format "$page" --preset "$i" --output "$WORK/out" "$src"
          fi
          time_run "$WORK/eng.t" -- "$BENCH" --no-preview "$page" "$i" "$src" "$ours.engine.${exts[$p]}"
        }
        run_ffmpeg() { time_run "$WORK/ff.t" -- ffmpeg -nostdin -v error -y -i "$src" "${fargs[@]}" "$theirs"; }
        if ((r % 2 == 0)); then run_ours; run_ffmpeg; else run_ffmpeg; run_ours; fi
        if ((r == 0)) && awk '{exit !($1 < 2)}' "$WORK/ff.t"; then runs=$((RUNS * 3)); fi
      done
      [ -n "$CLI" ] || cp "$ours.engine.${exts[$p]}" "$ours"
      cli_s=$( [ -n "$CLI" ] && awk '{print $1}' "$WORK/cli.t" | median || echo nan)
      cli_kb=$( [ -n "$CLI" ] && awk '{print $2}' "$WORK/cli.t" | median || echo nan)
      eng_s=$(awk '{print $1}' "$WORK/eng.t" | median)
      eng_kb=$(awk '{print $2}' "$WORK/eng.t" | median)
      ff_s=$(awk '{print $1}' "$WORK/ff.t" | median)
      ff_kb=$(awk '{print $2}' "$WORK/ff.t" | median)
      eng_cpu=$(awk '{print $3}' "$WORK/eng.t" | median)
      ff_cpu=$(awk '{print $3}' "$WORK/ff.t" | median)
      if [ "$page" = mp3 ]; then kb="-"; fkb="-"; tgt="-"; sd="-"; fsd="-"; else
        kb=$(video_kbps "$ours"); fkb=$(video_kbps "$theirs"); tgt=$(target_kbps "$page" "$i" "$src")
        vf=""; rate=""
        for ((k = 0; k + 1 < ${#fargs[@]}; k++)); do
          [ "${fargs[$k]}" = -vf ] && vf=${fargs[$((k + 1))]}
          [ "${fargs[$k]}" = -r ] && rate=${fargs[$((k + 1))]}
        done
        sd=$(ssim_db "$ours" "$src" "$vf" "$rate"); fsd=$(ssim_db "$theirs" "$src" "$vf" "$rate")
        st=$("$BENCH" --debug --no-preview "$page" "$i" "$src" "$WORK/stage.${exts[$p]}" 2>&1 |
             sed -n 's/.*stage seconds: //p' | tail -n 1)
        echo "$input|$page|$i|$st" >>"$stages"
      fi
      echo "$input $page $i $cli_s $eng_s $ff_s $cli_kb $eng_kb $ff_kb $tgt $kb $fkb ${sd:--} ${fsd:--} $eng_cpu $ff_cpu" >>"$rows"
      rm -f "$WORK"/out/*
    done
  done
done

# Peak memory against the file's length: the same preset on 20 and 60 seconds of input.
mem_rows=""
for input in vga-mpeg4 vga-mpeg4-long; do
  : >"$WORK/m.t"; : >"$WORK/mf.t"
  mapfile -t fargs < <("$BENCH" --ffmpeg-args mp4 0 "$WORK/in/$input.avi" /tmp/x.mp4)
  time_run "$WORK/m.t" -- "$BENCH" --no-preview mp4 0 "$WORK/in/$input.avi" "$WORK/out/m.mp4"
  time_run "$WORK/mf.t" -- ffmpeg -nostdin -v error -y -i "$WORK/in/$input.avi" "${fargs[@]}" "$WORK/out/f.mp4"
  mem_rows+="| $input | $(awk '{printf "%.1f", $2/1024}' "$WORK/m.t") | $(awk '{printf "%.1f", $2/1024}' "$WORK/mf.t") |"$'\n'
done

# --- the report ------------------------------------------------------------------------------
section=$WORK/section.md
{
  echo "$TITLE"
  echo
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/engine-bench.sh\` (RUNS=$RUNS, three times as many for jobs under 2 s; medians), on"
  echo "$(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')),"
  echo "$(ffmpeg -version | head -n1 | cut -d' ' -f1-3), load average before the runs: $LOAD_BEFORE, after: $(cut -d' ' -f1-3 /proc/loadavg)."
  echo "Ratio = our wall time / the ffmpeg tool's wall time for the same work (below 1 is faster)."
  [ -n "$CLI" ] && echo "\"cli\" is \`pellucor-cli convert\` (the whole program path); \"engine\" is the engine alone (bench/engine_bench.cpp)."
  [ -z "$CLI" ] && echo "pellucor-cli was not timed (NO_CLI, or it did not build): \"cli\" columns are empty, ratios are the engine's."
  [ -n "$PRESETS" ] && echo "Only these presets were run (PRESETS=\"$PRESETS\", LENGTH=$LENGTH s); the others stand as the full run measured them."
  echo
  echo "### Per format (median over the presets of the three inputs)"
  echo
  echo "| Format | Runs | Ratio cli | Ratio engine | Slowest preset ratio (cli) | Peak MB cli / engine / ffmpeg (largest) | Video bit rate vs target | SSIM ours - ffmpeg (dB, worst / median) |"
  echo "|---|---|---|---|---|---|---|---|"
  for page in "${pages[@]}"; do
    awk -v pg="$page" '$2==pg' "$rows" >"$WORK/pg.txt"
    n=$(wc -l <"$WORK/pg.txt")
    [ "$n" -gt 0 ] || continue
    rc=$(awk '$4!="nan" && $6>0 {print $4/$6}' "$WORK/pg.txt" | median)
    re=$(awk '$6>0 {print $5/$6}' "$WORK/pg.txt" | median)
    worst=$(awk '$4!="nan" && $6>0 {print $4/$6}' "$WORK/pg.txt" | sort -g | tail -n1)
    mem=$(awk 'BEGIN{c=0;e=0;f=0} {if ($7!="nan"&&$7>c) c=$7; if ($8>e) e=$8; if ($9>f) f=$9} END {printf "%.0f / %.0f / %.0f", c/1024, e/1024, f/1024}' "$WORK/pg.txt")
    dev=$(awk '$10!="-" && $11!="-" {d=($11-$10)*100/$10; if (min==""||d<min) min=d; if (max==""||d>max) max=d}
               END {if (min=="") print "-"; else printf "%+.0f %% to %+.0f %%", min, max}' "$WORK/pg.txt")
    sworst=$(awk '$13!="-" && $14!="-" {print $13-$14}' "$WORK/pg.txt" | sort -g | head -n1)
    smed=$(awk '$13!="-" && $14!="-" {print $13-$14}' "$WORK/pg.txt" | median)
    ssim=$( [ -n "$sworst" ] && printf '%+.2f / %+.2f' "$sworst" "$smed" || echo "-")
    printf '| %s | %s | %.2f | %.2f | %.2f | %s | %s | %s |\n' "${page^^}" "$n" "${rc:-nan}" "${re:-nan}" "${worst:-nan}" "$mem" "$dev" "$ssim"
  done
  echo
  echo "Bit rates further than 10 % from the target are the codec's limits at that picture size,"
  echo "not the rate control: the ffmpeg tool given the same settings lands on the same rates (last"
  echo "column of the table below). FLV's Sorenson encoder cannot go below roughly 830 kbit/s at"
  echo "1280x720 or 340 kbit/s at 640x480 even at its coarsest quantiser (31), so the 128 to"
  echo "512 kbit/s presets at \"Original\" size overshoot, as MPEG-4 does below roughly 900 kbit/s at"
  echo "1280x720 (MOV preset 4); a 176x144 picture (MOV preset 3) or the"
  echo "320x180 picture of MP4 preset 1 from the 16:9 input cannot use the target even at the finest"
  echo "quantiser (1). \"cli\" peak memory includes Qt Core, which the engine alone does not load."
  echo
  echo "### Every preset"
  echo
  echo "Seconds are medians; kbit/s is the output's video bit rate (ours / ffmpeg's) against the target;"
  echo "SSIM is in dB against the same reference (higher is better). CPU s is processor time (user and"
  echo "system, every thread) of the engine and of the ffmpeg tool. Floor is the least ratio this"
  echo "machine allows for the same work: the lesser of the two CPU times spread over all $(nproc) cores, over"
  echo "the ffmpeg tool's wall time."
  echo
  echo "| Input | Format | Preset | cli s | engine s | ffmpeg s | Ratio cli | Ratio engine | CPU s engine / ffmpeg | Floor | Peak MB cli / engine / ffmpeg | Target kbit/s | Ours | ffmpeg | SSIM ours | SSIM ffmpeg |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  awk -v cores="$(nproc)" '{rc = ($4=="nan") ? "-" : sprintf("%.2f", $4/$6);
        printf "| %s | %s | %s | %s | %s | %s | %s | %.2f | %.2f / %.2f | %s | %s / %.0f / %.0f | %s | %s | %s | %s | %s |\n",
               $1, toupper($2), $3, $4, $5, $6, rc, $5/$6, $15, $16, floor_ratio(cores), ($7=="nan") ? "-" : sprintf("%.0f", $7/1024), $8/1024, $9/1024, $10, $11, $12, $13, $14}
       '"$ROW_AWK" "$rows"
  echo
  echo "### Where the engine's time goes"
  echo
  echo "Busy seconds per stage (time inside each stage's calls, waits on the queues left out), from one"
  echo "debug run per preset. The stages run on their own threads, so they overlap: on two cores the"
  echo "wall time is at least half their sum. Frame-threaded decoders (MPEG-4) do their work on their"
  echo "own threads, which the decode figure does not see; for Motion JPEG it is the two decoders' time"
  echo "together."
  echo
  echo "| Input | Format | Preset | Stages (s) |"
  echo "|---|---|---|---|"
  awk -F'|' '{printf "| %s | %s | %s | %s |\n", $1, toupper($2), $3, $4}' "$stages"
  echo
  if [ -z "$PRESETS" ]; then  # what the full run found, kept out of a run of a few presets
  echo "### What made the difference, per format"
  echo
  echo "- Every format from Motion JPEG: two decoders take turns, each on a thread of its own, since"
  echo "  every picture stands alone and FFmpeg's decoder for it has no threads; the pictures leave in"
  echo "  the stream's order, each with the tables it inherits from earlier pictures. On the 1280x720"
  echo "  inputs the single decoder had set the pace of every job with a cheap encoder (2.5 busy seconds"
  echo "  of 2.6 to 3.0 wall seconds on the natural clip, run of 2026-12-12 19:14); two split it"
  echo "  between the cores. Beside H.264 and H.265, whose encoders keep both cores busy themselves,"
  echo "  one decoder is used: the same time (5.9 s with one or two, MP4 preset 6 of the test pattern,"
  echo "  four runs each) and 3 to 4 MB less at the peak."
  echo "  Motion JPEG is decoded at full size, since decoding at reduced size saved no time on"
  echo "  camera-like pictures and cost 0.4 dB of SSIM at 1280x720 -> 320x180; the scaler is bicubic as"
  echo "  the ffmpeg tool's, so the picture is at least as good at the same bit rate."
  echo "- MPEG: decoding, scaling and encoding run on threads of their own, so decoding and scaling"
  echo "  hide behind the encoder; the MPEG-1/2 encoder runs in one slice (slice threads cost more in"
  echo "  set-up than they won at 640x480 and 1280x720). The ffmpeg tool filters and encodes one after"
  echo "  the other on one thread."
  echo "- MP4 and MOV with MPEG-4 Part 2: the same overlap, the encoder in two slices. With H.264 or"
  echo "  H.265 the encoder (libx264 \"medium\", libx265 \"fast\") is nine tenths of the work on both"
  echo "  sides and already uses every core itself, so those presets stay near 1: the same encoder at"
  echo "  the same settings, nothing left to overlap."
  echo "- WMV and FLV: the overlap of decoding with encoding. Their encoders have no slice threads, so"
  echo "  where the encoder alone is most of the work (the 640x480 input at its own size) the job takes"
  echo "  about the encoder's time, and what is won is only the ffmpeg tool's decoding (0.8 to 0.9)."
  echo "  Two encoders taking alternate groups of pictures were tried (2026-12-12, WMV preset 4 of the"
  echo "  640x480 input, two series of eight runs): 0.66 and 0.72 s against 0.70 and 0.81 s with one"
  echo "  encoder, the ffmpeg tool 1.0 s. Beside each other each encoder ran half again as slow, and"
  echo "  the half group of pictures queued for the second one took the peak memory from 48 to 64 MB,"
  echo "  the ffmpeg tool's own peak, for a gain smaller than the run-to-run swing; not kept."
  echo "- MP3: no video is decoded (the demuxer drops the video packets); what is left is the audio"
  echo "  encoder and starting the program, where the two are close."
  echo
  fi
  echo "### The rules"
  echo
  ratios=$(awk '$2!="mp3" && $6>0 {print ratio()}'"$ROW_AWK" "$rows")
  echo "- Video presets slower than 0.8 of the ffmpeg tool: $(echo "$ratios" | awk '$1>0.8' | wc -l) of $(echo "$ratios" | wc -l); median ratio $(echo "$ratios" | median)."
  above=$(awk -v cores="$(nproc)" '$2!="mp3" && $6>0 && ratio() > 0.8 {
                print $1, toupper($2), $3, sprintf("%.2f", ratio()), floor_ratio(cores)}
           '"$ROW_AWK" "$rows")
  echo "  Of these, $(echo "$above" | awk 'NF && $5>0.8' | wc -l) have a floor above 0.8 on this machine (the same work cannot take"
  echo "  less); the others (input, format, preset: ratio / floor):"
  echo "  $(echo "$above" | awk 'NF && $5<=0.8 {printf "%s%s %s %s: %s / %s", sep, $1, $2, $3, $4, $5; sep="; "} END {if (!sep) printf "none"}')."
  echo "- Video presets more than 0.3 dB of SSIM below the ffmpeg tool: $(awk '$13!="-" && $14!="-" && $13-$14 < -0.3' "$rows" | wc -l)."
  echo "- Video presets off their bit rate by more than 10 % where the ffmpeg tool is within it: $(awk '$10!="-" && $11!="-" && $12!="-" {d=($11-$10)/$10; f=($12-$10)/$10; if ((d>0.1||d<-0.1) && f<=0.1 && f>=-0.1) print}' "$rows" | wc -l)."
  echo "- Video presets whose engine peak memory is above the ffmpeg tool's: $(awk '$2!="mp3" && $8>$9' "$rows" | wc -l) (largest excess $(awk '$2!="mp3" && $8-$9>m {m=$8-$9} END {printf "%.1f", m/1024}' "$rows") MB)."
  echo
  if [ -z "$PRESETS" ]; then  # what the full run found, kept out of a run of a few presets
  echo "The presets above 0.8 with a floor above 0.8 cannot get under it on this machine without doing"
  echo "less work: they are H.264/H.265 presets, where the same encoder at the same settings is nine"
  echo "tenths of the work on both sides and already keeps every core busy. The others above 0.8 are"
  echo "H.264 presets just under that floor and 640x480 jobs of under a second whose encoder runs on one"
  echo "thread (WMV, FLV, MPEG-2) or in two slices (MPEG-4) and is most of the job; sharing it out"
  echo "further was tried for WMV (above) and did not pay. Jobs of under a second also swing by a"
  echo "tenth of a second from run to run, so those near the line cross it between runs."
  echo
  fi
  echo "### Peak memory against the input's length (MP4 preset 0, engine alone; $LENGTH s and $((LENGTH * 3)) s)"
  echo
  echo "| Input | Engine MB | ffmpeg MB |"
  echo "|---|---|---|"
  printf '%s' "$mem_rows"
} >"$section"

# Replace this script's section in bench/results.md, keeping anything else in the file.
if [ -f "$RESULTS" ]; then
  awk -v sec="$section" -v title="$TITLE" '
    /^## / { if (skip) skip=0; if ($0==title) { while ((getline l < sec) > 0) print l; print ""; skip=1; done=1; next } }
    !skip { print }
    END { if (!done) { print ""; while ((getline l < sec) > 0) print l } }' "$RESULTS" >"$WORK/results.md"
else
  { echo "# Benchmark results"; echo; cat "$section"; } >"$WORK/results.md"
fi
cp "$WORK/results.md" "$RESULTS"
echo "Wrote $RESULTS" >&2
