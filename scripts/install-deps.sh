#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Safe to run again:
# nothing is fetched when every package is already present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache git
  qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev
  libquazip1-qt6-dev libfreexl-dev libgsf-1-dev libcurl4-openssl-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  fonts-nanum fonts-nanum-coding fonts-liberation tango-icon-theme qt6-translations-l10n
  python3 python3-pyftpdlib python3-openssl openssl python3-aiosmtpd zip unzip poppler-utils
  libcups2-dev libxcb1-dev
  xvfb openbox x11-utils xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
