#!/usr/bin/env bash
# maintainer_test.sh SOURCE_DIR -- the package's maintainer, over one folder configured again and
# again by scripts/configure.sh as ./run.sh, ./web.sh and ./windows.sh do it: taken from
# DEBFULLNAME and DEBEMAIL as Debian's tools take them, kept by the next configure with the same
# environment, overridden by -DZOLVAR_DEB_MAINTAINER for one configure, and the change said when
# that one goes. Each time it is named both in the package's control data and in the latest entry
# of the changelog the package carries, whose older entries and dates stay as written.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
source_dir=$1
build=$SCRATCH/build-play
readonly DEFAULT="The Zolvar developers <zolvar@noreply.invalid>"
readonly JANE="Jane Packager <jane@example.org>"
readonly MAX="Max Mustermann <max@example.org>"

# In order, on the same folder: the environment (assignments split at ';'), an argument for
# configure.sh, the maintainer that follows, and what configure.sh says on the way (nothing
# about the maintainer when empty).
cases=(
  "||$DEFAULT|"
  "DEBFULLNAME=Jane Packager;DEBEMAIL=jane@example.org||$JANE|is now $JANE, no longer $DEFAULT;"
  "DEBFULLNAME=Jane Packager;DEBEMAIL=jane@example.org||$JANE|"
  "DEBEMAIL=$JANE||$JANE|"
  "DEBFULLNAME=Ann Other;DEBEMAIL=$JANE||Ann Other <jane@example.org>|is now Ann Other"
  "DEBEMAIL=$JANE|-DZOLVAR_DEB_MAINTAINER=$MAX|$MAX|is now $MAX"
  "DEBEMAIL=$JANE||$JANE|is now $JANE, no longer $MAX; DEBFULLNAME and DEBEMAIL name one"
  "DEBFULLNAME=Jane Packager||$DEFAULT|needs a name and an address, so it stays $DEFAULT"
)
source_trailer=$(grep -m1 '^ -- ' "$source_dir/packaging/changelog")
for case in "${cases[@]}"; do
  IFS='|' read -r settings argument maintainer said <<<"$case"
  IFS=';' read -r -a environment <<<"$settings"
  env -u DEBFULLNAME -u DEBEMAIL "${environment[@]}" \
    "$source_dir/scripts/configure.sh" play "$build" ${argument:+"$argument"} \
    >"$SCRATCH/configure.log" 2>"$SCRATCH/configure.err" ||
    { cat "$SCRATCH/configure.log" "$SCRATCH/configure.err"; fail "configure under '$settings'"; }
  what="configured under '$settings' ${argument:+with $argument}"
  grep -qF "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$maintainer\")" "$build/CPackConfig.cmake" ||
    fail "$what, the package's control data does not name $maintainer:
$(grep CPACK_DEBIAN_PACKAGE_MAINTAINER "$build/CPackConfig.cmake")"
  changelog=$build/packaging/changelog.signed
  trailer=$(grep -m1 '^ -- ' "$changelog")
  [[ "$trailer" == " -- $maintainer  ${source_trailer#*>  }" ]] ||
    fail "$what, the packaged changelog's latest entry is signed '$trailer'"
  changed=$(diff "$source_dir/packaging/changelog" "$changelog" | grep -c '^[<>]') || true
  [[ $changed -le 2 ]] || fail "$what, the packaged changelog differs in more than one line:
$(diff "$source_dir/packaging/changelog" "$changelog")"
  # Folded as cmake folds its warnings.
  message=$(tr -s ' \n' ' ' <"$SCRATCH/configure.err")
  if [[ -n "$said" ]]; then
    [[ "$message" == *"$said"* ]] || fail "$what, configure.sh does not say '$said': $message"
  elif grep -q maintainer <<<"$message"; then
    fail "$what, configure.sh says: $message"
  fi
  echo "${settings:-nothing set}${argument:+, $argument}: $maintainer"
done
