#!/usr/bin/env bash
# live_trace_test.sh -- a minute of live play of the Windows game under Wine, recorded by
# zolvar-live-trace.exe (the game's own main and SDL2 backend, with its own event wait on the
# 1 ms system timer), must replay through the native replay runner to the very same trace, byte
# for byte: taps, bursts, held keys with auto-repeat and pauses, every core busy for a stretch,
# the Wine process stopped for 300 ms twice (SIGSTOP, then SIGCONT), then Quit. The ticks the
# stalls overran must be dropped, not made up. On a failure the traces and the recording are
# kept and the first differing pair of lines is printed.
#
#   live_trace_test.sh ZOLVAR_LIVE_TRACE.EXE NATIVE_ZOLVAR_REPLAY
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
# Relative names: Wine finds them in the current folder, on its drive Z:.
cd "$SCRATCH" || exit 1
# Wine's loader becomes the Windows process: stopping it stops the game and all its threads.
wine "$ZOLVAR" --trace live.trace --record recording.txt 2>"$SCRATCH/game.err" &
# shellcheck disable=SC2034 # stalled and awaited by the libraries
GAME_PID=$!
wait_for_game_window >/dev/null
xdotool mousemove 500 400

play_a_live_minute 0.3
expect_exit 10000 0 "Quit"
[[ ! -s "$SCRATCH/game.err" ]] || fail "the game wrote to stderr: $(cat "$SCRATCH/game.err")"

expect_live_replay "$NATIVE" 2 250 "windows live_trace_test"
