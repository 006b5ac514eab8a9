#!/usr/bin/env bash
# Installs what the editor needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORVO_BUILD_TESTS=OFF -DNORVO_BUILD_BENCH=OFF
cmake --build build --target norvo-frambly
exec ./build/src/app/norvo-frambly "$@"
