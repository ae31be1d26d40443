#!/usr/bin/env bash
# reproducible_test.sh SOURCE_DIR -- makes the release of SOURCE_DIR's commit twice, in two fresh
# clones, and fails on any byte that differs between the two dist/ folders, with diffoscope's
# account of the first file that differs.
#
# The second build changes what reprotest changes between its two builds: the build folder (of
# another depth, with a space and letters outside ASCII in it), the clock (a year and a week
# later, through faketime), the time zone, the locale, the umask (also of the clone's files), the
# home folder and the number of parallel jobs; it also builds SDL2 for Windows afresh, in a cache
# of its own, and has compiler flags in its environment, which a release ignores. It does not change
# the user (both run as whoever runs the test), the order in which the file system lists a folder
# or the kernel's name. Each build runs in a process group of its own, ended with the test however
# it ends. KEEP_SCRATCH=1 keeps both clones.
set -euo pipefail
source_dir=$1

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-reproducible.XXXXXX")
build_pgid=""
cleanup() {
  if [[ -n "$build_pgid" ]]; then kill -KILL -- "-$build_pgid" 2>/dev/null || true; fi
  [[ -n ${KEEP_SCRATCH:-} ]] || rm -rf "$SCRATCH"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*" >&2; exit 77; }

git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null ||
  skip "$source_dir is not a git checkout: a release is made of a commit"
command -v diffoscope >/dev/null || skip "diffoscope is not installed (Debian package diffoscope)"
command -v faketime >/dev/null || skip "faketime is not installed (Debian package faketime)"
locale -a 2>/dev/null | grep -qx 'fr_FR.utf8' ||
  skip "the locale fr_FR.UTF-8 is missing (Debian package locales-all)"
if [[ -n $(git -C "$source_dir" status --porcelain --untracked-files=no) ]]; then
  echo "note: $source_dir has uncommitted changes; this tests its last commit" >&2
fi
# The first build takes SDL2 for Windows from the machine's cache (and fills it if need be); the
# second builds it again in its home folder's cache, from the source the first one's holds
# (scripts/sdl2-mingw.sh keeps it in zolvar/sources/), so that it fetches nothing.
cache=${XDG_CACHE_HOME:-$HOME/.cache}
second_cache=$SCRATCH/home/.cache
mkdir -p "$second_cache/zolvar"
ln -s "$cache/zolvar/sources" "$second_cache/zolvar/sources"

# release NAME DIR UMASK ENV...: clones the commit into DIR with UMASK and runs ./release.sh
# there under env ENV..., in a new process group; its output goes to SCRATCH/NAME.log.
release() {
  local name=$1 dir=$2 mask=$3 status=0
  shift 3
  mkdir -p "$(dirname "$dir")"
  (umask "$mask" && git clone -q --no-hardlinks "$source_dir" "$dir") ||
    fail "git clone into $dir"
  echo "$name: $dir, $*" >&2
  (umask "$mask" && cd "$dir" && exec setsid env XDG_CACHE_HOME="$cache" "$@" ./release.sh) \
    >"$SCRATCH/$name.log" 2>&1 &
  build_pgid=$!
  wait "$build_pgid" || status=$?
  build_pgid=""
  if [[ $status -ne 0 ]]; then
    tail -n 30 "$SCRATCH/$name.log" >&2
    fail "the $name release failed ($status)"
  fi
}

first=$SCRATCH/first/zolvar
second="$SCRATCH/second build/de la même piste/commit"
release first "$first" 022 TZ=UTC LC_ALL=C.UTF-8 HOME="$HOME" CMAKE_BUILD_PARALLEL_LEVEL=8
release second "$second" 002 TZ=Pacific/Kiritimati LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 \
  HOME="$SCRATCH/home" XDG_CACHE_HOME="$second_cache" CMAKE_BUILD_PARALLEL_LEVEL=3 \
  CFLAGS=-O0 CXXFLAGS="-O0 -DNDEBUG" LDFLAGS=-Wl,--build-id=none faketime -f '+373d'

a=$first/dist
b=$second/dist
cat "$a/SHA256SUMS"
[[ -s "$a/SHA256SUMS" ]] || fail "the first release wrote no SHA256SUMS"
if ! diff -r "$a" "$b" >"$SCRATCH/dist.diff" 2>&1; then
  echo "the second release differs:" >&2
  cat "$SCRATCH/dist.diff" >&2
  while read -r _ file; do
    if ! cmp -s "$a/$file" "$b/$file"; then
      echo "diffoscope $file (first 60 lines):" >&2
      (cd "$SCRATCH" && timeout 300 diffoscope --no-progress --text - "$a/$file" "$b/$file" |
        head -n 60) >&2 || true
      break
    fi
  done <"$a/SHA256SUMS"
  fail "two releases of one commit differ"
fi
echo "reproducible: both releases are the same, byte for byte ($(ls "$a" | tr '\n' ' '))"
