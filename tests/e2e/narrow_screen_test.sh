#!/usr/bin/env bash
# narrow_screen_test.sh -- on a screen one pixel narrower than the window the game shows its
# message box, never its window, and ends with exit code 0 however the box is closed (or when
# no box can be shown).
#
#   narrow_screen_test.sh ZOLVAR
ZOLVAR=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xwininfo xprop import convert

# SDL's own message box colours: the OK button's face.
readonly BUTTON_FACE="srgb(105,102,99)"

start_xvfb 1023x768

# The game's window must never exist, let alone map. Prints the id of the one mapped top-level
# window (the box), or nothing while there is none yet.
mapped_box() {
  if xdotool search --name '^Zolvar$' >/dev/null 2>&1; then fail "the game window was created"; fi
  local children
  children=$(xwininfo -root -children | grep -E '^ +0x[0-9a-f]+ ' || true)
  if grep -q '1024x768' <<<"$children"; then fail "a 1024x768 window mapped: $children"; fi
  xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | grep -vx "$ROOT_ID" |
    head -n1 || true
}
# xdotool counts the root as depth 0 and names windows in decimal.
ROOT_ID=$(($(xwininfo -root | awk '/Window id:/ {print $4}')))

# Each way of closing the box: click its OK button, or a key that the box takes as OK.
for way in click Return Escape; do
  start_game
  deadline=$(($(now_ms) + 10000))
  box=""
  until [[ -n $box ]]; do
    # SDL draws its box with the X server's core fonts, which come with xfonts-base.
    kill -0 "$GAME_PID" 2>/dev/null ||
      fail "the game ended before its message box came up ($way): $(cat "$SCRATCH/game.err")"
    (($(now_ms) < deadline)) || fail "no message box within 10 s"
    sleep 0.05
    box=$(mapped_box)
  done
  sleep 0.2  # let it draw before the screenshot
  # No title: the name is empty or not set at all.
  title=$(xprop -id "$box" WM_NAME _NET_WM_NAME | sed -n 's/^[^=]* = //p' | tr -d '"\n')
  [[ -z $title ]] || fail "the box has a title: $title"

  read -r x y width height < <(xwininfo -id "$box" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  screenshot "${width}x${height}+${x}+${y}" "$SCRATCH/box.png"
  # Everything but the button's face turned black; what is left spans the button.
  read -r bw bh bx by < <(convert "$SCRATCH/box.png" -fill black +opaque "$BUTTON_FACE" \
    -format '%@\n' info: | tr 'x+' '  ')
  ((bw > 20 && bw < width && bh > 10 && bh < height)) ||
    fail "no OK button found in the box (${bw}x${bh}+${bx}+${by})"
  case $way in
    click) xdotool mousemove $((x + bx + bw / 2)) $((y + by + bh / 2)) click 1 ;;
    *)
      xdotool windowfocus --sync "$box"
      xdotool key "$way"
      ;;
  esac
  expect_exit 1000 0 "closing the box by $way"
  [[ ! -s "$SCRATCH/game.err" ]] || fail "the game wrote to stderr: $(cat "$SCRATCH/game.err")"
  mapped_box >/dev/null
done

# A server without the fonts SDL draws its box with: the game cannot show the box, says the
# message on stderr instead and still ends with exit code 0, at once.
stop_xvfb
start_xvfb 1023x768 -fp built-ins
start_game
expect_exit 1000 0 "no message box possible"
grep -q '^zolvar: Please Set Your Screen Resolution to 1024 by 768 ' "$SCRATCH/game.err" ||
  fail "no message on stderr without a box: $(cat "$SCRATCH/game.err")"
echo "narrow_screen_test: passed"
