#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 30), seeding its corpus from the test fixtures.
# Usage: bash scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
build=build-fuzz

# One line per target: its name, the fixture folder that seeds its corpus,
# and optionally a dictionary in fuzz/.
targets=(
  "ProjectReaderFuzz tests/data/project project.dict"
  "SubRipReaderFuzz tests/data/srt subrip.dict"
  "ClipboardGroupReaderFuzz tests/data/clipboard project.dict"
  "ProjectBuildFuzz fuzz/seeds/project-build project.dict"
)

# The engine target needs the media and engine layers; only the targets and
# what they link are built.
names=()
for entry in "${targets[@]}"; do names+=("${entry%% *}"); done
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORVO_CORE_ONLY=OFF -DNORVO_FUZZ=ON -DNORVO_BUILD_TESTS=OFF -DNORVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${names[@]}"

mkdir -p "$build/artifacts"
for entry in "${targets[@]}"; do
  read -r name seeds dict <<<"$entry"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
           -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1)
  if [ -n "${dict:-}" ]; then options+=(-dict="fuzz/$dict"); fi
  echo "== fuzzing $name for $seconds s"
  "$build/fuzz/$name" "${options[@]}" "$corpus" "$seeds"
done
