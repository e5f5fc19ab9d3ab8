#!/usr/bin/env bash
# Installs the Debian packages the station needs to build, run and test.
# Only packages that are missing are installed, so a ready machine is left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  # Ninja runs the builds (tools/configure.sh).
  ninja-build
  # The builds go through a compiler cache kept outside the clone (tools/compiler-cache.sh).
  ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6opengl6-dev
  libgl-dev
  libcurl4-openssl-dev libpng-dev libjpeg-dev libdeflate-dev
  portaudio19-dev libasound2-dev libjack-jackd2-dev libfftw3-dev libsamplerate0-dev libmpg123-dev
  lame pulseaudio libasound2-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick
  # The desktop's colour scheme is read through its settings tool (a test sets a scheme of its own).
  libglib2.0-bin gsettings-desktop-schemas
  fonts-dejavu-core
  # The quality benchmark (bench/) reads small text back with it; no test needs it.
  tesseract-ocr tesseract-ocr-eng
  vsftpd openssh-server openssl
  python3-pyftpdlib python3-asyncssh
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
