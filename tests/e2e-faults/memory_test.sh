#!/usr/bin/env bash
# memory_test.sh -- ten minutes of play with random keys in the real window leave the game's
# resident memory flat: after the first minute it grows by less than 1 MiB. Steady presses, bursts
# of a few hundred and quiet spells, of the keys the game acts on and of others. The game's clock
# runs CLOCK_SPEED times as fast as the real one (the frame clock's ZOLVAR_CLOCK_SPEED), so its
# ten minutes of ticks take two real ones; the keys come at the real rate.
#
#   memory_test.sh ZOLVAR FRAME_CLOCK_SO [GAME_SECONDS [CLOCK_SPEED]]
ZOLVAR=$1
FRAME_CLOCK=$2
readonly GAME_SECONDS=${3:-600} CLOCK_SPEED=${4:-5}
readonly SECONDS_TOTAL=$(((GAME_SECONDS + CLOCK_SPEED - 1) / CLOCK_SPEED))
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=faults_lib.sh
source "$(dirname "$0")/faults_lib.sh"
require_tools Xvfb xdotool

# The first minute of the game's clock is its warm-up; the samples come every two real seconds.
readonly WARMUP_SECONDS=$(((60 + CLOCK_SPEED - 1) / CLOCK_SPEED)) LIMIT_KIB=1024 SAMPLE_SECONDS=2
readonly KEYS=(Left Right Down space Left Right Down Up a shift+Right ctrl+Left Return F3 7)

start_xvfb 1024x768
# The frame clock counts the presses the game reads, to show that the keys got there.
export ZOLVAR_CLOCK_SPEED=$CLOCK_SPEED
start_game_with_frame_clock "$FRAME_CLOCK" "$SCRATCH/stamps"
window=$(wait_for_game_window)
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Plays random keys until the time is up: mostly a press every few tens of ms, now and then a
# burst of hundreds at once or a quiet spell of some seconds.
play() {
  local until_ms=$1 chunk i
  RANDOM=7
  while (($(now_ms) < until_ms)); do
    case $((RANDOM % 20)) in
      0) chunk=200 ;;
      1) sleep $((RANDOM % 5)); continue ;;
      *) chunk=10 ;;
    esac
    local names=()
    for ((i = 0; i < chunk; i++)); do names+=("${KEYS[RANDOM % ${#KEYS[@]}]}"); done
    xdotool key --delay 5 "${names[@]}" 2>/dev/null || return 0
  done
}

started=$(now_ms)
play $((started + SECONDS_TOTAL * 1000)) &
player=$!
baseline=""
largest=0
peak=0
samples=0
while (($(now_ms) < started + SECONDS_TOTAL * 1000)); do
  sleep "$SAMPLE_SECONDS"
  expect_running "after $((($(now_ms) - started) / 1000)) s of random keys"
  rss=$(rss_kib)
  samples=$((samples + 1))
  ((rss > peak)) && peak=$rss
  if (($(now_ms) - started < WARMUP_SECONDS * 1000)); then continue; fi
  [[ -n $baseline ]] || baseline=$rss
  ((rss - baseline > largest)) && largest=$((rss - baseline))
done
wait "$player" || true
final=$(rss_kib)
click_quit
expect_exit 1000 0 "Quit after $SECONDS_TOTAL s of random keys"
read -r keys _ < <(keys_read "$SCRATCH/stamps" 0 9e18)
((keys > 0)) || fail "the game read no key press"
echo "the game read $keys key presses in $SECONDS_TOTAL s"
# The world tick draws a frame every 50 ms of the game's clock while the rider moves: more than
# twice the frames a real-time clock could draw shows that the game's clock did run faster.
frames=$(grep -c '^F ' "$SCRATCH/stamps" || true)
echo "the game drew $frames frames in $SECONDS_TOTAL s at $CLOCK_SPEED times the real clock"
((CLOCK_SPEED == 1 || frames > SECONDS_TOTAL * 20 * 2)) ||
  fail "only $frames frames in $SECONDS_TOTAL s: the game's clock did not run $CLOCK_SPEED times as fast"
echo "resident memory: $baseline KiB after the game's first minute, peak $peak KiB, $final KiB at the end; largest growth after the first minute $largest KiB ($samples samples)"
((largest < LIMIT_KIB)) || fail "resident memory grew by $largest KiB after the game's first minute"
echo "memory_test: passed"
