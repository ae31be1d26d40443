#!/usr/bin/env bash
# build-windows.sh HOST_TOOLS WIN_BUILD_DIR [CMAKE_ARGUMENT...] -- builds the Windows version with Debian's mingw-w64,
# running the host tools of a native build (its zolvar-host-tools.cmake, cmake/host_tools.cmake):
# zolvar.exe, zolvar-replay.exe, the unit tests and the game's benchmark in WIN_BUILD_DIR/bin,
# and the players' zip WIN_BUILD_DIR/zolvar-VERSION-win64.zip. ./windows.sh and test.sh call it.
# SDL2 comes from scripts/sdl2-mingw.sh (built once per machine, kept outside the clone). The
# Windows tests (ctest in WIN_BUILD_DIR) compare zolvar-replay.exe with the native build's
# bin/zolvar-replay, beside its host tools. CMAKE_ARGUMENTs come last and override (release.sh
# leaves out the tests and benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 2 ]] || { echo "usage: $0 HOST_TOOLS WIN_BUILD_DIR [CMAKE_ARGUMENT...]" >&2; exit 2; }
source "$root/scripts/lock.sh"
host_tools=$(realpath "$1")
build=$2
shift 2
sdl2=$("$root/scripts/sdl2-mingw.sh")
# test.sh and ./windows.sh both build into build-win/: one at a time.
lock_folder "$build"
# Every ZOLVAR_ setting is dropped first, so each takes the value given here.
cmake -S "$root" -B "$build" -U 'ZOLVAR_*' -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DZOLVAR_HOST_TOOLS="$host_tools" -DZOLVAR_NATIVE_REPLAY="$(dirname "$host_tools")/bin/zolvar-replay" \
  -DSDL2_DIR="$sdl2/lib/cmake/SDL2" \
  -DZOLVAR_SDL2=ON -DZOLVAR_PACKAGING=ON -DZOLVAR_TESTS=ON -DZOLVAR_BENCH=ON -DZOLVAR_WERROR=ON "$@"
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
(cd "$build" && cpack -G ZIP)
