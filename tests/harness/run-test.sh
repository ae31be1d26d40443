#!/usr/bin/env bash
# run-test.sh -- runs one test's command and ends whatever the command left running.
# Usage: run-test.sh SESSION COMMAND [ARGUMENT...]   (zolvar_add_test puts it in front of a test)
#
# SESSION is "BUILD_DIR|TEST_NAME". Every process the command starts carries
# ZOLVAR_TEST_SESSION=SESSION|PID in its environment, daemons included (a D-Bus session, a Wine
# server, a compositor's helpers). When the command ends, whatever of the session still runs a
# second later is named on stderr and ended, and the test fails.
#
# This process is the "child subreaper" of the test: a process whose parent ends comes to it,
# not to init. So nothing the test starts leaves the process tree, and when ctest kills the tree
# at the test's timeout (with SIGKILL, which no trap survives), it kills all of it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1:-} != --subreaper ]]; then
  # prctl(PR_SET_CHILD_SUBREAPER) through perl (syscall.ph comes with Debian's perl), then this
  # script again; the attribute stays across exec.
  exec perl -e 'require "syscall.ph"; syscall(&SYS_prctl, 36, 1, 0, 0, 0) == 0
                  or warn "run-test.sh: no child subreaper: $!\n"; exec @ARGV or die "exec: $!"' \
    bash "$0" --subreaper "$@"
fi
shift
[[ $# -ge 2 ]] || { echo "usage: $0 SESSION COMMAND [ARGUMENT...]" >&2; exit 2; }
# shellcheck source=tests/harness/session_lib.sh
source "$here/session_lib.sh"
session="$1|$$"
shift

code=0
ZOLVAR_TEST_SESSION=$session "$@" || code=$?

if ! end_session "$session"; then
  echo "FAIL: the test left the processes above running; they are ended now" >&2
  [[ $code -ne 0 && $code -ne 77 ]] || code=1
fi
exit "$code"
