#!/usr/bin/env bash
# replay_names_test.sh -- zolvar-replay.exe under Wine takes and shows file names as the native
# runner does: names outside the ANSI code page, a folder for a scenario or a frame, missing
# files, names that end in / or pass through a file. For each case of the table both runners get the same arguments in the same folder and
# must give the same exit code, the same stderr bytes (UTF-8 names, LF line ends, the same
# reasons), the same trace and the same PNG. A second table does the same for a trace that cannot
# be written: a full disk, a reader that has gone.
#
#   replay_names_test.sh ZOLVAR_REPLAY.EXE NATIVE_ZOLVAR_REPLAY
REPLAY=$1
NATIVE=$2
ZOLVAR=$REPLAY
# shellcheck source-path=SCRIPTDIR source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
require_tools wine wineserver cmp
require_native_replay "$NATIVE"

work="$SCRATCH/names"
mkdir -p "$work/ünï ☃"
printf 'seed 7\nat 300 key 37\nuntil 1200\n' >"$work/snow☃.txt"
cp "$work/snow☃.txt" "$work/ünï ☃/snow☃.txt"
cp "$work/snow☃.txt" "$work/café.txt"
printf 'screen 1024\nat soon key 37\nuntil 100\n' >"$work/bad ☃.txt"

# What the case is | the arguments, one per field. Every name is relative to $work.
cases=(
  "a name outside the ANSI code page|snow☃.txt"
  "inside a folder whose name is outside it|ünï ☃/snow☃.txt"
  "a name inside the ANSI code page, echoed in UTF-8|café.txt|--png|ünï ☃"
  "a folder as the scenario|ünï ☃"
  "a missing file|missing ☃.txt"
  "a malformed line, its file named|bad ☃.txt"
  "a frame into a folder whose name is outside it|snow☃.txt|--png|ünï ☃/frame☃.png"
  "a frame onto a folder|snow☃.txt|--png|ünï ☃"
  "a frame into a missing folder|snow☃.txt|--png|missing ☃/frame.png"
  "a file named as a folder|snow☃.txt/"
  "a missing name ending in /|missing ☃.txt/"
  "a folder named with / after it|ünï ☃//"
  "a file on the way to the scenario|snow☃.txt/snow☃.txt"
  "a file on the way, and / after it|snow☃.txt/ünï ☃/"
  "a frame named as a folder|snow☃.txt|--png|frame☃.png/"
  "a frame onto a file named as a folder|snow☃.txt|--png|café.txt/"
  "a frame with a file on the way|snow☃.txt|--png|café.txt/frame.png"
  "a frame into a missing folder named as a folder|snow☃.txt|--png|missing ☃/frame/"
)

# Runs one runner on the arguments in $work; leaves OUT.out, OUT.err and OUT.png (the frame,
# if it wrote one, moved out of the way of the other runner).
run_case() {
  local out=$1 code=0
  shift
  (cd "$work" && "$@" >"$out.out" 2>"$out.err") || code=$?
  echo "$code" >"$out.code"
  if [[ $png == *.png && -f "$work/$png" ]]; then mv "$work/$png" "$out.png"; fi
}

checked=0
for entry in "${cases[@]}"; do
  IFS='|' read -ra fields <<<"$entry"
  what=${fields[0]}
  args=("${fields[@]:1}")
  png=""
  for ((i = 0; i + 1 < ${#args[@]}; i++)); do [[ ${args[i]} == --png ]] && png=${args[i + 1]}; done
  native="$SCRATCH/native.$checked" windows="$SCRATCH/windows.$checked"
  run_case "$native" "$NATIVE" "${args[@]}"
  run_case "$windows" env -u DISPLAY wine "$REPLAY" "${args[@]}"
  [[ $(cat "$windows.code") == "$(cat "$native.code")" ]] ||
    fail "$what: exit code $(cat "$windows.code") on Windows, $(cat "$native.code") natively: $(cat "$windows.err")"
  cmp -s "$native.err" "$windows.err" ||
    fail "$what: the Windows runner says '$(cat -A "$windows.err")', the native one '$(cat -A "$native.err")'"
  cmp -s "$native.out" "$windows.out" || fail "$what: the Windows trace differs"
  if [[ -f "$native.png" || -f "$windows.png" ]]; then
    cmp -s "$native.png" "$windows.png" || fail "$what: the frames differ (or only one was saved)"
  fi
  checked=$((checked + 1))
done
# Where the trace goes | how: the trace of 20 s (some 600 KB) fills any pipe's buffer.
printf 'seed 7\nuntil 20000\n' >"$work/long ☃.txt"
outputs=(
  "a full disk|>/dev/full"
  "a reader that has gone|| true"
)
for entry in "${outputs[@]}"; do
  IFS='|' read -r what how <<<"$entry"
  for runner in native windows; do
    command=("$NATIVE")
    [[ $runner == windows ]] && command=(env -u DISPLAY wine "$REPLAY")
    code=0
    if [[ $how == ">/dev/full" ]]; then
      (cd "$work" && "${command[@]}" "long ☃.txt" >/dev/full 2>"$SCRATCH/$runner.err") || code=$?
    else
      (cd "$work" && "${command[@]}" "long ☃.txt" 2>"$SCRATCH/$runner.err" | true; exit "${PIPESTATUS[0]}") ||
        code=$?
    fi
    echo "$code" >"$SCRATCH/$runner.code"
  done
  [[ $(cat "$SCRATCH/windows.code") == "$(cat "$SCRATCH/native.code")" ]] ||
    fail "$what: exit code $(cat "$SCRATCH/windows.code") on Windows, $(cat "$SCRATCH/native.code") natively"
  cmp -s "$SCRATCH/native.err" "$SCRATCH/windows.err" ||
    fail "$what: the Windows runner says '$(cat -A "$SCRATCH/windows.err")', the native one '$(cat -A "$SCRATCH/native.err")'"
  [[ -s "$SCRATCH/native.err" ]] || fail "$what: the native runner said nothing"
  checked=$((checked + 1))
done

# The table itself must not go stale: the cases that play printed a trace, the rest said why.
[[ -s "$SCRATCH/native.0.out" && -s "$SCRATCH/native.3.err" ]] || fail "the native runner did not play or refuse as the table expects"
echo "windows replay_names_test: $checked cases, the same exit code, messages, traces and frames"
