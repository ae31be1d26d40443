#!/usr/bin/env bash
# before_building_test.sh SOURCE_DIR -- what ./release.sh settles before it builds: the name it
# gives the release for each way the commit is tagged, what it keeps from the environment and
# what it ignores (and says so), and that a second release in the same checkout refuses to start
# while the first runs, naming it. In a clone whose first build step (scripts/install-deps.sh) is
# a stand-in that records the environment the build would get and stops: a few seconds.
set -euo pipefail
source_dir=$1
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-release.XXXXXX")
first_pid=""
cleanup() {
  if [[ -n "$first_pid" ]]; then kill -- "$first_pid" 2>/dev/null || true; fi
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null ||
  { echo "SKIP: $source_dir is not a git checkout" >&2; exit 77; }
clone=$SCRATCH/zolvar
git clone -q "$source_dir" "$clone"
cat >"$clone/scripts/install-deps.sh" <<EOF
#!/usr/bin/env bash
# Stands in for the build: keeps the environment it was given, waits while $SCRATCH/hold is
# there (the first release to get here only), and stops the release.
env >"$SCRATCH/build-env"
if [[ -e "$SCRATCH/hold" && ! -e "$SCRATCH/held" ]]; then
  touch "$SCRATCH/held"
  while [[ -e "$SCRATCH/hold" ]]; do sleep 0.05; done
fi
exit 3
EOF
git -C "$clone" config user.name Test
git -C "$clone" config user.email test@example.org
git -C "$clone" commit -qam "Build stand-in"
version=$(sed -n 's/^project(zolvar VERSION \([0-9][0-9.]*\) .*/\1/p' "$clone/CMakeLists.txt")
commit=$(git -C "$clone" rev-parse --short=12 HEAD)

# release [VARIABLE=VALUE...]: runs the clone's release.sh with only those set besides PATH and
# HOME (whatever this test was given), its output in SCRATCH/out; the stand-in's 3 is the status
# of a release that got as far as building.
release() {
  local status=0
  rm -f "$SCRATCH/build-env"
  (cd "$clone" && env -i PATH="$PATH" HOME="$HOME" "$@" ./release.sh) >"$SCRATCH/out" 2>&1 ||
    status=$?
  [[ $status -eq 3 && -s "$SCRATCH/build-env" ]] ||
    fail "release.sh under '$*' exits with $status before building: $(cat "$SCRATCH/out")"
}

# The tags on the commit (or on the one before it), and the name the release takes: the
# version alone only for a tag that is exactly vVERSION.
dotless=${version//./x}
tag_cases=(
  "v$version|$version"
  "-a v$version -m annotated|$version"
  "v$dotless|$version+g$commit"
  "v${dotless%x*}-${version##*.}|$version+g$commit"
  "v$version-rc1|$version+g$commit"
  "v$version HEAD~1|$version+g$commit"
  "|$version+g$commit"
)
for case in "${tag_cases[@]}"; do
  tag=${case%%|*}
  name=${case#*|}
  git -C "$clone" tag -l | xargs -r git -C "$clone" tag -d >/dev/null
  # shellcheck disable=SC2086 # the tag's arguments, split as written
  [[ -z "$tag" ]] || git -C "$clone" tag $tag
  release
  grep -qF "release.sh: zolvar $name (files dated " "$SCRATCH/out" ||
    fail "tagged '${tag:-nothing}', the release is not named $name: $(cat "$SCRATCH/out")"
done
echo "names: the version alone for exactly v$version, $version+g$commit otherwise"
git -C "$clone" tag -l | xargs -r git -C "$clone" tag -d >/dev/null

# What the caller sets, what release.sh names as ignored, and what the build then sees (a
# variable with its value) or must not see (a name alone).
env_cases=(
  "CXXFLAGS=-O0|CXXFLAGS|CXXFLAGS"
  "CFLAGS=-g0 CPPFLAGS=-DNDEBUG LDFLAGS=-s|CFLAGS CPPFLAGS LDFLAGS|CFLAGS CPPFLAGS LDFLAGS"
  "CC=clang CXX=clang++ CMAKE_GENERATOR=Ninja|CC CXX CMAKE_GENERATOR|CC CXX CMAKE_GENERATOR"
  "EMCC_CFLAGS=-O0 CPATH=/usr/local/include|EMCC_CFLAGS CPATH|EMCC_CFLAGS CPATH"
  "TAR_OPTIONS=--xattrs GZIP=-1 ZIPOPT=-0|GZIP TAR_OPTIONS ZIPOPT|GZIP TAR_OPTIONS ZIPOPT"
  "DEBFULLNAME=Jane DEBEMAIL=jane@example.org|DEBFULLNAME DEBEMAIL|DEBFULLNAME DEBEMAIL"
  "CXXFLAGS=||CXXFLAGS"
  "SOURCE_DATE_EPOCH=1700000000||SOURCE_DATE_EPOCH=1700000000"
  "LC_ALL=fr_FR.UTF-8 LANG=fr_FR.UTF-8 TZ=Asia/Tokyo||LC_ALL=C.UTF-8 TZ=UTC LANG"
  "CMAKE_BUILD_PARALLEL_LEVEL=3||CMAKE_BUILD_PARALLEL_LEVEL=3"
)
for case in "${env_cases[@]}"; do
  IFS='|' read -r settings named seen <<<"$case"
  # shellcheck disable=SC2086 # one VARIABLE=VALUE a word
  release $settings
  said=$(sed -n 's/^release.sh: ignoring \(.*\) from the environment: .*/\1/p' "$SCRATCH/out")
  [[ "$said" == "$named" ]] ||
    fail "under '$settings' release.sh says it ignores '$said', not '$named': $(cat "$SCRATCH/out")"
  for item in $seen; do
    if [[ $item == *=* ]]; then
      grep -qxF -- "$item" "$SCRATCH/build-env" ||
        fail "under '$settings' the build does not get $item but:
$(grep "^${item%%=*}=" "$SCRATCH/build-env")"
    elif grep -q "^$item=" "$SCRATCH/build-env"; then
      fail "under '$settings' the build still gets $(grep "^$item=" "$SCRATCH/build-env")"
    fi
  done
done
echo "environment: compiler flags and the like ignored and named; the release's own settings kept"

# A release running (held in its first build step) and a second one started beside it: the
# second refuses at once, naming the first, and leaves the earlier dist/ alone.
mkdir -p "$clone/dist"
touch "$clone/dist/earlier-release" "$SCRATCH/hold"
(cd "$clone" && exec env -i PATH="$PATH" HOME="$HOME" ./release.sh) >"$SCRATCH/first.out" 2>&1 &
first_pid=$!
for _ in $(seq 200); do [[ -e "$SCRATCH/held" ]] && break; sleep 0.05; done
[[ -e "$SCRATCH/held" ]] ||
  fail "the first release did not get to its build: $(cat "$SCRATCH/first.out")"
status=0
(cd "$clone" && env -i PATH="$PATH" HOME="$HOME" ./release.sh) >"$SCRATCH/second.out" 2>&1 ||
  status=$?
[[ $status -eq 1 ]] || fail "a second release beside the first exits with $status, not 1:
$(cat "$SCRATCH/second.out")"
grep -q "already, by \./release.sh (pid $first_pid)$" "$SCRATCH/second.out" ||
  fail "the second release does not name the first (pid $first_pid): $(cat "$SCRATCH/second.out")"
[[ -e "$clone/dist/earlier-release" ]] || fail "the refused release removed dist/"
kill -0 "$first_pid" 2>/dev/null || fail "the first release ended: $(cat "$SCRATCH/first.out")"
rm "$SCRATCH/hold"
status=0
wait "$first_pid" || status=$?
first_pid=""
[[ $status -eq 3 ]] || fail "the first release exits with $status: $(cat "$SCRATCH/first.out")"
# Once it has ended, the next one goes ahead.
release
echo "a second release beside a first refuses, naming it; after it, the next one starts"
