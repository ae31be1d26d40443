#!/usr/bin/env bash
# configure.sh -- configures a build folder for one kind of build; run.sh and test.sh call it.
# Usage: scripts/configure.sh KIND BUILD_DIR [CMAKE_ARGUMENT...]
#   play  the game only, warnings allowed (./run.sh)
#   test  the game, every test and the benchmarks, warnings as errors (./test.sh)
#   asan  as test, less the benchmarks, under AddressSanitizer + UndefinedBehaviorSanitizer
# Whatever an earlier configure left in BUILD_DIR's cache, the result is the same: every
# ZOLVAR_ setting is first dropped from the cache, so each takes its default unless set here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ $# -ge 2 ]] || { echo "usage: $0 play|test|asan BUILD_DIR [CMAKE_ARGUMENT...]" >&2; exit 2; }
kind=$1
build=$2
shift 2

# Each a native build with the window (SDL2, and native Wayland) and the package rules.
options=(-DZOLVAR_SDL2=ON -DZOLVAR_WAYLAND=ON -DZOLVAR_PACKAGING=ON)
case "$kind" in
  play) options+=(-DZOLVAR_TESTS=OFF -DZOLVAR_BENCH=OFF -DZOLVAR_WERROR=OFF -DZOLVAR_SANITIZE=OFF) ;;
  test) options+=(-DZOLVAR_TESTS=ON -DZOLVAR_BENCH=ON -DZOLVAR_WERROR=ON -DZOLVAR_SANITIZE=OFF) ;;
  asan) options+=(-DZOLVAR_TESTS=ON -DZOLVAR_BENCH=OFF -DZOLVAR_WERROR=ON -DZOLVAR_SANITIZE=ON) ;;
  *) echo "$0: unknown kind '$kind' (play, test or asan)" >&2; exit 2 ;;
esac
maintainer() {
  sed -n 's/^ZOLVAR_DEB_MAINTAINER:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || :
}
earlier_maintainer=$(maintainer)
# cmake applies -U and -D in the order given: the drop comes first.
cmake -S "$root" -B "$build" -U 'ZOLVAR_*' -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" "$@"
# A maintainer given as -DZOLVAR_DEB_MAINTAINER lasts one configure: say so when it goes.
if [[ -n "$earlier_maintainer" && "$(maintainer)" != "$earlier_maintainer" ]]; then
  echo "$0: the Debian package's maintainer is now $(maintainer), no longer $earlier_maintainer;" \
    "DEBFULLNAME and DEBEMAIL name one that stays (docs/packaging.md)" >&2
fi
