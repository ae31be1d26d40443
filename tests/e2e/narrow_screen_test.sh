#!/usr/bin/env bash
# narrow_screen_test.sh -- on a screen one pixel narrower than the window the game shows its
# message box, never its window, and ends with exit code 0 however the box is closed: SDL's own
# box, and the game's own box where SDL cannot draw one (an X server without core fonts). Never
# zenity's, whether zenity is installed or not.
#
#   narrow_screen_test.sh ZOLVAR
ZOLVAR=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool xwininfo xprop import convert

# A colour that spans the OK button and nothing else of the box: the face of SDL's button, the
# inner shadow under and right of the game's own (its dark frame runs round the whole box).
readonly SDL_BUTTON_FACE="srgb(105,102,99)"
readonly OWN_BUTTON_SHADOW="srgb(128,128,128)"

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

# Opens the box three times and closes it each way: a click on its OK button, found by the
# colour BUTTON_COLOUR, and each key that the box takes as OK.
close_box_every_way() {
  local button_colour=$1 way box title x y width height bw bh bx by
  # xdotool counts the root as depth 0 and names windows in decimal.
  ROOT_ID=$(($(xwininfo -root | awk '/Window id:/ {print $4}')))
  for way in click Return Escape; do
    start_game
    box=$(wait_for_found mapped_box "its message box ($way)")
    sleep 0.2  # let it draw before the screenshot
    # No title: the name is empty or not set at all.
    title=$(xprop -id "$box" WM_NAME _NET_WM_NAME | sed -n 's/^[^=]* = //p' | tr -d '"\n')
    [[ -z $title ]] || fail "the box has a title: $title"

    read -r x y width height < <(xwininfo -id "$box" |
      awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    screenshot "${width}x${height}+${x}+${y}" "$SCRATCH/box.png"
    # Everything but the button's colour turned black; what is left spans the button.
    read -r bw bh bx by < <(convert "$SCRATCH/box.png" -fill black +opaque "$button_colour" \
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
}

# SDL draws its box with the X server's core fonts, which come with xfonts-base.
start_xvfb 1023x768
close_box_every_way "$SDL_BUTTON_FACE"

# A server without the core fonts SDL draws its box with: the game's own box, whose text comes
# from the game's fonts. With zenity installed SDL would run it instead (titled '""').
stop_xvfb
start_xvfb 1023x768 -fp built-ins
close_box_every_way "$OWN_BUTTON_SHADOW"
echo "narrow_screen_test: passed (zenity $(command -v zenity >/dev/null && echo installed || echo absent))"
