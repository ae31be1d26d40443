#!/usr/bin/env bash
# focus_click_test.sh -- under a real window manager (openbox), one click on Quit ends the game
# with exit code 0 while another window has the focus: the click that focuses the game's window
# is a click for the game too.
#
#   focus_click_test.sh ZOLVAR
ZOLVAR=$1
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool openbox xmessage

# The Quit button's middle in window pixels: 14520, 120 twips on the bar; 615 x 375 twips.
readonly QUIT_X=$(((14520 + 615 / 2) / 15)) QUIT_Y=$(((120 + 375 / 2) / 15))

OTHER_PID=""
WM_PID=""
end_helpers() {
  local pid
  for pid in "$OTHER_PID" "$WM_PID"; do
    [[ -z $pid ]] || kill -TERM "$pid" 2>/dev/null || true
  done
  cleanup
}
trap end_helpers EXIT

# Prints the window that has the focus by the window manager's account, in decimal.
active_window() { xdotool getactivewindow 2>/dev/null || true; }

# Waits up to 5 s for window ID to be the active one.
wait_until_active() {
  local id=$1 what=$2 deadline
  deadline=$(($(now_ms) + 5000))
  until [[ $(active_window) == "$id" ]]; do
    (($(now_ms) < deadline)) || fail "$what never got the focus (active: $(active_window))"
    sleep 0.05
  done
}

start_xvfb 1024x768
# openbox with its own settings and caches in the scratch folder, not the user's.
HOME="$SCRATCH" XDG_CONFIG_HOME="$SCRATCH" XDG_CACHE_HOME="$SCRATCH" openbox --sm-disable \
  >"$SCRATCH/openbox.log" 2>&1 &
WM_PID=$!
deadline=$(($(now_ms) + 10000))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start: $(cat "$SCRATCH/openbox.log")"
  (($(now_ms) < deadline)) || fail "openbox did not take over the screen within 10 s"
  sleep 0.05
done

start_game
game=$(wait_for_game_window)
# Another program's window, away from Quit, takes the focus as a newly opened one does.
xmessage -geometry +200+300 "another window" 2>"$SCRATCH/xmessage.err" &
OTHER_PID=$!
other=$(timeout 10 xdotool search --sync --onlyvisible --class '^xmessage$' | head -n1) ||
  fail "xmessage's window did not come up"
xdotool windowactivate "$other"
wait_until_active "$other" "xmessage's window"
sleep 0.3
[[ $(active_window) != "$game" ]] || fail "the game's window still has the focus"

xdotool mousemove --window "$game" "$QUIT_X" "$QUIT_Y" click 1
expect_exit 1000 0 "one click on Quit in the window without the focus"
echo "focus_click_test: passed"
