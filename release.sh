#!/usr/bin/env bash
# release.sh -- makes a release of the commit checked out here, in dist/: the Debian package, the
# Windows zip, the web page (a tarball and its folder), the source tarball and SHA256SUMS.
# Usage: ./release.sh [--allow-dirty]
#   --allow-dirty  also release a tree with uncommitted changes (the names end in .dirty; the
#                  source tarball is still the commit's)
#
# The same commit makes the same bytes, whenever, wherever and by whomever it is built on a
# Debian 12 machine with the same packages (docs/packaging.md). The names carry the project's
# version (CMakeLists.txt's project(VERSION)) alone when the commit is tagged vVERSION, and
# VERSION+gCOMMIT (12 hex digits) otherwise:
#   zolvar_NAME_amd64.deb  zolvar-NAME-win64.zip  zolvar-NAME-web.tar.gz (and zolvar-NAME-web/)
#   zolvar-NAME.tar.gz (git archive of the commit)  SHA256SUMS
# The builds go to build-release/, made afresh each time; SDL2 for Windows comes from its cache
# (scripts/sdl2-mingw.sh). Compiler flags and the like in the environment are ignored, and named;
# while one release is being made here, another refuses to start, naming it.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
allow_dirty=false
case "${1:-}" in
  "") ;;
  --allow-dirty) allow_dirty=true ;;
  *) echo "usage: $0 [--allow-dirty]" >&2; exit 2 ;;
esac
say() { echo "release.sh: $*" >&2; }

# Whoever runs it, the build sees one locale (the order of sorted names), one time zone (the
# times in the zip) and one umask (the modes of what is made). The locale is C's, in UTF-8: in
# plain C, cpack cannot store a file whose path (the checkout's) is not ASCII.
export LC_ALL=C.UTF-8 TZ=UTC
unset LANG LANGUAGE
umask 022

# What the compilers, CMake, pkg-config and the archivers would take from the environment and
# change the bytes with (scripts/build-environment.sh): a release is built with the commit's
# settings alone, so each is ignored, and named unless empty. So is the packager's name of
# Debian's tools: the package's maintainer is the one the commit names.
source scripts/build-environment.sh
drop_build_environment DEBFULLNAME DEBEMAIL
if [[ ${#dropped_build_environment[@]} -gt 0 ]]; then
  say "ignoring ${dropped_build_environment[*]} from the environment: a release is built with" \
    "the commit's own settings (docs/packaging.md)"
fi

if ! git rev-parse --verify -q HEAD >/dev/null; then
  say "$root is not a git checkout with a commit"
  exit 1
fi
# One release at a time here: a second would remove the first one's builds and dist/.
source scripts/lock.sh
lock_or_refuse "$(git rev-parse --absolute-git-dir)/zolvar-release.lock" \
  "refusing to start: a release is being made in this checkout already, by"
changes=$(git status --porcelain --untracked-files=normal)
if [[ -n "$changes" ]] && ! $allow_dirty; then
  say "refusing to release: the tree has uncommitted changes (or files git does not know):"
  sed 's/^/  /' <<<"$changes" | head -n 20 >&2
  say "commit them, or run ./release.sh --allow-dirty to build the tree as it is"
  exit 1
fi

version=$(sed -n 's/^project(zolvar VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || { say "no project(zolvar VERSION ...) in CMakeLists.txt"; exit 1; }
# The tag as written: no pattern (v1x0-0 is not v1.0.0).
if git tag --points-at HEAD | grep -qxF "v$version"; then
  name=$version
else
  name=$version+g$(git rev-parse --short=12 HEAD)
fi
[[ -z "$changes" ]] || name+=.dirty
# Every stored time is the commit's, unless the caller names another.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct HEAD)}
export SOURCE_DATE_EPOCH
say "zolvar $name (files dated $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC'))"

scripts/install-deps.sh windows web
builds=$root/build-release
dist=$root/dist
rm -rf "$builds" "$dist"
mkdir -p "$builds" "$dist"
log=$builds/log
: >"$log"
# Runs a command with its output in the log; on failure shows the log's end and stops.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    say "failed: $* (log: build-release/log)"
    exit 1
  fi
}

# The native build gives the .deb and the host tools the two cross builds run.
say "building the game and its Debian package"
quietly scripts/configure.sh play "$builds/native"
quietly cmake --build "$builds/native" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
quietly cpack --config "$builds/native/CPackConfig.cmake" -G DEB -B "$builds/native/package"
say "building the Windows zip"
quietly scripts/build-windows.sh "$builds/native/zolvar-host-tools.cmake" "$builds/win" \
  -DZOLVAR_TESTS=OFF -DZOLVAR_BENCH=OFF
say "building the web page"
quietly scripts/build-web.sh "$builds/native/zolvar-host-tools.cmake" "$builds/web"

cp "$builds/native/package/zolvar_${version}_amd64.deb" "$dist/zolvar_${name}_amd64.deb"
cp "$builds/win/zolvar-${version}-win64.zip" "$dist/zolvar-${name}-win64.zip"

# The page: its folder, and a tarball of it with fixed times, owners, modes and order; gzip -n
# stores no name and no time.
web=zolvar-$name-web
cp -R "$builds/web/site" "$dist/$web"
find "$dist/$web" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
tar_fixed=(--sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner
  --mode=u=rwX,go=rX --format=gnu)
tar -C "$dist" "${tar_fixed[@]}" -cf - "$web" | gzip -9n >"$dist/$web.tar.gz"

# The source: the commit itself (git archive dates its files with the commit's time), with the
# modes and line ends of git's defaults, whatever the caller's git configuration says.
git -c tar.umask=0022 -c core.autocrlf=false archive --format=tar --prefix="zolvar-$name/" HEAD |
  gzip -9n >"$dist/zolvar-$name.tar.gz"

(cd "$dist" && sha256sum -- *.deb *.zip *.tar.gz >SHA256SUMS)
say "done:"
(cd "$dist" && ls -l -- *.deb *.zip *.tar.gz SHA256SUMS) >&2
echo "$dist"
