#!/usr/bin/env bash
# build-web.sh HOST_TOOLS WEB_BUILD_DIR -- builds the game as a web page with emscripten, running
# the host tools of a native build (its zolvar-host-tools.cmake, cmake/host_tools.cmake).
# The site folder is WEB_BUILD_DIR/site; the replay runner for node is
# WEB_BUILD_DIR/bin/zolvar-replay.js. ./web.sh and the browser tests call it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -eq 2 ]] || { echo "usage: $0 HOST_TOOLS WEB_BUILD_DIR" >&2; exit 2; }
host_tools=$(realpath "$1")
build=$2
# Two ./web.sh at once build into the same folder: one at a time.
source "$root/scripts/lock.sh"
lock_folder "$build"
# Every ZOLVAR_ setting is dropped first, so each takes the cross build's default. Release, not
# MinSizeRel: with -O3 the page's wasm is smaller once gzipped, and composes faster.
cmake -S "$root" -B "$build" -U 'ZOLVAR_*' \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DZOLVAR_HOST_TOOLS="$host_tools" -DZOLVAR_WERROR=ON
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
