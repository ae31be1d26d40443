#!/usr/bin/env bash
# live_trace_outputs_test.sh -- zolvar-live-trace refuses outputs it cannot use before it touches
# any file, and names the file and the system's reason: a missing folder, a folder, one file given
# twice (by name, by a hard link, by links to a file not yet made), no display, a full device.
# Existing files stay as they were, whatever goes wrong, and no file appears that the case does
# not name.
#
#   live_trace_outputs_test.sh ZOLVAR_LIVE_TRACE
LIVE_TRACE=$1
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
require_tools Xvfb

start_xvfb 1024x768

# Each case: a name, the --trace and --record arguments (relative to the scratch folder), the
# environment changes, the exit code, what the one line on stderr must say, and the file the run
# may add to the folder.
cases=(
  "recording in a missing folder|keep.trace|missing/new.txt||2|missing/new.txt: No such file or directory|"
  "trace in a missing folder|missing/new.trace|keep.txt||2|missing/new.trace: No such file or directory|"
  "a folder as the trace|folder|keep.txt||2|folder: Is a directory|"
  "one name for both|keep.trace|keep.trace||2|are the same file|"
  "one file by two names|keep.trace|./folder/../keep.trace||2|are the same file|"
  "one file by a hard link|keep.trace|link.trace||2|are the same file|"
  "one new file twice|new.trace|./new.trace||2|are the same file|"
  "a link to the new recording|link-new.trace|new.txt||2|are the same file|"
  "a link to a link to it|chain.trace|new.txt||2|are the same file|"
  "a link in a folder, to the recording above it|folder/up.trace|new.txt||2|are the same file|"
  "the recording as a link to the new trace|new.txt|link-new.trace||2|are the same file|"
  "no display|keep.trace|keep.txt|-u DISPLAY|1|needs a graphical display|"
  "a full device for the recording|new.trace|/dev/full||2|/dev/full: No space left on device|new.trace"
  "a full device for the trace|/dev/full|new.txt||2|/dev/full: No space left on device|new.txt"
)
for case_line in "${cases[@]}"; do
  IFS='|' read -r what trace record environment code says added <<<"$case_line"
  rm -rf "$SCRATCH/run"
  mkdir -p "$SCRATCH/run/folder"
  echo "kept trace" >"$SCRATCH/run/keep.trace"
  echo "kept recording" >"$SCRATCH/run/keep.txt"
  ln "$SCRATCH/run/keep.trace" "$SCRATCH/run/link.trace"
  ln -s new.txt "$SCRATCH/run/link-new.trace"
  ln -s link-new.trace "$SCRATCH/run/chain.trace"
  ln -s ../new.txt "$SCRATCH/run/folder/up.trace"
  before=$(cd "$SCRATCH/run" && find . | sort)
  # shellcheck disable=SC2086 # the environment changes are separate words
  (cd "$SCRATCH/run" && exec env $environment "$LIVE_TRACE" --trace "$trace" --record "$record") \
    2>"$SCRATCH/game.err" &
  GAME_PID=$!
  expect_exit 5000 "$code" "$what"
  message=$(cat "$SCRATCH/game.err")
  [[ $(wc -l <"$SCRATCH/game.err") -eq 1 ]] || fail "$what: expected one line on stderr: $message"
  grep -qF -- "$says" <<<"$message" || fail "$what: the message does not say '$says': $message"
  [[ $(cat "$SCRATCH/run/keep.trace") == "kept trace" &&
    $(cat "$SCRATCH/run/keep.txt") == "kept recording" ]] || fail "$what: an existing file changed"
  expected=$( (echo "$before"; [[ -z $added ]] || echo "./$added") | sort)
  [[ $(cd "$SCRATCH/run" && find . | sort) == "$expected" ]] ||
    fail "$what: the folder changed: $(cd "$SCRATCH/run" && find . | sort | tr '\n' ' ')"
done
echo "live_trace_outputs_test: passed"
