#!/usr/bin/env bash
# replay_matches_native.sh NATIVE_REPLAY WASM_REPLAY_JS SCENARIO_DIR -- the replay runner built to
# WebAssembly, run under node, prints what the native one prints, byte for byte, for every
# scenario in the folder, one of them piped into its standard input; and for a malformed one the
# same message and exit code.
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 NATIVE_REPLAY WASM_REPLAY_JS SCENARIO_DIR" >&2; exit 2; }
native=$1
wasm=$2
scenarios=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one runner on a scenario (piped into its standard input when the name ends in "|");
# its output, error output and exit code go to $work/NAME.*.
run() {
  local name=$1 scenario=$2
  shift 2
  local code=0
  if [[ $scenario == *"|" ]]; then
    cat "${scenario%|}" | "$@" - >"$work/$name.out" 2>"$work/$name.err" || code=$?
  else
    "$@" "$scenario" >"$work/$name.out" 2>"$work/$name.err" || code=$?
  fi
  echo "$code" >"$work/$name.code"
}

# Compares everything both runners said about one scenario; prints the difference if any.
same() {
  local scenario=$1 part
  run native "$scenario" "$native"
  run wasm "$scenario" node --no-experimental-fetch "$wasm"
  for part in out err code; do
    if ! cmp -s "$work/native.$part" "$work/wasm.$part"; then
      echo "FAIL: $scenario: the $part differs"
      diff <(head -c 2000 "$work/native.$part") <(head -c 2000 "$work/wasm.$part") | head -20 || true
      return 1
    fi
  done
  echo "same: $scenario ($(wc -l <"$work/native.out") lines, exit $(cat "$work/native.code"))"
}

failed=0
count=0
for scenario in "$scenarios"/*.txt; do
  same "$scenario" || failed=1
  count=$((count + 1))
done
[[ $count -gt 0 ]] || { echo "FAIL: no scenario in $scenarios"; exit 1; }
printf 'at 10 key 37\nat 5 key 39\nuntil 20\n' >"$work/backwards.txt"
same "$work/backwards.txt" || failed=1
# A scenario through a pipe ("-"), which can be read only once.
same "$scenarios/full_run.txt|" || failed=1
exit "$failed"
