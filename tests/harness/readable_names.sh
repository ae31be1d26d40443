#!/usr/bin/env bash
# readable_names.sh PROGRAM... -- every parameterised case of these GoogleTest programs prints its
# parameter readably: a table row's type without a PrintTo shows as "N-byte object <...>" in the
# test's name and in its failures.
set -euo pipefail
status=0
for program in "$@"; do
  # A program this build has not (its backend left out) comes as an empty argument.
  [[ -n $program ]] || continue
  raw=$("$program" --gtest_list_tests | awk '/^[^ ]/ {suite = $1} /byte object/ {print suite}' |
    sort -u)
  if [[ -n $raw ]]; then
    echo "FAIL: $(basename "$program"): these suites print their parameter as raw bytes; give" \
      "the parameter's type a PrintTo(const T&, std::ostream*) beside it:" $raw >&2
    status=1
  fi
done
exit "$status"
