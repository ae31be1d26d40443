#!/usr/bin/env bash
# narrow_screen_test.sh -- the Windows game under Wine on a screen one pixel narrower than its
# window: the message box comes up, the game's window never does, and Return closes the box and
# ends the game with exit code 0.
#
#   narrow_screen_test.sh ZOLVAR.EXE
ZOLVAR=$1
# shellcheck source=wine_lib.sh
source "$(dirname "$0")/wine_lib.sh"
require_tools Xvfb xdotool xwininfo import convert wine wineserver

start_xvfb 1023x768
start_wine_game
# The one window of the game's process that maps larger than a pixel is the box (Wine's
# unmanaged windows carry no name, only their program's class); the game's own never exists.
game_windows() {
  xwininfo -root -children | awk '/"zolvar.exe" "zolvar.exe"/ {split($(NF-1), size, "+"); print $1, size[1]}'
}
deadline=$(($(now_ms) + 15000))
box=""
until [[ -n $box ]]; do
  kill -0 "$GAME_PID" 2>/dev/null ||
    fail "the game ended before its message box came up: $(cat "$SCRATCH/game.err")"
  (($(now_ms) < deadline)) || fail "no message box within 15 s"
  sleep 0.1
  box=$(game_windows | awk '$2 != "1x1" {print $1; exit}')
done
if game_windows | grep -q ' 1024x768$'; then fail "the game's window was made: $(game_windows)"; fi
sleep 0.3
geometry=$(xwininfo -id "$box" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF}
  /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print w "x" h "+" x "+" y}')
screenshot "$geometry" "$SCRATCH/box.png"
colours=$(convert "$SCRATCH/box.png" -format '%k' info:)
((colours > 2)) || fail "the box ($geometry) shows $colours colours: nothing drawn in it"
xdotool key Return
expect_exit 3000 0 "Return on the message box"
echo "windows narrow_screen_test: passed"
