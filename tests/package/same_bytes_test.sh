#!/usr/bin/env bash
# same_bytes_test.sh BUILD_DIR GENERATOR -- cpack makes the build's package (DEB: the .deb that
# a package build of build-play/ makes; ZIP: the zip of ./windows.sh) once, and again in other
# surroundings, without SOURCE_DATE_EPOCH, as a second run of those scripts does: each time the
# same bytes. On a difference, diffoscope's account of it.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
build=$1
generator=$2
require_tool faketime faketime

# package NAME ENV...: makes the package under env ENV... into SCRATCH/NAME; its path in made.
package() {
  local name=$1
  shift
  env -u SOURCE_DATE_EPOCH "$@" cpack --config "$build/CPackConfig.cmake" -G "$generator" \
    -B "$SCRATCH/$name" >"$SCRATCH/$name.log" 2>&1 || fail "cpack $*: $(cat "$SCRATCH/$name.log")"
  made=$(find "$SCRATCH/$name" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.zip' \))
  [[ -n "$made" ]] || fail "cpack -G $generator made no package: $(ls "$SCRATCH/$name")"
}
package first TZ=UTC
first=$made

# What differs from the first run: the clock (also of the strip, which stamps a Windows
# program), the time zone (the zip's DOS times), the umask (the staged files' modes).
variations=(
  "a year and a week later|faketime -f +373d"
  "in another time zone|TZ=Pacific/Kiritimati"
  "with another umask|bash -c 'umask 077 && exec \"\$@\"' umask"
)
for variation in "${variations[@]}"; do
  what=${variation%%|*}
  eval "again=(${variation#*|})"
  # shellcheck disable=SC2154 # set by the eval above
  package again "${again[@]}"
  if ! cmp -s "$first" "$made"; then
    if command -v diffoscope >/dev/null; then
      (cd "$SCRATCH" && timeout 120 diffoscope --no-progress --text - "$first" "$made" |
        head -n 40) || true
    fi
    fail "$(basename "$first") made again $what differs from the first one"
  fi
  rm -rf "$SCRATCH/again"
done
echo "$(basename "$first"): the same bytes each time ($(sha256sum "$first" | cut -c1-16)...)"
