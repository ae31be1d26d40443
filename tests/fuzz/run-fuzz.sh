#!/usr/bin/env bash
# run-fuzz.sh -- builds the scenario fuzz target with clang-14 (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and fuzzes the replay runner for SECONDS (default 60).
#
#   tests/fuzz/run-fuzz.sh [SECONDS]
#
# New inputs go to a scratch folder, not into the kept corpus; a crash, hang or sanitizer
# report leaves its input in BUILD/fuzz-artifacts/ and fails the script. Set ZOLVAR_FUZZ_BUILD
# for another build folder (default: build-fuzz at the top of the tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build=${ZOLVAR_FUZZ_BUILD:-$root/build-fuzz}

# Every library is built with the sanitizers and with libFuzzer's coverage hooks, so the fuzzer
# sees the paths it opens in the parser, the runner and the game alike. Warnings are left to the
# main build: a clang-only warning elsewhere must not stop the fuzzing. The other options are the
# sanitizer build's (scripts/configure.sh sets every one).
CC=clang-14 CXX=clang++-14 "$root/scripts/configure.sh" asan "$build" -DZOLVAR_WERROR=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j"$(nproc)" --target zolvar-fuzz-scenario

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/fuzz-artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A single input may take at most 10 s; each runs a capped minute of virtual time in milliseconds.
"$build/bin/zolvar-fuzz-scenario" "$scratch" "$root/tests/fuzz/corpus" \
  -dict="$root/tests/fuzz/scenario.dict" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" 2>"$scratch.log" || {
  tail -n 60 "$scratch.log" >&2
  echo "run-fuzz: FAILED; the input is in $build/fuzz-artifacts/" >&2
  rm -f "$scratch.log"
  exit 1
}
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch.log")
rm -f "$scratch.log"
echo "run-fuzz: ${executions:-?} executions in ${seconds} s, no crash, hang or sanitizer report"
