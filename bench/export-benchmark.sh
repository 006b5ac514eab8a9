#!/usr/bin/env bash
# Export benchmark: makes its own media with the ffmpeg command line, exports
# a 1080×1920 project through bench_Export and has the ffmpeg command line
# render the same project as one filter graph with the same libx264 and AAC
# settings. Two projects (export-benchmark-project.sh), chosen by PROJECT:
#   three-clips (the default): three fitted scenes joined by two dissolves, a
#     title and a music bed ducked under the scene sound (scale and pad,
#     xfade, drawtext, acrossfade, sidechain ducking, amix);
#   mixed: a filled clip, a zooming photo, a clip fitted on its blurred
#     background with a warm look, a phone clip turned by its display matrix,
#     scaled and moved, a clip at twice its speed; a dissolve, a push, a wipe
#     and a fade through black; a logo, a title, a caption, a voice clip and a
#     looped music bed ducked under it (zoompan, gblur, colortemperature, eq,
#     overlay, xfade, drawtext, atempo, sidechain ducking, amix).
# Both run on all cores (ALL_CORES, a taskset list, pins them) and then on two
# (TWO_CORES, by default the last two processors), ROUNDS times (default 1),
# alternating. Correctness gates (frame count and duration, a text at
# sample times, loudness within 1 LU of the reference) are checked before the
# times are printed: wall time, CPU time, peak memory and our/ffmpeg ratios.
# Every export starts from an empty scratch folder, so that proxies and still
# movies are made in it as in a first export. Then libx264 alone encodes our
# movie's decoded frames (read from a raw file) with the same settings, on
# all cores and on two: the floor the encoder sets. With more than one round, the medians of every row and their ratios
# close the run.
# With OTHER_EXPORT set to another build's bench_Export, that one runs in the
# same rounds too (ratios against the same references), for before and after
# figures from one run.
#
# Usage: [PROJECT=mixed] [ROUNDS=n] [ALL_CORES=2-7] [TWO_CORES=6,7] [OTHER_EXPORT=<bench_Export>]
#        bench/export-benchmark.sh <build folder> [work folder]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: $0 <build folder> [work folder]}" && pwd)
tool="$build/bench/bench_Export"
[[ -x "$tool" ]] || { echo "missing $tool (build the bench_Export target)" >&2; exit 2; }
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/norvo-export-bench-XXXXXX")}
mkdir -p "$work"
cd "$work"

source "$here/export-benchmark-project.sh"
bitrate=6220800      # 1080 × 1920 × 30 × 0.1
project=${PROJECT:-three-clips}
encode=(-c:v libx264 -b:v $bitrate -profile:v high -pix_fmt yuv420p -r $fps
    -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv)

# Each project sets: its duration, a text's box on the canvas (a crop of
# 1080×1920: width:height:x:y) over a dark background, the times at which
# that text is shown and not shown, and the reference command (`reference`,
# the movie's name last).
three_clips_reference() {
    duration=17          # 3 × 6 s − 2 × 0.5 s of dissolve
    textBox=864:80:108:1382
    textShown="2 4.5"
    textHidden="0.5 5.5"
    make_benchmark_media
    write_benchmark_project project.norvoframbly
    fitted() { echo "[$1:v]trim=0:6,setpts=PTS-STARTPTS,scale=1080:-2,pad=1080:1920:(ow-iw)/2:(oh-ih)/2:black,setsar=1,format=yuv420p[v$1]"; }
    local graph="$(fitted 0);$(fitted 1);$(fitted 2);\
[v0][v1]xfade=transition=fade:duration=0.5:offset=5.5[v01];\
[v01][v2]xfade=transition=fade:duration=0.5:offset=11[v012];\
[v012]drawtext=fontfile=$font:text='Norvo benchmark':fontsize=64:fontcolor=white:box=1:boxcolor=black@0.35:boxborderw=24:x=(w-text_w)/2:y=1406:enable='between(t,1,5)'[v];\
[0:a]atrim=0:6,asetpts=PTS-STARTPTS[a0];[1:a]atrim=0:6,asetpts=PTS-STARTPTS[a1];\
[a0][a1]acrossfade=d=0.5:c1=tri:c2=tri,apad=whole_dur=$duration,asplit[dialogue][key];\
[3:a]atrim=0:$duration,asetpts=PTS-STARTPTS,volume=0.65,afade=t=in:d=0.5,afade=t=out:st=$((duration - 2)):d=2[music];\
[music][key]sidechaincompress=threshold=0.01:ratio=8:attack=50:release=300[ducked];\
[dialogue][ducked]amix=inputs=2:normalize=0,aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo[a]"
    reference=(ffmpeg -nostdin -hide_banner -loglevel error -y -i clipA.mp4 -i clipB.mp4 -i clipC.mp4 -i music.m4a
        -filter_complex "$graph" -map "[v]" -map "[a]" -t $duration "${encode[@]}" -c:a aac -b:a 192k -ar 48000 -ac 2)
}

