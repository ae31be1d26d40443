#!/usr/bin/env bash
# refuses_changes_test.sh SOURCE_DIR -- ./release.sh in a clone with a changed file or a file git
# does not know builds nothing: it names each of them and --allow-dirty, and exits with 1; an
# unknown argument is a usage error (2). Both before any build, so in a second or two.
set -euo pipefail
source_dir=$1
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-release.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null ||
  { echo "SKIP: $source_dir is not a git checkout" >&2; exit 77; }
clone=$SCRATCH/zolvar
git clone -q "$source_dir" "$clone"

# Each way a tree differs from its commit, and what release.sh must name.
cases=(
  "echo '# changed' >>CMakeLists.txt|M CMakeLists.txt"
  "touch stray-notes.txt|?? stray-notes.txt"
  "git rm -q --cached LICENSE|D  LICENSE"
)
for case in "${cases[@]}"; do
  change=${case%%|*}
  named=${case#*|}
  (cd "$clone" && git checkout -q -f HEAD && git clean -qfd && eval "$change")
  status=0
  "$clone/release.sh" >"$SCRATCH/out" 2>&1 || status=$?
  [[ $status -eq 1 ]] || fail "after '$change' release.sh exits with $status, not 1: $(cat "$SCRATCH/out")"
  grep -qF -- "$named" "$SCRATCH/out" || fail "after '$change' release.sh does not name '$named':
$(cat "$SCRATCH/out")"
  grep -qF -- "--allow-dirty" "$SCRATCH/out" || fail "release.sh does not say how to go on anyway"
  [[ ! -e "$clone/build-release" && ! -e "$clone/dist" ]] || fail "release.sh built a refused tree"
done

status=0
"$clone/release.sh" --allow-dirt >"$SCRATCH/out" 2>&1 || status=$?
[[ $status -eq 2 ]] && grep -q '^usage: ' "$SCRATCH/out" ||
  fail "an unknown argument gives $status and: $(cat "$SCRATCH/out")"
echo "release.sh refuses a tree with changes, naming them"
