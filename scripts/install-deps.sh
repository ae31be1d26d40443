#!/usr/bin/env bash
# install-deps.sh -- installs the Debian 12 packages the game needs to build, run and be tested.
# Only what is missing is installed; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev zlib1g-dev
  fonts-comic-neue fonts-dejavu-core
  libgtest-dev libbenchmark-dev
  xvfb xfonts-base xdotool imagemagick x11-utils clang-format
  clang-14 libclang-rt-14-dev
  dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
