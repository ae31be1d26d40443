# live_lib.sh -- what the live-replay tests share on top of tests/e2e/lib.sh: typing through
# xdotool, every core busy for a stretch, and the check that the replay of a live recording
# prints the live trace byte for byte, with the stalls dropped, not made up.
#
# shellcheck shell=bash disable=SC2034 # variables shared between this file and the scripts
#
# Sourced by tests/live/live_trace_test.sh and tests/windows/live_trace_test.sh after lib.sh (or
# wine_lib.sh). The script sets GAME_PID to the process to stall and keeps its files in $SCRATCH:
# live.trace, recording.txt and, once replayed, replay.trace. It calls live_cleanup from its
# EXIT trap before its own cleanup.

LOAD_PIDS=()
stop_load() {
  local pid
  for pid in "${LOAD_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${LOAD_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  LOAD_PIDS=()
}
# A typist killed between press and release would leave a key held on the server.
release_keys() { xdotool keyup Left keyup Right keyup Down 2>/dev/null || true; }
# A stalled game that the script leaves behind must still take the cleanup's signals.
live_cleanup() {
  stop_load
  release_keys
  if [[ -n "$GAME_PID" ]]; then kill -CONT "$GAME_PID" 2>/dev/null || true; fi
}

# Every core busy for SECONDS: stress-ng's CPU workers, or plain busy loops without it.
start_load() {
  local seconds=$1 cores i
  cores=$(nproc)
  if command -v stress-ng >/dev/null; then
    stress-ng --cpu "$cores" --timeout "${seconds}s" --quiet >/dev/null 2>&1 &
    LOAD_PIDS+=($!)
  else
    for ((i = 0; i < cores; i++)); do
      timeout "$seconds" bash -c 'while :; do :; done' &
      LOAD_PIDS+=($!)
    done
  fi
}

# The game stopped outright for SECONDS (default 0.17), as a machine that stalls would stop it.
stall() {
  kill -STOP "$GAME_PID"
  sleep "${1:-0.17}"
  kill -CONT "$GAME_PID"
}

# COUNT presses cycling through the steering keys, DELAY_MS apart.
taps() {
  local count=$1 delay_ms=$2 keys=() cycle=(Left Right Down Left Down Right Right Left space) i
  for ((i = 0; i < count; i++)); do keys+=("${cycle[i % ${#cycle[@]}]}"); done
  xdotool key --delay "$delay_ms" "${keys[@]}"
}

# About a minute of play in the game's window, under the pointer: taps, bursts, held keys that
# repeat, pauses, every core busy for 18 s, two stalls of STALL_SECONDS (default 0.17), and last
# a click on Quit, where the window's top-left corner is at LEFT, TOP on the screen (default 0 0).
play_a_live_minute() {
  local stall_seconds=${1:-0.17} left=${2:-0} top=${3:-0}
  taps 60 110                                 # 7 s of steady taps
  for _ in 1 2 3 4; do                        # bursts with pauses between them
    taps 7 0
    sleep 0.8
  done
  xdotool keydown Left sleep 1.5 keyup Left   # held keys: they repeat
  sleep 0.6
  xdotool keydown Right sleep 1.2 keyup Right
  sleep 1

  start_load 18                               # every core busy while play goes on
  taps 40 120
  stall "$stall_seconds"
  taps 50 130
  stop_load
  sleep 2                                     # a pause on an idle machine, then a stall in it
  stall "$stall_seconds"
  taps 60 120
  xdotool keydown Down sleep 1 keyup Down
  taps 40 70
  for _ in 1 2 3; do                          # more bursts and pauses, a last held key
    taps 9 0
    sleep 1.2
    taps 30 140
  done
  xdotool keydown Left sleep 1 keyup Left
  sleep 0.5

  # Quit: 14520, 120 twips on the bar; 615 x 375 twips. Pressed and released over the button.
  xdotool mousemove $((left + 14520 / 15 + 20)) $((top + 120 / 15 + 12)) click 1
}

# Prints the first pair of lines that differ, numbered, control bytes as cat -v shows them (^M
# for a CR); "(none)" for a line one file lacks.
first_difference() {
  local report line
  report=$(cmp -- "$1" "$2" 2>&1) || true
  line=$(grep -o 'line [0-9]*' <<<"$report" | head -n1 | cut -d' ' -f2)
  [[ -n $line ]] || line=1
  # At the end of the shorter file cmp names its last line: the pair is the one after it.
  if grep -q 'EOF on' <<<"$report"; then line=$((line + 1)); fi
  echo "first difference, line $line:"
  echo "  live:   $(sed -n "${line}p" "$1" | cat -v | grep . || echo '(none)')"
  echo "  replay: $(sed -n "${line}p" "$2" | cat -v | grep . || echo '(none)')"
}

keep_and_fail() {
  local kept
  kept=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-live-trace-failure.XXXXXX")
  cp "$SCRATCH"/live.trace "$SCRATCH"/replay.trace "$SCRATCH"/recording.txt "$kept"/ 2>/dev/null || true
  echo "kept: $kept/live.trace $kept/replay.trace $kept/recording.txt" >&2
  fail "$*"
}

# The largest step of the trace's t from one MoveTimer tick to the next, in ms.
largest_world_tick_gap() {
  grep -o '^{"t":[0-9]*,"event":"MoveTimer"' "$1" | grep -o '[0-9]*' |
    awk 'NR > 1 && $1 - last > gap {gap = $1 - last} {last = $1} END {print gap + 0}'
}

# The replay runner REPLAY on the recording must print the live trace byte for byte; the run
# ended with Quit; the stalls were dropped: at least MIN_DROPS drops recorded, and a step of at
# least MIN_GAP_MS between two world ticks of the trace (ticks made up after a stall would stand
# 50 ms apart at their own deadlines). Prints what it checked, prefixed with NAME.
expect_live_replay() {
  local replay=$1 min_drops=$2 min_gap_ms=$3 name=$4 lines presses drops gap
  "$replay" "$SCRATCH/recording.txt" >"$SCRATCH/replay.trace" 2>"$SCRATCH/replay.err" ||
    keep_and_fail "the replay runner refused the recording: $(cat "$SCRATCH/replay.err")"
  lines=$(wc -l <"$SCRATCH/live.trace")
  presses=$(grep -c ' key ' "$SCRATCH/recording.txt" || true)
  drops=$(grep -c ' drop ' "$SCRATCH/recording.txt" || true)
  if ! cmp -s "$SCRATCH/live.trace" "$SCRATCH/replay.trace"; then
    first_difference "$SCRATCH/live.trace" "$SCRATCH/replay.trace" >&2
    keep_and_fail "the replay of the recording does not print the live trace"
  fi
  grep -q '"event":"Click".*"ended":true}$' "$SCRATCH/live.trace" || keep_and_fail "no Quit in the trace"
  ((drops >= min_drops)) || keep_and_fail "only $drops drops recorded; the stalls should give $min_drops or more"
  gap=$(largest_world_tick_gap "$SCRATCH/live.trace")
  ((gap >= min_gap_ms)) ||
    keep_and_fail "the world ticks stand at most $gap ms apart: the stalls' ticks were made up, not dropped"
  echo "$name: passed ($lines trace lines, $presses keys, $drops drops, world ticks up to $gap ms apart, identical)"
}
