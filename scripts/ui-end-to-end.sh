#!/usr/bin/env bash
# The editor end to end on a virtual display: the scripted run of
# tests/uitest/EndToEndRun.cpp (its pictures in <build>/tests/screenshots/end-to-end),
# which must end with status 0 and write nothing to standard error but the
# sound system's known line when no sound server can be started, then the
# built editor started with --ui-testing and photographed from outside its
# process, which must not be one flat colour.
#
#   bash scripts/ui-end-to-end.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
run="$build/tests/ui_end_to_end_run"
app="$build/src/app/norvo-frambly"
for program in "$run" "$app"; do
  [ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
done

if [ -z "${NORVO_E2E_ON_DISPLAY:-}" ]; then
  exec env NORVO_E2E_ON_DISPLAY=1 timeout 300 xvfb-run -a -s "-screen 0 1920x1200x24" bash "$0" "$build"
fi

work=$(mktemp -d)
pulse=""
cleanup() {
  [ -n "$pulse" ] && kill "$pulse" 2>/dev/null && wait "$pulse" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A sound server with one silent output, where one can be started, so the
# player runs on its audio clock as on a desktop.
if command -v pulseaudio >/dev/null; then
  mkdir -m 0700 "$work/pulse"
  XDG_RUNTIME_DIR="$work/pulse" HOME="$work" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    -L "module-null-sink sink_name=null" -L module-native-protocol-unix >/dev/null 2>&1 &
  pulse=$!
  for _ in $(seq 50); do [ -S "$work/pulse/pulse/native" ] && break; sleep 0.1; done
  export PULSE_SERVER="unix:$work/pulse/pulse/native"
fi

pictures="$build/tests/screenshots/end-to-end"
mkdir -p "$pictures"
status=0
NORVO_SCREENSHOT_DIR="$pictures" "$run" >"$work/run.out" 2>"$work/run.err" || status=$?
# Where no sound server runs, Qt Multimedia says so in this one line and the
# player keeps time on its own clock; that line is the system's, not ours.
grep -vxF "PulseAudioService: pa_context_connect() failed" "$work/run.err" >"$work/run.err.own" || true
mv "$work/run.err.own" "$work/run.err"
if [ "$status" -ne 0 ] || [ -s "$work/run.err" ]; then
  cat "$work/run.err" >&2
  echo "the end-to-end run failed (status $status) or wrote to standard error" >&2
  exit 1
fi
echo "the end-to-end run passed; pictures in $pictures"

# The executable itself, seen from outside: a picture of the display once its
# window shows.
mkdir -m 0700 "$work/runtime" "$work/home"
XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" "$app" --ui-testing >/dev/null 2>"$work/app.err" &
editor=$!
sleep 6
ffmpeg -v error -y -f x11grab -video_size 1920x1200 -i "$DISPLAY" -frames:v 1 "$pictures/outside-window.png"
ffmpeg -v error -y -i "$pictures/outside-window.png" -vf scale=64:40,format=gray -f rawvideo "$work/small.gray"
kill -TERM "$editor"
wait "$editor" || true
if [ "$(od -An -v -tu1 "$work/small.gray" | tr -s ' ' '\n' | sed '/^$/d' | sort -u | wc -l)" -le 1 ]; then
  echo "the editor's window did not show: the display is one flat colour" >&2
  exit 1
fi
echo "the editor's window shows in $pictures/outside-window.png"
