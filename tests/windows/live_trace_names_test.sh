#!/usr/bin/env bash
# live_trace_names_test.sh -- zolvar-live-trace.exe under Wine takes its outputs' names as the
# native recorder does: names outside the ANSI code page are written as named and replay through
# the native runner byte for byte, and outputs it cannot use are refused with the file and the
# reason before either is touched, the other output, which existed, kept as it was.
#
#   live_trace_names_test.sh ZOLVAR_LIVE_TRACE.EXE NATIVE_ZOLVAR_REPLAY
ZOLVAR=$1
NATIVE=$2
# shellcheck source-path=SCRIPTDIR source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
# shellcheck source-path=SCRIPTDIR source=../live/live_lib.sh
source "$(dirname "$0")/../live/live_lib.sh"
trap 'live_cleanup; wine_cleanup' EXIT
require_tools Xvfb xdotool wine wineserver cmp
require_native_replay "$NATIVE"

start_xvfb 1024x768
work="$SCRATCH/names"

# What the case is | --trace | --record (both relative to $work) | the exit code | what the one
# line on stderr says (nothing for a run that plays and ends with Quit).
cases=(
  "names outside the ANSI code page|live☃.trace|snow☃.rec|0|"
  "in a folder whose name is outside it|ünï ☃/live.trace|ünï ☃/snow☃.rec|0|"
  "both outputs there already|kept ☃.trace|kept ☃.txt|0|"
  "the recording in a missing folder|kept ☃.trace|missing ☃/snow☃.rec|2|cannot write missing ☃/snow☃.rec: No such file or directory"
  "the trace in a missing folder|missing ☃/live.trace|kept ☃.txt|2|cannot write missing ☃/live.trace: No such file or directory"
  "a folder as the recording|kept ☃.trace|ünï ☃|2|cannot write ünï ☃: Is a directory"
  "one file by two names|kept ☃.trace|ünï ☃/../kept ☃.trace|2|the trace kept ☃.trace and the recording ünï ☃/../kept ☃.trace are the same file"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r what trace record code says <<<"$entry"
  rm -rf "$work"
  mkdir -p "$work/ünï ☃"
  echo "kept trace" >"$work/kept ☃.trace"
  echo "kept recording" >"$work/kept ☃.txt"
  (cd "$work" && exec wine "$ZOLVAR" --trace "$trace" --record "$record") 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  if [[ $code != 0 ]]; then
    expect_exit 10000 "$code" "$what"
    [[ $(cat "$SCRATCH/game.err") == "zolvar-live-trace: $says" ]] ||
      fail "$what: stderr says '$(cat -A "$SCRATCH/game.err")'"
    [[ $(cat "$work/kept ☃.trace") == "kept trace" && $(cat "$work/kept ☃.txt") == "kept recording" ]] ||
      fail "$what: an output that existed changed"
    echo "$what: refused"
    continue
  fi
  wait_for_game_window >/dev/null
  xdotool mousemove 500 400
  taps 12 100
  # Quit: 14520, 120 twips on the bar.
  xdotool mousemove $((14520 / 15 + 20)) $((120 / 15 + 12)) click 1
  expect_exit 10000 0 "$what"
  [[ ! -s "$SCRATCH/game.err" ]] || fail "$what: the recorder wrote to stderr: $(cat "$SCRATCH/game.err")"
  [[ -s "$work/$trace" && -s "$work/$record" ]] || fail "$what: no files named $trace and $record"
  cp "$work/$trace" "$SCRATCH/live.trace"
  cp "$work/$record" "$SCRATCH/recording.txt"
  "$NATIVE" "$SCRATCH/recording.txt" >"$SCRATCH/replay.trace" 2>"$SCRATCH/replay.err" ||
    keep_and_fail "$what: the replay runner refused the recording: $(cat "$SCRATCH/replay.err")"
  cmp -s "$SCRATCH/live.trace" "$SCRATCH/replay.trace" ||
    keep_and_fail "$what: the replay of the recording does not print the live trace"
  echo "$what: $(grep -c '"event":"KeyDown"' "$SCRATCH/live.trace") keys, replayed byte for byte"
done
echo "windows live_trace_names_test: passed"
