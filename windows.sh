#!/usr/bin/env bash
# windows.sh -- builds the Windows version here, with Debian's mingw-w64, into build-win/: the
# game zolvar.exe and the zip for players (zolvar-VERSION-win64.zip), zolvar-replay.exe, the unit
# tests and the game's benchmark, all for 64-bit Windows. Prints the path of the zip.
#   ./windows.sh            build
#   ./windows.sh --test     build, then run the Windows tests under Wine (in Xvfb)
# Installs what is missing first (scripts/install-deps.sh windows). SDL2 is built from Debian's
# source package once per machine, into a cache outside this folder (scripts/sdl2-mingw.sh).
# The build-time programs come from a native build in build-win/host (cmake/host_tools.cmake).
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
run_tests=false
[[ "${1:-}" == "--test" ]] && run_tests=true
scripts/install-deps.sh windows
jobs=$(nproc)
werror=OFF
[[ -n "${CI:-}" || "${ZOLVAR_WERROR:-}" == ON ]] && werror=ON

# The host tools, and the native replay runner the Windows one is compared with.
scripts/configure.sh play build-win/host -DZOLVAR_WERROR="$werror" >/dev/null
cmake --build build-win/host -j"$jobs" --target zolvar-host-tools zolvar-replay

sdl2=$(scripts/sdl2-mingw.sh)
cmake -S . -B build-win -U 'ZOLVAR_*' -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DZOLVAR_HOST_TOOLS="$root/build-win/host/zolvar-host-tools.cmake" \
  -DZOLVAR_NATIVE_REPLAY="$root/build-win/host/bin/zolvar-replay" \
  -DSDL2_DIR="$sdl2/lib/cmake/SDL2" \
  -DZOLVAR_SDL2=ON -DZOLVAR_PACKAGING=ON -DZOLVAR_TESTS=ON -DZOLVAR_BENCH=ON \
  -DZOLVAR_WERROR="$werror" >/dev/null
cmake --build build-win -j"$jobs"
(cd build-win && cpack -G ZIP >/dev/null)

if $run_tests; then
  ctest --test-dir build-win --output-on-failure --no-tests=error -j"$jobs"
fi
echo "$root/build-win/zolvar-$(sed -n 's/^project(zolvar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-win64.zip"
