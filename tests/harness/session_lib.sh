# session_lib.sh -- finds and ends the processes of a test session by the marker in their
# environment (ZOLVAR_TEST_SESSION, set by run-test.sh and zolvar_add_gtests).
#
# shellcheck shell=bash
#
# Sourced by run-test.sh and leftovers.sh. A process keeps the environment it was started with
# whatever it does later (a daemon that forks away, a server in a session of its own), so the
# marker finds it wherever it went; a zombie has no environment left and is not listed.

# The ids of the live processes whose marker is MARKER, or begins with it when MATCH is prefix.
marked_pids() {
  local marker=$1 match=${2:-exact} whole=-x file pid
  [[ $match == exact ]] || whole=""
  # grep reads its own environment too: it runs without the marker.
  for file in $(env -u ZOLVAR_TEST_SESSION grep -lzF $whole -- "ZOLVAR_TEST_SESSION=$marker" \
    /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [[ $pid != "$$" && $pid != "$BASHPID" ]] && echo "$pid"
  done
}

# One line per process: its id, the test that started it and its command line.
describe_pids() {
  local pid test command
  for pid in "$@"; do
    command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue # gone meanwhile
    test=$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" |
      sed -n 's/^ZOLVAR_TEST_SESSION=[^|]*|\(.*\)|[0-9]*$/\1/p')
    echo "  $pid (${test:-?}): $command"
  done
}

# Ends the processes of MARKER (MATCH as in marked_pids): SIGTERM (and SIGCONT, for one a test
# stopped), then SIGKILL two seconds later; again for any that were started meanwhile.
kill_marked() {
  local marker=$1 match=${2:-exact} tries pids
  for _ in 1 2 3; do
    pids=$(marked_pids "$marker" "$match")
    [[ -n $pids ]] || return 0
    # shellcheck disable=SC2086 # one id a word
    kill -TERM $pids 2>/dev/null
    # shellcheck disable=SC2086
    kill -CONT $pids 2>/dev/null
    for ((tries = 40; tries > 0; tries--)); do
      sleep 0.05
      [[ -n $(marked_pids "$marker" "$match") ]] || return 0
    done
    # shellcheck disable=SC2046 # one id a word
    kill -KILL $(marked_pids "$marker" "$match") 2>/dev/null
  done
}

# After a test's command has ended: whatever of its session still runs a second later is named
# on stderr and ended. Returns 1 when there was any. A test that stops a server waits for it,
# but a process on its way out may still be listed for a moment.
end_session() {
  local session=$1 tries pids
  for ((tries = 20; tries > 0; tries--)); do
    pids=$(marked_pids "$session")
    [[ -n $pids ]] || return 0
    sleep 0.05
  done
  echo "Still running after the test ended:" >&2
  # shellcheck disable=SC2086
  describe_pids $pids >&2
  kill_marked "$session"
  return 1
}
