#!/usr/bin/env bash
# Installs the Debian packages that are missing, only those.
#   scripts/install-deps.sh game   what building and running the game needs (./play)
#   scripts/install-deps.sh        that, and what the tests, the backend and the benchmarks need (./test)
set -euo pipefail

game=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev
  libsdl2-dev libx11-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev libvorbis-dev
  fonts-dejavu-core
)
rest=(
  libcpp-httplib-dev libpq-dev libssl-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool dpkg-dev file desktop-file-utils lintian appstream
  clang libclang-rt-14-dev
)

case "${1:-all}" in
  game) packages=("${game[@]}") ;;
  all) packages=("${game[@]}" "${rest[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [game]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg -s "$p" 2>/dev/null || true)
  if [[ $status != *"Status: install ok installed"* ]]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi

echo "Installing missing packages: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