mixed_reference() {
    duration=16.6        # 4 + 3.6 + 4 + 4 + 3 s − 4 × 0.5 s of transitions
    textBox=864:60:108:1613 # the caption's, over the blurred background
    textShown="8 10"
    textHidden="7.3"
    make_mixed_media
    write_mixed_project project.norvoframbly
    # Every scene as 30 frames a second from 0 in the same time base, for xfade.
    local even="fps=30,settb=1/30,setsar=1,format=yuv420p"
    local fill="scale=3414:1920,crop=1080:1920,$even"
    local graph="[0:v]trim=0:4,setpts=PTS-STARTPTS,$fill[s0];\
[1:v]scale=2560:1920,crop=1080:1920,zoompan=z='1+0.15*on/107':d=1:s=1080x1920:fps=30:x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2',trim=end_frame=108,setpts=PTS-STARTPTS,$even[s1];\
[2:v]trim=1:5,setpts=PTS-STARTPTS,split[b0][b1];[b0]scale=3414:1920,crop=1080:1920,gblur=sigma=24,eq=brightness=-0.08[bg];\
[b1]scale=1080:-2[fg];[bg][fg]overlay=0:(H-h)/2,colortemperature=temperature=5000,eq=contrast=1.08:saturation=1.12,$even[s2];\
[3:v]trim=0:4,setpts=PTS-STARTPTS,scale=1296:2304,crop=1080:1920:54:240,$even[s3];\
[4:v]trim=0:6,setpts=0.5*(PTS-STARTPTS),$fill[s4];\
[s0][s1]xfade=transition=fade:duration=0.5:offset=3.5[x1];\
[x1][s2]xfade=transition=slideleft:duration=0.5:offset=6.6[x2];\
[x2][s3]xfade=transition=wipeleft:duration=0.5:offset=10.1[x3];\
[x3][s4]xfade=transition=fadeblack:duration=0.5:offset=13.6[x4];\
[5:v]scale=216:216,format=rgba[logo];[x4][logo]overlay=810:84:shortest=1,\
drawtext=fontfile=$font:text='Norvo benchmark':fontsize=64:fontcolor=white:box=1:boxcolor=black@0.35:boxborderw=24:x=(w-text_w)/2:y=1406:enable='between(t,0.5,3.5)',\
drawtext=fontfile=$font:text='A caption under the voice':fontsize=44:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=16:x=(w-text_w)/2:y=1630:enable='between(t,7.5,11.5)'[v];\
[0:a]atrim=0:4,asetpts=PTS-STARTPTS,afade=t=out:st=3.5:d=0.5[a0];\
[4:a]atrim=0:6,asetpts=PTS-STARTPTS,atempo=2,afade=t=in:d=0.5,adelay=13600:all=1[a4];\
[6:a]adelay=7500:all=1[voice];\
[a0][a4][voice]amix=inputs=3:normalize=0,apad=whole_dur=$duration,asplit[dialogue][key];\
[7:a]atrim=0:$duration,asetpts=PTS-STARTPTS,volume=0.65,afade=t=in:d=0.5,afade=t=out:st=14.6:d=2[music];\
[music][key]sidechaincompress=threshold=0.01:ratio=8:attack=50:release=300[ducked];\
[dialogue][ducked]amix=inputs=2:normalize=0,aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo[a]"
    reference=(ffmpeg -nostdin -hide_banner -loglevel error -y -i clipA.mp4 -loop 1 -framerate 30 -t 3.6 -i photo.jpg
        -i clipB.mp4 -i phone.mp4 -i clipC.mp4 -loop 1 -framerate 30 -i logo.png -i voice.m4a
        -stream_loop -1 -i music-short.m4a
        -filter_complex "$graph" -map "[v]" -map "[a]" -t $duration "${encode[@]}" -c:a aac -b:a 192k -ar 48000 -ac 2)
}

