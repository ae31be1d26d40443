#!/usr/bin/env bash
# install_tree_test.sh BUILD_DIR -- a plain cmake --install into a scratch prefix: the game in
# PREFIX/games and the desktop entry starting it there, the entry and the AppStream metainfo
# valid, the manual page readable, and the documentation the players' part of the README.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
build=$1
require_tool desktop-file-validate desktop-file-utils
require_tool appstreamcli appstream
require_tool man man-db

prefix="$SCRATCH/prefix with space"
cmake --install "$build" --prefix "$prefix" >"$SCRATCH/install.log" 2>&1 ||
  { cat "$SCRATCH/install.log"; fail "cmake --install"; }

game="$prefix/games/zolvar"
entry="$prefix/share/applications/zolvar.desktop"
[[ -x "$game" ]] || fail "no game at $game"
exec_line=$(grep '^Exec=' "$entry")
[[ "$exec_line" == "Exec=$game" ]] || fail "the desktop entry says '$exec_line', the game is $game"

desktop-file-validate "$entry" || fail "desktop-file-validate"
echo "desktop-file-validate: ok"
check_appstream "$prefix"

page="$prefix/share/man/man6/zolvar.6.gz"
[[ -f "$page" ]] || fail "no manual page at $page"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[[ -z "$warnings" ]] || fail "man reports: $warnings"
for section in KEYS SCREEN "EXIT STATUS"; do
  zgrep -q "^\.SH \"\?$section\"\?$" "$page" || fail "the manual page has no $section section"
done
echo "manual page: ok"

readme="$prefix/share/doc/zolvar/README.md"
grep -q '^## How to play$' "$readme" || fail "the installed README has no How to play"
grep -q '^## Licences$' "$readme" || fail "the installed README has no Licences"
if grep -q '^## For developers$' "$readme"; then fail "the installed README has the developers' part"; fi

# The installed README points to nothing it leaves out: each link or picture that is not a web
# address is a file beside it, no section of the whole README that it drops is named, and it
# sends nobody to the developers' pages, the benchmarks or the scripts of the source folder.
doc_dir=$(dirname "$readme")
while read -r target; do
  [[ "$target" =~ ^(https?://|mailto:|#) || -e "$doc_dir/$target" ]] ||
    fail "the installed README links to $target, which is not installed"
done < <(grep -o '\]([^)]*)' "$readme" | sed 's/^](\(.*\))$/\1/; s/ .*//')
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
while read -r heading; do
  grep -qxF "$heading" "$readme" && continue
  title=${heading#\#* }
  if grep -qiF "$title" "$readme"; then
    fail "the installed README names \"$title\", a part it leaves out"
  fi
done < <(grep -E '^###? ' "$source_dir/README.md")
if pointer=$(grep -noiE 'docs/|benchmark|\./[a-z-]+\.sh|scripts/' "$readme"); then
  fail "the installed README points to what the package does not hold: $pointer"
fi
echo "installed documentation: ok"
