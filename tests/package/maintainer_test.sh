#!/usr/bin/env bash
# maintainer_test.sh SOURCE_DIR -- a build configured with its own ZOLVAR_DEB_MAINTAINER names
# that maintainer both in the package's control data and in the latest entry of the changelog it
# packages; the older entries and the dates stay as written.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
source_dir=$1
readonly MAINTAINER="Jane Packager <jane@example.org>"

# Configuring is enough, and the one target that compresses the changelog.
cmake -S "$source_dir" -B "$SCRATCH/build" -DZOLVAR_TESTS=OFF -DZOLVAR_BENCH=OFF \
  -DZOLVAR_DEB_MAINTAINER="$MAINTAINER" >"$SCRATCH/configure.log" 2>&1 ||
  { cat "$SCRATCH/configure.log"; fail "configure"; }
cmake --build "$SCRATCH/build" --target zolvar-gzipped-docs >"$SCRATCH/build.log" 2>&1 ||
  { cat "$SCRATCH/build.log"; fail "building the packaged changelog"; }

grep -qF "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$MAINTAINER\")" \
  "$SCRATCH/build/CPackConfig.cmake" ||
  fail "the package's control data does not name $MAINTAINER"
zcat "$SCRATCH/build/packaging/changelog.gz" >"$SCRATCH/changelog"
trailer=$(grep -m1 '^ -- ' "$SCRATCH/changelog")
source_trailer=$(grep -m1 '^ -- ' "$source_dir/packaging/changelog")
[[ "$trailer" == " -- $MAINTAINER  ${source_trailer#*>  }" ]] ||
  fail "the packaged changelog's latest entry is signed '$trailer'"
# Only that line differs from the source.
changed=$(diff "$source_dir/packaging/changelog" "$SCRATCH/changelog" | grep -c '^[<>]') || true
[[ $changed -eq 2 ]] || fail "the packaged changelog differs from the source in more than one line:
$(diff "$source_dir/packaging/changelog" "$SCRATCH/changelog")"
echo "changelog: the latest entry is signed by $MAINTAINER"
