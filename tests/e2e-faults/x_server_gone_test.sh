#!/usr/bin/env bash
# x_server_gone_test.sh -- the X server going away under the running game, abruptly (SIGKILL)
# or in order (SIGTERM), ends the game within two seconds: no hang and no crash. Xlib reports
# the lost connection and ends the program with exit code 1, which is what the game gives.
#
#   x_server_gone_test.sh ZOLVAR
ZOLVAR=$1
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
require_tools Xvfb xdotool

for signal in KILL TERM; do
  start_xvfb 1024x768
  start_game
  wait_for_game_window >/dev/null
  sleep 1
  kill -"$signal" "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
  gone=$(now_ms)
  deadline=$((gone + 2000))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    (($(now_ms) < deadline)) || fail "X server killed by SIG$signal: the game still runs 2 s later"
    sleep 0.02
  done
  code=0
  wait "$GAME_PID" || code=$?
  GAME_PID=""
  # 128 + N is death by signal N: a crash, not an end.
  ((code < 128)) || fail "X server killed by SIG$signal: the game died of signal $((code - 128))"
  ((code != 0)) || fail "X server killed by SIG$signal: exit code 0 hides that the game was cut off"
  echo "X server killed by SIG$signal: the game ended after $(($(now_ms) - gone)) ms with exit code $code: $(tr '\n' ' ' <"$SCRATCH/game.err")"
done
echo "x_server_gone_test: passed"
