#!/usr/bin/env bash
# windows.sh -- installs what is missing and builds the Windows version here, with Debian's
# mingw-w64, into build-win/: zolvar.exe and the players' zip, zolvar-replay.exe, the unit tests
# and the game's benchmark, all for 64-bit Windows. Prints the path of the zip.
# Usage: ./windows.sh [--test]
#   --test  also runs the Windows tests under Wine, in Xvfb (ctest --test-dir build-win)
set -euo pipefail
cd "$(dirname "$0")"
run_tests=false
case "${1:-}" in
  "") ;;
  --test) run_tests=true ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac
scripts/install-deps.sh windows
# The host tools, and the native replay runner the Windows tests compare with, come from
# run.sh's native build, which ./run.sh and ./web.sh build too: one of them at a time
# (scripts/lock.sh). build-win/ stays locked through its tests, which test.sh's would disturb.
source scripts/lock.sh
lock_folder build-play
scripts/configure.sh play build-play >/dev/null
cmake --build build-play -j"$(nproc)" --target zolvar-host-tools zolvar-replay >/dev/null
unlock_folder build-play
lock_folder build-win
scripts/build-windows.sh build-play/zolvar-host-tools.cmake build-win >/dev/null
if $run_tests; then
  ctest --test-dir build-win --output-on-failure --no-tests=error -j"$(nproc)"
fi
ls "$PWD"/build-win/zolvar-*-win64.zip
