#!/usr/bin/env bash
# swatch_test.sh -- in the real window, the Next Gate swatch turns from red to blue once the
# first red gate has been judged. Left alone, the rider settles into straight down and the red
# gate reaches the skier about 2.35 s after start (it rises 7320 twips at 200 a tick from 0.5 s).
#
#   swatch_test.sh ZOLVAR
ZOLVAR=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool import convert

# The swatch's middle in window pixels: 6120 + 187 twips, 120 + 187 twips on the bar at 0, 0.
readonly SWATCH_X=$(((6120 + 187) / 15)) SWATCH_Y=$(((120 + 187) / 15))

swatch_colour() {
  screenshot "1x1+${SWATCH_X}+${SWATCH_Y}" "$SCRATCH/swatch.png"
  convert "$SCRATCH/swatch.png" -format '%[hex:p{0,0}]' info: | cut -c1-6
}

start_xvfb 1024x768
start_game
wait_for_game_window >/dev/null
started=$(now_ms)

colour=$(swatch_colour)
[[ "$colour" == FF0000 ]] || fail "the swatch is #$colour at start, expected red"

# Well before the first gate the swatch is still red; well after it, blue.
sleep 1
colour=$(swatch_colour)
elapsed=$(($(now_ms) - started))
if ((elapsed < 1800)); then
  [[ "$colour" == FF0000 ]] || fail "the swatch is #$colour after ${elapsed} ms, expected red"
fi

deadline=$((started + 6000))
until [[ "$(swatch_colour)" == 0000FF ]]; do
  (($(now_ms) < deadline)) || fail "the swatch did not turn blue within 6 s of start"
  sleep 0.1
done
elapsed=$(($(now_ms) - started))
((elapsed >= 1500)) || fail "the swatch turned blue after only ${elapsed} ms"
echo "swatch turned blue after about ${elapsed} ms"
kill -TERM "$GAME_PID"
expect_exit 1000 "$(died_of TERM)" "SIGTERM"
