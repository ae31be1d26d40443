#!/usr/bin/env bash
# live_trace_wayland_test.sh -- the minute of live play of live_trace_test.sh on the native
# Wayland backend, under weston nested in an Xvfb with a German keymap: the replay of its
# recording must print the live trace byte for byte, with the stalls dropped, not made up; and
# the keys held in it repeat as the game itself repeats them on Wayland, after the delay and at
# the rate weston's keyboard settings give.
#
#   live_trace_wayland_test.sh ZOLVAR_LIVE_TRACE ZOLVAR_REPLAY
LIVE_TRACE=$1
REPLAY=$2
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source-path=SCRIPTDIR source=../e2e/compositor_lib.sh
source "$(dirname "$0")/../e2e/compositor_lib.sh"
require_tools Xvfb xdotool convert
require_compositor weston

# shellcheck source-path=SCRIPTDIR source=live_lib.sh
source "$(dirname "$0")/live_lib.sh"
trap 'live_cleanup; stop_compositor; cleanup' EXIT

# Not weston's own 40 per second after 400 ms, so that the game's repeats show whose they are.
readonly REPEAT_RATE=20 REPEAT_DELAY_MS=300
start_compositor weston 1280x800 "[keyboard]
keymap_layout=de
repeat-rate=$REPEAT_RATE
repeat-delay=$REPEAT_DELAY_MS"

# No X server: the game plays on the compositor's own protocol. xdotool types on the outer Xvfb,
# whose keyboard the compositor passes on as its seat's.
env -u DISPLAY "$LIVE_TRACE" --trace "$SCRATCH/live.trace" --record "$SCRATCH/recording.txt" \
  2>"$SCRATCH/game.err" &
GAME_PID=$!
read -r left top < <(wait_for_native_window)
# The pointer over the window, as a player's would be; the compositor gave it the focus.
xdotool mousemove $((left + 500)) $((top + 400))

play_a_live_minute 0.17 "$left" "$top"
expect_exit 10000 0 "Quit"
[[ ! -s "$SCRATCH/game.err" ]] || fail "the game wrote to stderr: $(cat "$SCRATCH/game.err")"

expect_live_replay "$REPLAY" 2 120 live_trace_wayland_test

# The first held key (Left for 1.5 s on an idle machine) is the first run of ten or more presses
# of one key in the recording: the taps press no key more than twice in a row. Its first repeat
# comes the delay after the press, and the others at the rate, each due a whole interval after
# the last one's due time; every core was idle then, so a repeat is at most a few milliseconds late.
# Times in microseconds.
mapfile -t held < <(
  awk '$3 == "key" && $4 == code { times[++n] = $2; next }
       $3 == "key" { if (n >= 10) exit; code = $4; n = 1; times[1] = $2 }
       END { if (n >= 10) for (i = 1; i <= n; i++) printf "%d\n", times[i] * 1000 }' \
    "$SCRATCH/recording.txt")
presses=${#held[@]}
((presses >= 10)) || keep_and_fail "no held key repeated: no run of ten presses of one key"
delay_us=$((held[1] - held[0]))
median_us=$(for ((i = 2; i < presses; i++)); do echo $((held[i] - held[i - 1])); done | sort -n |
  sed -n "$(((presses - 1) / 2))p")
interval_us=$((1000000 / REPEAT_RATE))
((delay_us >= REPEAT_DELAY_MS * 1000 && delay_us < (REPEAT_DELAY_MS + 30) * 1000)) ||
  keep_and_fail "the first repeat came $delay_us us after the press, not $REPEAT_DELAY_MS ms"
((median_us > interval_us - 1000 && median_us < interval_us + 5000)) ||
  keep_and_fail "the repeats came every $median_us us, not every $interval_us us"
echo "live_trace_wayland_test: a held key repeated $((presses - 1)) times," \
  "the first after $delay_us us, then every $median_us us (median)"
