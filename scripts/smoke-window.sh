#!/usr/bin/env bash
# Starts the built editor for interface tests ("--ui-testing") with a private
# home, configuration, data, cache, runtime and temporary folder, waits for it
# to report on standard output that its test project is ready, then asks it to
# quit with SIGTERM. It passes when the editor became ready within 20 s, ended
# with exit status 0, wrote nothing on standard error and left no recovery
# file and no scratch folder behind.
#
#   bash scripts/smoke-window.sh [build folder | editor executable]
#
# With QT_QPA_PLATFORM set (ctest runs it offscreen) the editor runs on that
# platform; otherwise on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-build-test}"
if [ -d "$target" ]; then app="$target/src/app/norvo-frambly"; else app="$target"; fi
[ -x "$app" ] || { echo "no editor at $app" >&2; exit 1; }

if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${NORVO_SMOKE_ON_DISPLAY:-}" ]; then
  exec env NORVO_SMOKE_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$app"
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for folder in home config data cache runtime tmp; do mkdir -m 0700 "$root/$folder"; done
out="$root/stdout" err="$root/stderr"

HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" \
  XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp" "$app" --ui-testing >"$out" 2>"$err" &
pid=$!

fail() {
  echo "smoke: $*" >&2
  if [ -s "$err" ]; then echo "-- the editor's standard error:" >&2; cat "$err" >&2; fi
  kill -KILL "$pid" 2>/dev/null || true
  exit 1
}

ready=""
for _ in $(seq 200); do
  if grep -qx "ui-test-state ready" "$out"; then ready=1; break; fi
  kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "the editor ended before it was ready"; }
  sleep 0.1
done
[ -n "$ready" ] || fail "the editor was not ready within 20 s"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the editor quit on SIGTERM with status $status"
# Qt's offscreen platform itself reports each window with size limits
# ("This plugin does not support propagateSizeHints()"); that is no output of
# the editor's.
if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  grep -vx "This plugin does not support propagateSizeHints()" "$err" >"$err.own" || true
  mv "$err.own" "$err"
fi
[ ! -s "$err" ] || fail "the editor wrote on standard error"
[ "$(grep -cx "ui-test-state ready" "$out")" -eq 1 ] || fail "the readiness line was not written once"
left=$(find "$root" -name "Recovery.norvoframbly"; find "$root/tmp" -mindepth 1 -maxdepth 1 -name "NorvoFrambly*")
[ -z "$left" ] || fail "left behind: $left"
echo "smoke: the editor was ready and quit on SIGTERM with status 0"