case $project in
three-clips) three_clips_reference ;;
mixed) mixed_reference ;;
*) echo "unknown PROJECT $project (three-clips or mixed)" >&2; exit 2 ;;
esac
frames=$(awk -v d=$duration -v f=$fps 'BEGIN { printf "%d", d * f + 0.5 }')

# --- Measuring ----------------------------------------------------------------
# Runs a command under /usr/bin/time with its output into $1; prints
# "wall cpu peakMB".
measured() {
    local out=$1; shift
    /usr/bin/time -f "%e %U %S %M" -o times.txt "$@" > "$out"
    awk '{ printf "%.2f %.2f %.0f\n", $1, $2 + $3, $4 / 1024 }' times.txt
}

# --- Correctness gates ----------------------------------------------------------
fail() { echo "GATE FAILED: $*" >&2; exit 1; }
probe() { ffprobe -v error -select_streams "$2" -count_frames -show_entries "stream=$3" -of csv=p=0 "$1"; }
# Bright pixels in the text's box (nominal canvas = render size here) at time $2.
text_pixels() {
    ffmpeg -nostdin -v error -ss "$2" -i "$1" -frames:v 1 -vf "crop=$textBox,format=gray" -f rawvideo - |
        od -An -v -tu1 | awk '{ for (i = 1; i <= NF; i++) if ($i > 200) n++ } END { print n + 0 }'
}
loudness() {
    ffmpeg -nostdin -hide_banner -nostats -i "$1" -af ebur128 -f null - 2>&1 | awk '/^ *I:/ { v = $2 } END { print v }'
}
check() { # movie label
    local count length
    count=$(probe "$1" v:0 nb_read_frames)
    [[ "$count" == "$frames" ]] || fail "$2 has $count frames, expected $frames"
    length=$(probe "$1" v:0 duration)
    awk -v d="$length" -v e=$duration -v f=$fps 'BEGIN { exit !((d - e < 1 / f) && (e - d < 1 / f)) }' ||
        fail "$2 lasts $length s, expected $duration s"
    for t in $textShown; do
        (( $(text_pixels "$1" $t) > 200 )) || fail "$2 has no text at $t s"
    done
    for t in $textHidden; do
        (( $(text_pixels "$1" $t) < 20 )) || fail "$2 shows a text at $t s"
    done
}

ratios() { # label, name, our times, reference times
    local ow oc om rw rc rm
    read -r ow oc om <<< "$3"
    read -r rw rc rm <<< "$4"
    awk -v ow="$ow" -v oc="$oc" -v om="$om" -v rw="$rw" -v rc="$rc" -v rm="$rm" -v l="$1" -v n="$2" \
        'BEGIN { printf "%-10s ratio    wall %7.2f    cpu %7.2f    peak %6.2f   (%s)\n", l, ow / rw, oc / rc, om / rm, n }'
}

times_line() { # label, name, times, [loudness]
    local w c m
    read -r w c m <<< "$3"
    printf "%-10s %-8s wall %7.2f s  cpu %7.2f s  peak %6d MB%s\n" "$1" "$2" "$w" "$c" "$m" "${4:+  loudness $4 LUFS}"
}

# Keeps one row's times for the medians: label, name, times.
record() { echo "$1 $2 $3" >> results.txt; }

# libx264 alone on the frames of our first all-cores movie, decoded once.
encoder_alone() { # label, prefix command
    local label=$1; shift
    [[ -f frames.yuv ]] ||
        ffmpeg -nostdin -hide_banner -loglevel error -y -i ours-all-cores.mp4 -f rawvideo -pix_fmt yuv420p frames.yuv
    local times
    times=$(measured /dev/null "$@" ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f rawvideo -pix_fmt yuv420p -s 1080x1920 -r $fps -i frames.yuv "${encode[@]}" encoder-only.mp4)
    times_line "$label" x264 "$times"
    record "$label" x264 "$times"
    ratios "$label" "ours / libx264 alone" "$ourTimes" "$times"
    [[ -z "$otherTimes" ]] || ratios "$label" "other / libx264 alone" "$otherTimes" "$times"
}

