#!/usr/bin/env bash
# test.sh -- installs what is missing, builds everything and runs every test.
#
# In three phases, so that nothing waits that need not:
#   1. the tests of build/ that share the machine (all but the labels load, alone and
#      reproducible), and beside them, at a lower priority (nice), the work that only needs
#      cores and doesn't mind sharing them: the Windows build and its tests under Wine, the
#      sanitizer build and its tests, the fuzzing, the release made twice;
#   2. the tests of build/ that keep every core busy themselves (label load), one after
#      another, while the work beside goes on below them;
#   3. once all of that is done, the tests that need the machine to themselves (label alone:
#      the key flood's timing, the system-wide install), one after another.
# The output of the work beside is kept in build/test-logs/ and printed when it ends; the last
# lines say how long each phase took.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
jobs=$(nproc)
logs=build/test-logs
background=()

# However the run ends, no process a test started may outlive it: the work still running
# beside is ended first, then any process left is named and ended, and the run fails.
finish() {
  local status=$? pid
  for pid in "${background[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  tests/harness/leftovers.sh build build-win build-asan || status=1
  exit "$status"
}
trap finish EXIT

# Runs "$@" beside the rest, in a process group of its own (so that finish can end all of it),
# at a lower priority, its output into $logs/NAME.log.
beside() {
  local name=$1
  shift
  set -m
  nice -n 10 "$@" >"$logs/$name.log" 2>&1 &
  set +m
  background+=($!)
  names+=("$name")
}
names=()

# Waits for the work beside, prints each one's output in turn, and fails naming any that failed.
await_beside() {
  local i failed=()
  for i in "${!background[@]}"; do
    if ! wait "${background[i]}"; then failed+=("${names[i]}"); fi
    echo "=== ${names[i]} (build/test-logs/${names[i]}.log)"
    cat "$logs/${names[i]}.log"
  done
  background=()
  if ((${#failed[@]})); then
    echo "test.sh: failed: ${failed[*]}" >&2
    exit 1
  fi
}

# Every setting is given on each configure (scripts/configure.sh), so a folder an earlier run or
# a hand-made configure left with the tests off still builds and runs them all; a run that
# finds no test fails.
started=$SECONDS
timings=()
# Notes how long the phase NAME took since the last note.
took() {
  timings+=("$1: $((SECONDS - started)) s")
  started=$SECONDS
}
scripts/configure.sh test build
cmake --build build -j"$jobs"
took "building build/"
rm -rf "$logs"
mkdir -p "$logs"
ctest_all=(--output-on-failure --no-tests=error -j"$jobs")

# Beside phases 1 and 2. The Windows build (mingw-w64; SDL2 built once per machine,
# scripts/sdl2-mingw.sh) with the host tools of build/, and its tests under Wine in Xvfb (label
# windows), the traces of zolvar-replay.exe against build/'s runner among them. Its live play
# keeps every core busy for a stretch (label load); at the same lower priority as the rest of the
# work beside, that load still weighs on the Wine game as it is meant to, and not on phase 1.
beside windows bash -c "scripts/build-windows.sh build/zolvar-host-tools.cmake build-win >/dev/null &&
  ctest --test-dir build-win ${ctest_all[*]}"
# The same suite in an AddressSanitizer + UndefinedBehaviorSanitizer build, the soak included:
# any report fails the test that made it. The end-to-end tests stay in build/, since under the
# sanitizers the desktop's own libraries (D-Bus, reached through SDL) report leaks of their own;
# the static checks (label lint: format, package, set-up) need no second run.
beside asan bash -c "scripts/configure.sh asan build-asan >/dev/null &&
  cmake --build build-asan -j$jobs >/dev/null &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan ${ctest_all[*]} -LE 'e2e|lint'"
# A minute of fuzzing the replay runner with scenario files (clang-14 and libFuzzer).
beside fuzz tests/fuzz/run-fuzz.sh 60
# The release made twice, in two clones: minutes of building, which is all it needs.
beside reproducible ctest --test-dir build "${ctest_all[@]}" -L reproducible

# Phase 1.
ctest --test-dir build "${ctest_all[@]}" -LE 'load|alone|reproducible'
took "phase 1, the tests that share the machine"
# Phase 2, while the work beside may still run.
ctest --test-dir build "${ctest_all[@]}" -L load
took "phase 2, the tests that load every core"
await_beside
took "the rest of the work beside"
# Phase 3.
ctest --test-dir build "${ctest_all[@]}" -L alone
took "phase 3, the tests that need the machine alone"
echo "test.sh: passed in $SECONDS s on $jobs cores"
printf '  %s\n' "${timings[@]}"
