#!/usr/bin/env bash
# leftovers.sh BUILD_DIR... -- fails, naming them, when any process started by a test of these
# build folders still runs, and ends them. ./test.sh runs it when it ends, passed or failed.
# Only once no ctest runs in these folders: it cannot tell a test still running from one left.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/harness/session_lib.sh
source "$here/session_lib.sh"
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR..." >&2; exit 2; }
found=0
for dir in "$@"; do
  dir=$(cd "$dir" 2>/dev/null && pwd) || continue
  pids=$(marked_pids "$dir|" prefix)
  [[ -n $pids ]] || continue
  echo "FAIL: processes of the tests in $dir still run (ended now):" >&2
  # shellcheck disable=SC2086 # one id a word
  describe_pids $pids >&2
  kill_marked "$dir|" prefix
  found=1
done
exit "$found"
