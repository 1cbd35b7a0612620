#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: skips what is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev zlib1g-dev libogg-dev libvorbis-dev
  libcurl4-openssl-dev libssl-dev libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  imagemagick xvfb xdotool x11-apps ccache lld
  nginx-light python3-pyftpdlib openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
