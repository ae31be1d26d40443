#!/usr/bin/env bash
# live_trace_test.sh -- a minute of live play in the real window, recorded by zolvar-live-trace,
# must replay through the replay runner to the very same trace, byte for byte: taps, bursts,
# held keys with auto-repeat and pauses, every core busy for a stretch, the game stopped for
# 170 ms twice, then Quit. On a failure the traces and the recording are kept and the first
# differing pair of lines is printed.
#
#   live_trace_test.sh ZOLVAR_LIVE_TRACE ZOLVAR_REPLAY
LIVE_TRACE=$1
REPLAY=$2
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
require_tools Xvfb xdotool

LOAD_PIDS=()
stop_load() {
  local pid
  for pid in "${LOAD_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${LOAD_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  LOAD_PIDS=()
}
# A typist killed between press and release would leave a key held on the server.
release_keys() { xdotool keyup Left keyup Right keyup Down 2>/dev/null || true; }
trap 'stop_load; release_keys; cleanup' EXIT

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

# The game stopped outright for 170 ms, as a machine that stalls would stop it.
stall() {
  kill -STOP "$GAME_PID"
  sleep 0.17
  kill -CONT "$GAME_PID"
}

# COUNT presses cycling through the steering keys, DELAY_MS apart.
taps() {
  local count=$1 delay_ms=$2 keys=() cycle=(Left Right Down Left Down Right Right Left space) i
  for ((i = 0; i < count; i++)); do keys+=("${cycle[i % ${#cycle[@]}]}"); done
  xdotool key --delay "$delay_ms" "${keys[@]}"
}

# Prints the first pair of lines that differ, numbered; "(none)" for a line one file lacks.
first_difference() {
  local report line
  report=$(cmp -- "$1" "$2" 2>&1) || true
  line=$(grep -o 'line [0-9]*' <<<"$report" | head -n1 | cut -d' ' -f2)
  [[ -n $line ]] || line=1
  # At the end of the shorter file cmp names its last line: the pair is the one after it.
  if grep -q 'EOF on' <<<"$report"; then line=$((line + 1)); fi
  echo "first difference, line $line:"
  echo "  live:   $(sed -n "${line}p" "$1" | grep . || echo '(none)')"
  echo "  replay: $(sed -n "${line}p" "$2" | grep . || echo '(none)')"
}

keep_and_fail() {
  local kept
  kept=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-live-trace-failure.XXXXXX")
  cp "$SCRATCH"/live.trace "$SCRATCH"/replay.trace "$SCRATCH"/recording.txt "$kept"/ 2>/dev/null || true
  echo "kept: $kept/live.trace $kept/replay.trace $kept/recording.txt" >&2
  fail "$*"
}

start_xvfb 1024x768

"$LIVE_TRACE" --trace "$SCRATCH/live.trace" --record "$SCRATCH/recording.txt" \
  2>"$SCRATCH/game.err" &
GAME_PID=$!
wait_for_game_window >/dev/null
# With no window manager the keyboard follows the pointer.
xdotool mousemove 500 400

taps 60 110                                 # 7 s of steady taps
for _ in 1 2 3 4; do                        # bursts with pauses between them
  taps 7 0
  sleep 0.8
done
xdotool keydown Left sleep 1.5 keyup Left   # held keys: the server repeats them
sleep 0.6
xdotool keydown Right sleep 1.2 keyup Right
sleep 1

start_load 18                               # every core busy while play goes on
taps 40 120
stall
taps 50 130
stop_load
sleep 2                                     # a pause on an idle machine, then a stall in it
stall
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
xdotool mousemove $((14520 / 15 + 20)) $((120 / 15 + 12)) click 1
expect_exit 10000 0 "Quit"
[[ ! -s "$SCRATCH/game.err" ]] || fail "the game wrote to stderr: $(cat "$SCRATCH/game.err")"

"$REPLAY" "$SCRATCH/recording.txt" >"$SCRATCH/replay.trace" 2>"$SCRATCH/replay.err" ||
  keep_and_fail "the replay runner refused the recording: $(cat "$SCRATCH/replay.err")"
lines=$(wc -l <"$SCRATCH/live.trace")
presses=$(grep -c ' key ' "$SCRATCH/recording.txt" || true)
drops=$(grep -c ' drop ' "$SCRATCH/recording.txt" || true)
if ! cmp -s "$SCRATCH/live.trace" "$SCRATCH/replay.trace"; then
  first_difference "$SCRATCH/live.trace" "$SCRATCH/replay.trace" >&2
  keep_and_fail "the replay of the recording does not print the live trace"
fi
grep -q '"event":"Click".*"ended":true}$' "$SCRATCH/live.trace" || keep_and_fail "no Quit in the trace"
# Both stalls overran world ticks: the recording must have stated drops for the replay.
((drops >= 2)) || keep_and_fail "only $drops drops recorded; the stalls should give two or more"
echo "live_trace_test: passed ($lines trace lines, $presses keys, $drops drops, identical)"
