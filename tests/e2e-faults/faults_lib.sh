# shellcheck shell=bash
# faults_lib.sh -- steps the fault tests share on top of the end-to-end helpers of tests/e2e:
# the Quit button's place, a steady key flood through xdotool, the frame clock and its reading,
# and the game's resident memory.
#
# Sourced after tests/e2e/lib.sh, which gives each script its own Xvfb and scratch folder.

# The Quit button's middle in window pixels: 14520, 120 twips on the bar at 0, 0; 615 x 375.
readonly QUIT_X=$(((14520 + 615 / 2) / 15)) QUIT_Y=$(((120 + 375 / 2) / 15))

click_quit() { xdotool mousemove "$QUIT_X" "$QUIT_Y" click 1; }

# CLOCK_MONOTONIC in microseconds, the clock the frame clock stamps with.
mono_us() { perl -MTime::HiRes=clock_gettime,CLOCK_MONOTONIC -e 'printf "%d\n", clock_gettime(CLOCK_MONOTONIC) * 1e6'; }

# Starts the game with the frame clock preloaded: every frame it shows is stamped in FILE.
start_game_with_frame_clock() {
  local shim=$1 log=$2
  LD_PRELOAD=$shim ZOLVAR_FRAME_LOG=$log "$ZOLVAR" 2>"$SCRATCH/game.err" &
  GAME_PID=$!
}

# Presses keys through xdotool at about RATE a second for SECONDS, in steps of 50 ms, taking
# the key names in turn from the rest of the arguments. Prints how many presses were sent and
# how many key presses the game is to read, which counts each Shift, Ctrl or Alt held as one.
flood_keys() {
  local rate=$1 seconds=$2
  shift 2
  local names=("$@") chunk=() per_step=$((rate / 20)) step steps=$((seconds * 20)) sent=0 read_presses=0
  local started next now
  local modifiers=0 name plusses
  for ((step = 0; step < per_step; step++)); do
    name=${names[step % ${#names[@]}]}
    chunk+=("$name")
    plusses=${name//[^+]/}
    modifiers=$((modifiers + ${#plusses}))
  done
  started=$(now_ms)
  for ((step = 0; step < steps; step++)); do
    xdotool key --delay 0 "${chunk[@]}" 2>/dev/null || break
    sent=$((sent + per_step))
    read_presses=$((read_presses + per_step + modifiers))
    next=$((started + (step + 1) * 50))
    now=$(now_ms)
    if ((next > now)); then sleep "0.$(printf '%03d' $((next - now)))"; fi
  done
  echo "$sent $read_presses"
}

# Reads the frame stamps ("F us" lines) of LOG and prints, for frames stamped in [FROM_US, TO_US), how many
# there were and how late the worst and the 99th-percentile one came, in ms, against the 50 ms
# grid of the world tick. The grid is found from the frames in [BASE_FROM_US, BASE_TO_US), a
# quiet stretch: the earliest of them counts as on time. Every world tick that moves the course
# draws one frame; a tick more than 50 ms late would drop its successors, which shows here as a
# lateness that wraps round, so the figures are trusted only well below 50.
frame_lateness() {
  local log=$1 base_from=$2 base_to=$3 from=$4 to=$5
  awk -v bf="$base_from" -v bt="$base_to" -v f="$from" -v t="$to" '
    function wrap(x) { return ((x % 50000) + 50000) % 50000 }
    $1 == "F" { stamps[++frames] = $2 }
    END {
      ref = -1; earliest = 25000
      for (i = 1; i <= frames; i++) {
        if (stamps[i] < bf || stamps[i] >= bt) continue
        if (ref < 0) ref = wrap(stamps[i])
        d = wrap(wrap(stamps[i]) - ref + 25000) - 25000
        if (d < earliest) earliest = d
      }
      if (ref < 0) { print "0 0 0"; exit }
      origin = ref + earliest; n = 0
      for (i = 1; i <= frames; i++) {
        if (stamps[i] < f || stamps[i] >= t) continue
        late = wrap(stamps[i] - origin)
        if (late > 45000) late -= 50000   # a shade early
        lates[++n] = late
      }
      # Sort for the percentile (insertion sort: a few hundred frames).
      for (i = 2; i <= n; i++) { v = lates[i]; j = i - 1; while (j > 0 && lates[j] > v) { lates[j + 1] = lates[j]; j-- }; lates[j + 1] = v }
      p99 = n ? lates[int((n - 1) * 0.99) + 1] : 0
      worst = n ? lates[n] : 0
      printf "%d %.1f %.1f\n", n, worst / 1000, p99 / 1000
    }' "$log"
}

# Prints how many key presses the game read in [FROM_US, TO_US) by the stamps of LOG, and when
# it read the last of them (0 if none).
keys_read() {
  awk -v f="$2" -v t="$3" '$1 == "K" && $2 >= f && $2 < t { n++; last = $2 } END { printf "%d %.0f\n", n, last }' "$1"
}

# The game's resident memory in KiB.
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$GAME_PID/status"; }
