#!/usr/bin/env bash
# Installs the Debian packages Vantor needs to build, run and test.
# Idempotent: packages already present are left alone, and apt is only
# called when something is missing. Runs as root or through sudo.
set -euo pipefail

packages=(
  # build
  g++ cmake pkg-config make
  libgtk-3-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libwebkit2gtk-4.1-dev libtinyxml-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libgtest-dev nlohmann-json3-dev
  # run
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-gtk3 gstreamer1.0-alsa gstreamer1.0-pulseaudio
  fonts-dejavu-core
  # tests and tools
  xvfb xauth dbus-daemon imagemagick ffmpeg gstreamer1.0-tools mkvtoolnix xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The map page's front-end packages come from npm; any npm on the PATH will do.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
