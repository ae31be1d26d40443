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

# Closed standard streams and bad command lines: the same message and exit code, never 0.
# REDIRECT is put after each runner's command line as it stands.
same_failure() {
  local label=$1 redirect=$2 runner code
  shift 2
  for runner in native wasm; do
    local command='"$native" "$@"'
    [[ $runner == wasm ]] && command='node --no-experimental-fetch "$wasm" "$@"'
    code=0
    eval "$command $redirect" 2>"$work/$runner.err" || code=$?
    echo "$code" >"$work/$runner.code"
  done
  if ! cmp -s "$work/native.err" "$work/wasm.err" || ! cmp -s "$work/native.code" "$work/wasm.code"; then
    echo "FAIL: $label: native says '$(cat "$work/native.err")' (exit $(cat "$work/native.code")), wasm '$(cat "$work/wasm.err")' (exit $(cat "$work/wasm.code"))"
    return 1
  fi
  if [[ $(cat "$work/native.code") == 0 ]]; then
    echo "FAIL: $label: both exit 0"
    return 1
  fi
  echo "same: $label (exit $(cat "$work/native.code")): $(head -n 1 "$work/native.err")"
}
same_failure "standard output closed" '>&-' "$scenarios/full_run.txt" || failed=1
same_failure "standard output closed, no trace" '>&-' "$scenarios/full_run.txt" --no-trace || failed=1
same_failure "standard input closed" '<&- >/dev/null' - || failed=1
same_failure "--png without a name" '>/dev/null' "$scenarios/full_run.txt" --png --no-trace || failed=1
same_failure "--png twice" '>/dev/null' "$scenarios/full_run.txt" --png "$work/a.png" --png "$work/b.png" || failed=1
exit "$failed"
