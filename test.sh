#!/usr/bin/env bash
# test.sh -- installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
# However the run ends, no process a test started may outlive it: any left is named and ended,
# and the run fails.
trap 'tests/harness/leftovers.sh build build-win build-asan || exit 1' EXIT
jobs=$(nproc)

# Every setting is given on each configure (scripts/configure.sh), so a folder an earlier run or
# a hand-made configure left with the tests off still builds and runs them all; a run that
# finds no test fails.
scripts/configure.sh test build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

# The Windows build (mingw-w64; SDL2 built once per machine, scripts/sdl2-mingw.sh) with the host
# tools of build/, and its tests under Wine in Xvfb (label windows), the traces of zolvar-replay.exe
# against build/'s runner among them: 80 s in a new folder once SDL2 is built, 2.5 min before.
scripts/build-windows.sh build/zolvar-host-tools.cmake build-win >/dev/null
ctest --test-dir build-win --output-on-failure --no-tests=error -j"$jobs"

# The same suite in an AddressSanitizer + UndefinedBehaviorSanitizer build, the soak included:
# any report fails the test that made it. The end-to-end tests stay in the first stage, since
# under the sanitizers the desktop's own libraries (D-Bus, reached through SDL) report leaks of
# their own; the static checks (label lint: format, package, set-up) need no second run.
scripts/configure.sh asan build-asan
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -LE 'e2e|lint'

# A minute of fuzzing the replay runner with scenario files (clang-14 and libFuzzer).
tests/fuzz/run-fuzz.sh 60
