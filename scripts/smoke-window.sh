#!/usr/bin/env bash
# Starts the built editor on a virtual display, lets it show its window, then
# asks it to quit with SIGTERM: it must still be running after the wait and
# end with exit status 0.
#
#   bash scripts/smoke-window.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
app="$build/src/app/norvo-frambly"
[ -x "$app" ] || { echo "no editor at $app" >&2; exit 1; }

if [ -z "${NORVO_SMOKE_ON_DISPLAY:-}" ]; then
  exec env NORVO_SMOKE_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build"
fi

runtime=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$runtime" "$home"' EXIT
XDG_RUNTIME_DIR="$runtime" HOME="$home" "$app" &
pid=$!
sleep 6
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid" || true
  echo "the editor ended before it was asked to quit" >&2
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
echo "the editor quit on SIGTERM with status $status"
exit "$status"
