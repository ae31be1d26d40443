#!/usr/bin/env bash
# key_flood_test.sh -- a flood of 1000 key presses a second for 10 s leaves the world tick on
# time and the game responsive: after the flood the ticks come on their 50 ms grid again at
# once, every press has been read, and a click on Quit still ends the game within a second. A second game is flooded with
# the keys it acts on and ended by SIGTERM in mid-flood, which must end it (death by SIGTERM)
# within a second although the queue is full of presses.
#
#   key_flood_test.sh ZOLVAR FRAME_CLOCK_SO
ZOLVAR=$1
FRAME_CLOCK=$2
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=faults_lib.sh
source "$(dirname "$0")/faults_lib.sh"
require_tools Xvfb xdotool perl

readonly FLOOD_RATE=1000 FLOOD_SECONDS=10
# Keys the game ignores, so that every frame stays a world tick's frame: letters, digits, Up,
# function keys and the like, alone and with Shift, Ctrl or Alt held.
readonly IGNORED_KEYS=(a Up 1 F5 shift+x ctrl+b alt+c Return z Escape Home 9 shift+Up Tab)
# The keys it acts on, with Shift held now and then.
readonly ACTED_KEYS=(Left Right Down space Left shift+Right Down Right ctrl+Left space)
# After the flood the ticks must be back on time: no frame of this stretch later than this.
readonly AFTER_FLOOD_LIMIT_MS=25

start_xvfb 1024x768
frames="$SCRATCH/frames"

# 1. Ignored keys, with the frames timed before, during and after the flood.
start_game_with_frame_clock "$FRAME_CLOCK" "$frames"
window=$(wait_for_game_window)
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The rider settles into straight down within half a second; the next two seconds are quiet.
sleep 0.5
quiet_from=$(mono_us)
sleep 2
flood_from=$(mono_us)
read -r sent presses < <(flood_keys "$FLOOD_RATE" "$FLOOD_SECONDS" "${IGNORED_KEYS[@]}")
flood_to=$(mono_us)
sleep 3
after_to=$(mono_us)
expect_running "after the flood"
quit_sent=$(now_ms)
click_quit
expect_exit 1000 0 "Quit after the flood"
quit_ms=$(($(now_ms) - quit_sent))

rate=$((sent * 1000000 / (flood_to - flood_from)))
((rate >= FLOOD_RATE / 2)) || fail "xdotool sent only $rate presses a second"
read -r quiet_frames quiet_worst quiet_p99 < <(frame_lateness "$frames" "$quiet_from" "$flood_from" "$quiet_from" "$flood_from")
read -r flood_frames flood_worst flood_p99 < <(frame_lateness "$frames" "$quiet_from" "$flood_from" "$flood_from" "$flood_to")
# The first half second after the flood may still drain the last presses.
settled_from=$((flood_to + 500000))
read -r after_frames after_worst after_p99 < <(frame_lateness "$frames" "$quiet_from" "$flood_from" "$settled_from" "$after_to")
read -r keys last_key < <(keys_read "$frames" "$flood_from" "$after_to")
echo "flood: $sent presses in $(((flood_to - flood_from) / 1000)) ms ($rate a second); the game read $keys key presses of $presses (modifiers included), the last $(((last_key - flood_to) / 1000)) ms after the flood ended"
echo "tick lateness before the flood: $quiet_frames frames, worst $quiet_worst ms, 99% within $quiet_p99 ms"
echo "tick lateness during the flood: $flood_frames frames, worst $flood_worst ms, 99% within $flood_p99 ms"
echo "tick lateness after the flood:  $after_frames frames, worst $after_worst ms, 99% within $after_p99 ms"
echo "Quit after the flood ended the game in $quit_ms ms"
((keys == presses)) || fail "the game read $keys of the $presses key presses"
((quiet_frames > 0 && after_frames > 0)) || fail "the game drew no world tick before or after the flood"
awk -v w="$after_worst" -v l="$AFTER_FLOOD_LIMIT_MS" 'BEGIN { exit !(w <= l) }' ||
  fail "a world tick came $after_worst ms late after the flood"

# 2. Keys the game acts on, and SIGTERM in the middle of the flood.
start_game
wait_for_game_window >/dev/null
flood_keys "$FLOOD_RATE" 3 "${ACTED_KEYS[@]}" >/dev/null &
flooder=$!
sleep 1.5
expect_running "during the flood of keys the game acts on"
kill -TERM "$GAME_PID"
term_sent=$(now_ms)
expect_exit 1000 "$(died_of TERM)" "SIGTERM in mid-flood"
echo "SIGTERM in mid-flood ended the game in $(($(now_ms) - term_sent)) ms"
wait "$flooder" || true
echo "key_flood_test: passed"
