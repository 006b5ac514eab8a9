#!/usr/bin/env bash
# Installs every Debian 12 package the editor, its tests and its benchmarks need.
# Idempotent: running it again installs nothing new.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format git mold
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-image-formats-plugins
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
  libx264-dev libheif-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libarchive-dev
  libfontconfig-dev libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  pocketsphinx pocketsphinx-testdata
  libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
  xvfb xauth desktop-file-utils libxml2-utils fonts-inter fonts-dejavu-core fonts-dejavu-extra ffmpeg
  # The end-to-end run plays through a sound server with a silent output, as on a desktop.
  pulseaudio
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
# The downloaded packages are not needed once installed; the builds need the room.
$SUDO apt-get clean
