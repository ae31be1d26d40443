# lib.sh -- shared by the package checks: a scratch folder, skipping when a tool is missing, and
# the AppStream check that lets through only the one warning the plain component id earns.
set -euo pipefail

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-package.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# require_tool TOOL PACKAGE: skips the test (77) when TOOL is not installed.
require_tool() {
  command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed (Debian package: $2)"; exit 77; }
}

# check_appstream ROOT: the metainfo under ROOT/share or ROOT/usr/share, with the desktop entry
# it launches, has no error and no warning but cid-desktopapp-is-not-rdns (the game keeps the
# plain id "zolvar": the project has no domain to build a reverse-DNS id from).
check_appstream() {
  local root=$1 out
  out=$(appstreamcli validate-tree --no-net --pedantic "$root" 2>&1) || true
  echo "$out"
  grep -q 'zolvar.metainfo.xml' <<<"$out" || fail "appstreamcli found no metainfo under $root"
  if grep -E '^ *[EW]: ' <<<"$out" | grep -v ' cid-desktopapp-is-not-rdns ' | grep -q .; then
    fail "appstreamcli reports errors or warnings"
  fi
}
