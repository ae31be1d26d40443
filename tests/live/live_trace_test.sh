#!/usr/bin/env bash
# live_trace_test.sh -- a minute of live play in the real window, recorded by zolvar-live-trace,
# must replay through the replay runner to the very same trace, byte for byte: taps, bursts,
# held keys with auto-repeat and pauses, every core busy for a stretch, the game stopped for
# 170 ms twice, then Quit. The world ticks the stalls overran must be dropped, not made up. On
# a failure the traces and the recording are kept and the first differing pair of lines is
# printed.
#
#   live_trace_test.sh ZOLVAR_LIVE_TRACE ZOLVAR_REPLAY
LIVE_TRACE=$1
REPLAY=$2
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
require_tools Xvfb xdotool

# shellcheck source-path=SCRIPTDIR source=live_lib.sh
source "$(dirname "$0")/live_lib.sh"
trap 'live_cleanup; cleanup' EXIT

start_xvfb 1024x768

"$LIVE_TRACE" --trace "$SCRATCH/live.trace" --record "$SCRATCH/recording.txt" \
  2>"$SCRATCH/game.err" &
GAME_PID=$!
wait_for_game_window >/dev/null
# With no window manager the keyboard follows the pointer.
xdotool mousemove 500 400

play_a_live_minute 0.17
expect_exit 10000 0 "Quit"
[[ ! -s "$SCRATCH/game.err" ]] || fail "the game wrote to stderr: $(cat "$SCRATCH/game.err")"

# Both stalls overran world ticks: the recording must have stated drops for the replay.
expect_live_replay "$REPLAY" 2 120 live_trace_test
