#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each in turn.
#
#   bash scripts/fuzz.sh [seconds] [target...]
#       The short run (CI): each target for the given seconds (default 30),
#       inputs up to 64 KiB, seeded from the test fixtures; as many targets at
#       once as there are cores, each printing its output when it ends.
#   bash scripts/fuzz.sh --long [seconds] [target...]
#       The long run, for a quiet machine: each target for the given seconds
#       (default 3600) with inputs up to 4 MiB of any length from the start.
#       A sixth of the time mutates long seeds written by fuzz/LongSeeds.cpp
#       (projects with thousands of scenes, also for the build target, a clipboard item of a thousand
#       scenes, SubRip files with thousands of cues and timing lines with
#       hundreds of thousands of signs); the rest grows inputs from the
#       fixtures, much faster per execution. Its corpora are kept apart from
#       the short run's. FUZZ_WORKERS=N runs N processes per target
#       (default 1).
#
# Without target names every target runs. Findings are written to
# build-fuzz/artifacts/; each run ends with its execution count
# (stat::number_of_executed_units).
set -euo pipefail
cd "$(dirname "$0")/.."

long=false
if [ "${1:-}" = "--long" ]; then
  long=true
  shift
fi
if $long; then seconds="${1:-3600}"; else seconds="${1:-30}"; fi
if [ $# -gt 0 ]; then shift; fi
wanted=("$@")
build=build-fuzz

# One line per target: its name, the fixture folder that seeds its corpus,
# and optionally a dictionary in fuzz/.
targets=(
  "ProjectReaderFuzz tests/data/project project.dict"
  "SubRipReaderFuzz tests/data/srt subrip.dict"
  "TimelineItemReaderFuzz tests/data/clipboard project.dict"
  "ProjectBuildFuzz fuzz/seeds/project-build project.dict"
  "UpdateFeedFuzz fuzz/seeds/update-feed feed.dict"
)

# The engine target needs the media and engine layers; only the targets and
# what they link are built.
names=()
for entry in "${targets[@]}"; do names+=("${entry%% *}"); done
if $long; then names+=(LongSeeds); fi
# Line tables are all a finding's stack needs; full debug information made
# the build a fifth slower.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DNORVO_CORE_ONLY=OFF -DNORVO_FUZZ=ON -DNORVO_BUILD_TESTS=OFF -DNORVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${names[@]}"

mkdir -p "$build/artifacts"
seeds="$build/long-seeds"
if $long; then
  mkdir -p "$seeds/ProjectReaderFuzz" "$seeds/TimelineItemReaderFuzz" "$seeds/SubRipReaderFuzz"
  "$build/fuzz/LongSeeds" "$seeds/ProjectReaderFuzz" "$seeds/TimelineItemReaderFuzz" \
    "$seeds/SubRipReaderFuzz"
  # The build target reads project files too.
  rm -rf "$seeds/ProjectBuildFuzz"
  cp -r "$seeds/ProjectReaderFuzz" "$seeds/ProjectBuildFuzz"
fi

# A short run's targets run side by side, one a core; each writes its output
# and then its exit status to files of its own, printed in order at the end.
logs="$build/short-run"
if ! $long; then
  rm -rf "$logs"
  mkdir -p "$logs"
fi
ran=()

for entry in "${targets[@]}"; do
  read -r name fixtures dict <<<"$entry"
  if [ "${#wanted[@]}" -gt 0 ] && [[ ! " ${wanted[*]} " =~ " $name " ]]; then continue; fi
  run=("$build/fuzz/$name" -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1)
  if [ -n "${dict:-}" ]; then run+=(-dict="fuzz/$dict"); fi
  # New inputs go to the first folder named; the others are only read.
  if $long; then
    run+=(-max_len=4194304 -len_control=0 -entropic_scale_per_exec_time=1 -timeout=60)
    workers="${FUZZ_WORKERS:-1}"
    if [ "$workers" -gt 1 ]; then run+=(-fork="$workers"); fi
    seeded=$((seconds / 6 > 0 ? seconds / 6 : 1))
    mkdir -p "$build/corpus-long/$name-seeded" "$build/corpus-long/$name" "$seeds/$name"
    echo "== fuzzing $name for $seeded s from long seeds"
    "${run[@]}" -max_total_time="$seeded" "$build/corpus-long/$name-seeded" "$fixtures" "$seeds/$name"
    echo "== fuzzing $name for $((seconds - seeded)) s with long inputs allowed"
    "${run[@]}" -max_total_time="$((seconds - seeded))" "$build/corpus-long/$name" "$fixtures"
  else
    mkdir -p "$build/corpus/$name"
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do sleep 1; done
    (
      status=0
      "${run[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=10 "$build/corpus/$name" "$fixtures" \
        >"$logs/$name.log" 2>&1 || status=$?
      echo "$status" >"$logs/$name.status"
    ) &
    ran+=("$name")
  fi
done

if ! $long; then
  wait
  failed=0
  for name in "${ran[@]}"; do
    echo "== fuzzing $name for $seconds s"
    cat "$logs/$name.log"
    if [ "$(cat "$logs/$name.status")" != 0 ]; then failed=1; fi
  done
  exit "$failed"
fi
