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
  libclang-14-dev libclang-cpp14-dev llvm-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# A fresh machine often runs its own package updates at first boot: while another run holds
# the package manager's lock, wait for it (saying so), up to DV_APT_LOCK_WAIT seconds, rather
# than fail at once. Any other failure of apt-get fails at once.
lock_wait=${DV_APT_LOCK_WAIT:-900}
apt_waiting() {
  local started=$SECONDS out rc
  while :; do
    set +e
    out=$(apt-get -o DPkg::Lock::Timeout=0 "$@" 2>&1)
    rc=$?
    set -e
    if [ $rc -eq 0 ]; then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    if ! grep -q 'Could not get lock\|Unable to lock\|Unable to acquire the dpkg frontend lock' <<<"$out"; then
      printf '%s\n' "$out" >&2
      return $rc
    fi
    if [ $((SECONDS - started)) -ge "$lock_wait" ]; then
      printf '%s\n' "$out" >&2
      echo "setup: another package manager run still holds the lock after ${lock_wait} s; giving up" >&2
      return $rc
    fi
    echo "setup: another package manager run holds the lock; waiting ($((SECONDS - started)) of ${lock_wait} s)"
    sleep 10
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_waiting update -qq
  apt_waiting install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