run_pair() { # label, prefix command
    local label=$1; shift
    local refTimes
    rm -rf "$work/scratch" "$work/scratch-other" # cold: proxies and stills made again, as in a first export
    ourTimes=$(measured "ours-$label.phases" "$@" "$tool" project.norvoframbly "ours-$label.mp4" "$work/scratch")
    refTimes=$(measured /dev/null "$@" "${reference[@]}" "ref-$label.mp4")
    otherTimes=""
    if [[ -n "${OTHER_EXPORT:-}" ]]; then
        otherTimes=$(measured "other-$label.phases" "$@" "$OTHER_EXPORT" project.norvoframbly "other-$label.mp4" \
            "$work/scratch-other")
        check "other-$label.mp4" "the other $label export"
    fi
    check "ours-$label.mp4" "our $label export"
    check "ref-$label.mp4" "the $label reference"
    local ourLoudness refLoudness
    ourLoudness=$(loudness "ours-$label.mp4")
    refLoudness=$(loudness "ref-$label.mp4")
    awk -v a="$ourLoudness" -v b="$refLoudness" 'BEGIN { d = a - b; exit !(d <= 1 && d >= -1) }' ||
        fail "$label loudness $ourLoudness LUFS against the reference's $refLoudness LUFS"
    times_line "$label" ours "$ourTimes" "$ourLoudness"
    times_line "$label" ffmpeg "$refTimes" "$refLoudness"
    ratios "$label" "ours / ffmpeg" "$ourTimes" "$refTimes"
    sed 's/^/           /' "ours-$label.phases"
    record "$label" ours "$ourTimes"
    record "$label" ffmpeg "$refTimes"
    if [[ -n "$otherTimes" ]]; then
        times_line "$label" other "$otherTimes"
        ratios "$label" "other / ffmpeg" "$otherTimes" "$refTimes"
        sed 's/^/           /' "other-$label.phases"
        record "$label" other "$otherTimes"
    fi
    encoder_alone "$label" "$@"
}

# The median of every row over the rounds, and the ratios of the medians.
medians() {
    sort results.txt | awk '
        function median(list,   n, v, i, j, t) {
            n = split(list, v, " ")
            for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        { k = $1 " " $2; w[k] = w[k] " " $3; c[k] = c[k] " " $4; m[k] = m[k] " " $5; labels[$1] = 1; rounds[k]++ }
        END {
            for (k in w) { mw[k] = median(w[k]); mc[k] = median(c[k]); mm[k] = median(m[k]) }
            for (l in labels) {
                for (k in w) if (index(k, l " ") == 1)
                    printf "%-10s %-8s median of %d  wall %7.2f s  cpu %7.2f s  peak %6d MB\n", l, substr(k, length(l) + 2), rounds[k], mw[k], mc[k], mm[k]
                split("ours other", sides, " ")
                for (s = 1; s <= 2; s++) {
                    a = l " " sides[s]
                    if (!(a in w)) continue
                    split("ffmpeg x264 ours", refs, " ")
                    for (r = 1; r <= 3; r++) {
                        b = l " " refs[r]
                        if (!(b in w) || a == b || (sides[s] == "ours" && refs[r] == "ours")) continue
                        printf "%-10s medians  %s / %s  wall %.3f  cpu %.3f  peak %.3f\n", l, sides[s], refs[r], mw[a] / mw[b], mc[a] / mc[b], mm[a] / mm[b]
                    }
                }
            }
        }'
}

rounds=${ROUNDS:-1}
# Two cores: the last two processors unless told, as other pinned runs tend
# to take the first ones.
last=$(($(nproc) - 1))
twoCores=${TWO_CORES:-$((last - 1)),$last}
allCores=()
[[ -z "${ALL_CORES:-}" ]] || allCores=(taskset -c "$ALL_CORES")
rm -f results.txt frames.yuv
trap 'rm -f "$work/frames.yuv"' EXIT
echo "project $project: $frames frames of 1080x1920 at $fps fps, $duration s; $(nproc) cores;" \
    "all cores ${ALL_CORES:-unpinned}, two cores $twoCores; $rounds rounds"
for ((round = 1; round <= rounds; round++)); do
    ((rounds == 1)) || echo "--- round $round"
    run_pair all-cores "${allCores[@]}"
    run_pair two-cores taskset -c "$twoCores"
done
((rounds == 1)) || medians
