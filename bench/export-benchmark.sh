#!/usr/bin/env bash
# Export benchmark: makes its own media with the ffmpeg command line (three
# 1920×1080 clips with tones and a music bed), exports a 1080×1920 project of
# three fitted scenes joined by two dissolves, with a title and the music bed
# ducked under the scene sound, through bench_Export, and has the ffmpeg
# command line render the same project as one filter graph (scale and pad,
# xfade, drawtext, acrossfade, sidechain ducking, amix) with the same libx264
# and AAC settings. Both run on all cores and then pinned to two. Correctness
# gates (frame count and duration, the title at sample times, loudness within
# 1 LU of the reference) are checked before the times are printed: wall time,
# CPU time, peak memory and our/ffmpeg ratios. A last row sets our export on
# all cores against libx264 alone encoding our movie's decoded frames (read
# from a raw file) with the same settings: the floor the encoder sets.
# With OTHER_EXPORT set to another build's bench_Export, that one runs in the
# same rounds too (ratios against the same references), for before and after
# figures from one run.
#
# Usage: [OTHER_EXPORT=<bench_Export>] bench/export-benchmark.sh <build folder> [work folder]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: $0 <build folder> [work folder]}" && pwd)
tool="$build/bench/bench_Export"
[[ -x "$tool" ]] || { echo "missing $tool (build the bench_Export target)" >&2; exit 2; }
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/norvo-export-bench-XXXXXX")}
mkdir -p "$work"
cd "$work"

source "$here/export-benchmark-project.sh"
duration=17          # 3 × 6 s − 2 × 0.5 s of dissolve
frames=$((duration * fps))
bitrate=6220800      # 1080 × 1920 × 30 × 0.1

make_benchmark_media
write_benchmark_project project.norvoframbly

# --- The same project as one ffmpeg filter graph ----------------------------
fitted() { echo "[$1:v]trim=0:6,setpts=PTS-STARTPTS,scale=1080:-2,pad=1080:1920:(ow-iw)/2:(oh-ih)/2:black,setsar=1,format=yuv420p[v$1]"; }
graph="$(fitted 0);$(fitted 1);$(fitted 2);\
[v0][v1]xfade=transition=fade:duration=0.5:offset=5.5[v01];\
[v01][v2]xfade=transition=fade:duration=0.5:offset=11[v012];\
[v012]drawtext=fontfile=$font:text='Norvo benchmark':fontsize=64:fontcolor=white:box=1:boxcolor=black@0.35:boxborderw=24:x=(w-text_w)/2:y=1406:enable='between(t,1,5)'[v];\
[0:a]atrim=0:6,asetpts=PTS-STARTPTS[a0];[1:a]atrim=0:6,asetpts=PTS-STARTPTS[a1];\
[a0][a1]acrossfade=d=0.5:c1=tri:c2=tri,apad=whole_dur=$duration,asplit[dialogue][key];\
[3:a]atrim=0:$duration,asetpts=PTS-STARTPTS,volume=0.65,afade=t=in:d=0.5,afade=t=out:st=$((duration - 2)):d=2[music];\
[music][key]sidechaincompress=threshold=0.01:ratio=8:attack=50:release=300[ducked];\
[dialogue][ducked]amix=inputs=2:normalize=0,aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo[a]"
reference=(ffmpeg -nostdin -hide_banner -loglevel error -y -i clipA.mp4 -i clipB.mp4 -i clipC.mp4 -i music.m4a
    -filter_complex "$graph" -map "[v]" -map "[a]" -t $duration
    -c:v libx264 -b:v $bitrate -profile:v high -pix_fmt yuv420p -r $fps
    -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv
    -c:a aac -b:a 192k -ar 48000 -ac 2)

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
# Bright pixels in the title's box (nominal canvas = render size here) at time $2.
title_pixels() {
    ffmpeg -nostdin -v error -ss "$2" -i "$1" -frames:v 1 -vf "crop=864:80:108:1382,format=gray" -f rawvideo - |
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
    for t in 2 4.5; do
        (( $(title_pixels "$1" $t) > 200 )) || fail "$2 has no title at $t s"
    done
    for t in 0.5 5.5; do
        (( $(title_pixels "$1" $t) < 20 )) || fail "$2 shows a title at $t s"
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

run_pair() { # label, prefix command
    local label=$1; shift
    local ourTimes refTimes otherTimes=""
    ourTimes=$(measured "ours-$label.phases" "$@" "$tool" project.norvoframbly "ours-$label.mp4" "$work/scratch")
    refTimes=$(measured /dev/null "$@" "${reference[@]}" "ref-$label.mp4")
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
    if [[ -n "$otherTimes" ]]; then
        times_line "$label" other "$otherTimes"
        ratios "$label" "other / ffmpeg" "$otherTimes" "$refTimes"
        sed 's/^/           /' "other-$label.phases"
    fi
    [[ "$label" == all-cores ]] && ourAllCores=$ourTimes && otherAllCores=$otherTimes
    return 0
}

# libx264 alone on the frames of our all-cores movie, decoded once beforehand.
encoder_floor() {
    ffmpeg -nostdin -hide_banner -loglevel error -y -i ours-all-cores.mp4 -f rawvideo -pix_fmt yuv420p frames.yuv
    local encoderTimes
    encoderTimes=$(measured /dev/null ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f rawvideo -pix_fmt yuv420p -s 1080x1920 -r $fps -i frames.yuv \
        -c:v libx264 -b:v $bitrate -profile:v high -pix_fmt yuv420p \
        -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv encoder-only.mp4)
    rm -f frames.yuv
    times_line encoder x264 "$encoderTimes"
    ratios encoder "ours / libx264 alone" "$ourAllCores" "$encoderTimes"
    [[ -n "$otherAllCores" ]] && ratios encoder "other / libx264 alone" "$otherAllCores" "$encoderTimes"
    return 0
}

echo "project: $frames frames of 1080x1920 at $fps fps, $duration s; $(nproc) cores"
run_pair all-cores
# The last two processors: other pinned runs tend to take the first ones.
last=$(($(nproc) - 1))
run_pair two-cores taskset -c $((last - 1)),$last
encoder_floor
