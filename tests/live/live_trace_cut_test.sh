#!/usr/bin/env bash
# live_trace_cut_test.sh -- live play recorded by zolvar-live-trace and cut short in each way a
# session can be: a signal (SIGTERM, SIGINT from a terminal, SIGHUP, SIGTERM while the X server
# is stalled), the X server going away, the trace's reader going away, a file size limit on both
# files or on the recording alone. Each must end at once, say so in a line on stderr and exit as
# the table says, and its recording must still replay through the replay runner to the trace it
# wrote, byte for byte, up to where play was cut (for the reader that went: to all it read). Even
# SIGKILL, which nothing can catch, leaves a recording that replays: the files on disk are always
# those of the last event a replay can stop at.
#
#   live_trace_cut_test.sh ZOLVAR_LIVE_TRACE ZOLVAR_REPLAY
LIVE_TRACE=$1
REPLAY=$2
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
require_tools Xvfb xdotool perl
# shellcheck source-path=SCRIPTDIR source=live_lib.sh
source "$(dirname "$0")/live_lib.sh"
READER_PID=""
stop_reader() {
  if [[ -n $READER_PID ]]; then kill -TERM "$READER_PID" 2>/dev/null || true; fi
  if [[ -n $READER_PID ]]; then wait "$READER_PID" 2>/dev/null || true; fi
  READER_PID=""
}
trap 'stop_reader; live_cleanup; cleanup' EXIT

# Each case: what it is | where the trace goes: a file, a pipe whose reader leaves after 60000
# bytes, or a pipe into a file beyond the limit | the recorder's file size limit in KiB, or none
# | how play is cut: a signal, the same signal with the X server stopped, the X server ended, or
# nothing (play goes on until a write fails) | the exit code | what the last line on stderr says
# (nothing for SIGKILL).
cases=(
  "SIGTERM|file||TERM|$(died_of TERM)|ended by SIGTERM"
  "SIGINT from a terminal|file||INT|$(died_of INT)|ended by SIGINT"
  "SIGHUP of a closed terminal|file||HUP|$(died_of HUP)|ended by SIGHUP"
  "SIGKILL, which says nothing|file||KILL|$(died_of KILL)|"
  "SIGTERM while the X server is stalled|file||stalled TERM|$(died_of TERM)|ended by SIGTERM"
  "the X server going away|file||server gone|1|the game was cut short"
  "the trace's reader going away|reader leaves||none|2|live.fifo: Broken pipe"
  "a file size limit|file|64|none|2|live.trace: File too large"
  "a file size limit the recording reaches first|pipe to a file|2|none|2|recording.txt: File too large"
)

for case_line in "${cases[@]}"; do
  IFS='|' read -r what trace limit cut code says <<<"$case_line"
  rm -f "$SCRATCH"/live.* "$SCRATCH"/recording.txt "$SCRATCH"/replay.trace "$SCRATCH"/read.trace
  start_xvfb 1024x768
  trace_name=live.trace
  if [[ $trace != file ]]; then
    trace_name=live.fifo
    mkfifo "$SCRATCH/live.fifo"
    # Outside the limit: only the recorder is bound by it.
    if [[ $trace == "reader leaves" ]]; then
      head -c 60000 <"$SCRATCH/live.fifo" >"$SCRATCH/read.trace" &
    else
      cat <"$SCRATCH/live.fifo" >"$SCRATCH/live.trace" &
    fi
    READER_PID=$!
  fi
  # A script's background job ignores SIGINT; the recorder is given it as a terminal would.
  (
    cd "$SCRATCH"
    [[ -z $limit ]] || ulimit -f "$limit"
    exec perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "exec: $!"' \
      "$LIVE_TRACE" --trace "$trace_name" --record recording.txt
  ) 2>"$SCRATCH/game.err" &
  GAME_PID=$!
  wait_for_game_window >/dev/null
  xdotool mousemove 500 400
  taps 14 110
  case $cut in
    none)
      deadline=$(($(now_ms) + 15000))
      while kill -0 "$GAME_PID" 2>/dev/null && (($(now_ms) < deadline)); do taps 9 60; done
      ;;
    "server gone") stop_xvfb ;;
    "stalled TERM")
      kill -STOP "$XVFB_PID"
      sleep 0.3
      kill -TERM "$GAME_PID"
      ;;
    *) kill "-$cut" "$GAME_PID" ;;
  esac
  expect_exit 3000 "$code" "$what"
  if [[ -n $XVFB_PID ]]; then
    kill -CONT "$XVFB_PID"
    release_keys
    stop_xvfb
  fi
  stop_reader

  said=$(tail -n1 "$SCRATCH/game.err")
  if [[ -n $says ]]; then
    grep -qF -- "$says" <<<"$said" || fail "$what: stderr does not end with '$says': $(cat "$SCRATCH/game.err")"
    grep -q "the recording replays up to 'until [0-9.]*'$" <<<"$said" ||
      fail "$what: stderr does not say where the recording ends: $said"
  fi
  "$REPLAY" "$SCRATCH/recording.txt" >"$SCRATCH/replay.trace" 2>"$SCRATCH/replay.err" ||
    keep_and_fail "$what: the replay runner refused the recording: $(cat "$SCRATCH/replay.err")"
  if [[ $trace == "reader leaves" ]]; then
    # The reader read a part of what was written; the recording holds at least that much.
    read_bytes=$(stat -c %s "$SCRATCH/read.trace")
    ((read_bytes == 60000)) || fail "$what: the reader got only $read_bytes bytes"
    cmp -s -n "$read_bytes" "$SCRATCH/read.trace" "$SCRATCH/replay.trace" ||
      fail "$what: the replay does not begin with the trace the reader read"
  elif ! cmp -s "$SCRATCH/live.trace" "$SCRATCH/replay.trace"; then
    first_difference "$SCRATCH/live.trace" "$SCRATCH/replay.trace" >&2
    keep_and_fail "$what: the replay of the recording does not print the live trace"
  fi
  # Cut in play, not before it: the typed keys are in it.
  keys=$(grep -c '"event":"KeyDown"' "$SCRATCH/replay.trace" || true)
  ((keys >= 5)) || keep_and_fail "$what: only $keys keys replayed"
  echo "$what: $keys keys, replayed to '$(tail -n1 "$SCRATCH/recording.txt")'"
done
echo "live_trace_cut_test: passed"
