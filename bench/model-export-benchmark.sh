#!/usr/bin/env bash
# Export through the editor model against the engine alone, in one run: the
# export benchmark's project (17 s, 510 frames of 1080×1920) and its first
# second (30 frames), each exported by bench_Export (the engine's three calls,
# straight) and by bench_ModelExport (the Export Video command: save panel,
# background job, staging file, rename into place), alternately, after one
# warm-up run of each. Gate: the two movies of a project have the same frame
# count and duration. Prints per project the median wall time of each side
# (the whole process, and the export alone from the project in memory to the
# movie in place), the model/engine ratios (the aim: at most 1.05; printed,
# never asserted), and each side's median split: set-up to the writer's call
# (prepare and build), the first frame (the writer's own start and its first
# frame), the remaining frames.
#
# Usage: bench/model-export-benchmark.sh <build folder> [work folder] [runs]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?usage: $0 <build folder> [work folder] [runs]}" && pwd)
engineTool="$build/bench/bench_Export"
modelTool="$build/bench/bench_ModelExport"
for tool in "$engineTool" "$modelTool"; do
    [[ -x "$tool" ]] || { echo "missing $tool (build the bench_Export and bench_ModelExport targets)" >&2; exit 2; }
done
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/norvo-model-export-bench-XXXXXX")}
runs=${3:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$work"
cd "$work"
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

source "$here/export-benchmark-project.sh"
make_benchmark_media
write_benchmark_project full.norvoframbly
write_short_benchmark_project short.norvoframbly

fail() { echo "GATE FAILED: $*" >&2; exit 1; }
probe() { ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames,duration -of csv=p=0 "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The seconds of one line of the printed splits ("first frame    0.250 s").
split_value() { # name files…
    local name=$1; shift
    awk -v k="$name" '{ n = substr($0, 1, 12); sub(/ +$/, "", n); if (n == k) print $(NF - 1) }' "$@"
}

run_side() { # side project run
    local side=$1 project=$2 run=$3 tool
    [[ $side == engine ]] && tool=$engineTool || tool=$modelTool
    /usr/bin/time -f "%e" -o "$side-$project.time" \
        "$tool" "$project.norvoframbly" "$side-$project.mp4" "$work/$side-cache" > "$side-$project-$run.split"
    cat "$side-$project.time" >> "$side-$project.walls"
}

echo "$runs runs per side after a warm-up, alternating; $(nproc) cores"
for project in full short; do
    rm -f ./*-"$project".walls
    run_side engine "$project" warm
    run_side model "$project" warm
    rm -f ./*-"$project".walls
    for run in $(seq "$runs"); do
        run_side engine "$project" "$run"
        run_side model "$project" "$run"
    done
    [[ "$(probe "engine-$project.mp4")" == "$(probe "model-$project.mp4")" ]] ||
        fail "$project: the model's movie ($(probe "model-$project.mp4")) differs from the engine's ($(probe "engine-$project.mp4"))"

    echo "== $project project: $(probe "model-$project.mp4" | cut -d, -f2) frames"
    for side in engine model; do
        files=("$side-$project"-[0-9]*.split)
        printf "%-7s process %7.3f s  export %7.3f s  (set-up %6.3f, first frame %6.3f, frames %7.3f; prepare %6.3f, build %6.3f)\n" \
            "$side" "$(median < "$side-$project.walls")" \
            "$(split_value total "${files[@]}" | median)" "$(split_value set-up "${files[@]}" | median)" \
            "$(split_value "first frame" "${files[@]}" | median)" "$(split_value frames "${files[@]}" | median)" \
            "$(split_value prepare "${files[@]}" | median)" "$(split_value build "${files[@]}" | median)"
    done
    awk -v a="$(median < "model-$project.walls")" -v b="$(median < "engine-$project.walls")" \
        -v c="$(split_value total model-"$project"-[0-9]*.split | median)" \
        -v d="$(split_value total engine-"$project"-[0-9]*.split | median)" \
        'BEGIN { printf "ratio   process %7.3f    export %7.3f   (model / engine; aim <= 1.05)\n", a / b, c / d }'
done
