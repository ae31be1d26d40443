#!/usr/bin/env bash
# lintian_test.sh BUILD_DIR -- builds the .deb with cpack and runs lintian on it: no error and no
# warning; the game is in /usr/games and the package's desktop entry starts it from there.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
build=$1
require_tool lintian lintian

(cd "$build" && cpack -G DEB -B "$SCRATCH" >"$SCRATCH/cpack.log" 2>&1) ||
  { cat "$SCRATCH/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$SCRATCH"/zolvar_*.deb)
echo "package: $(basename "$deb")"

# Every tag, the informational ones too, for the record; only errors and warnings fail.
status=0
lintian --fail-on error,warning --info --display-info --pedantic "$deb" >"$SCRATCH/lintian.log" \
  2>&1 || status=$?
grep -v 'running with root privileges' "$SCRATCH/lintian.log" || true
grep -q '^[EW]: ' "$SCRATCH/lintian.log" && fail "lintian reports errors or warnings"
[[ $status -eq 0 ]] || fail "lintian could not check the package (exit status $status)"

dpkg-deb -x "$deb" "$SCRATCH/root"
[[ -x "$SCRATCH/root/usr/games/zolvar" ]] || fail "the package has no /usr/games/zolvar"
grep -qx 'Exec=/usr/games/zolvar' "$SCRATCH/root/usr/share/applications/zolvar.desktop" ||
  fail "the package's desktop entry does not start /usr/games/zolvar"
# Who answers for the package signs the latest changelog entry too.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
signed=$(zcat "$SCRATCH/root/usr/share/doc/zolvar/changelog.gz" | grep -m1 '^ -- ')
[[ "$signed" == " -- $maintainer  "* ]] ||
  fail "the changelog's latest entry is signed '$signed', the package's maintainer is $maintainer"
echo "lintian: no error, no warning"
