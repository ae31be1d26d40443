#!/usr/bin/env bash
# install-deps.sh -- installs the Debian 12 packages one purpose needs, only those missing.
# Usage: scripts/install-deps.sh [PURPOSE...]   (default: play)
#   play  building the game (and its .deb) and playing it: what ./run.sh asks for
#   web   building the game as a web page and serving it: what ./web.sh asks for; implies play
#   npm   npm, for the browser tests' packages, where node came without it
#   unit  building every test and running the quick loop, ctest -L unit; implies play
#   windows  the Windows build and its tests under Wine (./windows.sh); implies play
#   test  everything ./test.sh runs; implies unit, web and windows
# A new purpose is one list below and one line in "builds_on".
# Uses sudo when not run as root; waits for another apt or dpkg to finish instead of failing.
set -euo pipefail

# Building and playing. build-essential brings dpkg-dev (dpkg-shlibdeps for the .deb); cpack
# finds the programs in the package with file. FreeType bakes the fonts while the game is built.
# The native Wayland window needs the client and cursor libraries, xkbcommon, and the protocols
# with the scanner that makes their code.
play=(
  build-essential cmake pkg-config
  libsdl2-dev libfreetype-dev zlib1g-dev
  libwayland-dev libxkbcommon-dev wayland-protocols libwayland-bin
  fonts-comic-neue fonts-dejavu-core
  file
)

# The web page on top of play (whose native build runs the host tools): emscripten, which brings
# node for the replay runner and the local server.
web=(
  emscripten
)

npm=(
  npm
)

# The quick loop on top of play: GoogleTest. (The rest of the test build, the end-to-end tests'
# helpers among them, builds with what play brings; perl's syscall.ph, which the test harness
# uses, comes with build-essential's perl.)
unit=(
  libgtest-dev
)

# The tests on top of unit and web: the real window under Xvfb (with
# a window manager, openbox, and the game's processes listed by procps), the format check, the
# sanitizer and fuzzing build, the package checks, and the page in Chromium.
# zenity is there so that the message box test shows the game never falls back to it, as SDL
# would on every GNOME desktop. mutter and weston with Xwayland, each in a D-Bus session of its
# own, are the Wayland desktops of the compositor tests; stress-ng keeps every core busy while
# they click Quit. (No dbus-x11: it would make SDL start a D-Bus daemon for every X display.)
# firefox-esr is the second browser the page is checked in.
# The release is built twice with a shifted clock (faketime), another locale (locales-all) and
# more, and diffoscope shows where two builds differ.
test=(
  xvfb xfonts-base xdotool imagemagick x11-utils openbox procps
  clang-format clang-14 libclang-rt-14-dev
  lintian appstream desktop-file-utils man-db
  zenity
  chromium firefox-esr
  mutter weston xwayland dbus stress-ng
  diffoscope faketime locales-all
)

# The Windows build (./windows.sh): the cross compiler and its zlib, the tools that fetch and
# unpack SDL2's Debian source, GoogleTest's source, Wine and what its tests under Xvfb use.
windows=(
  mingw-w64 libz-mingw-w64-dev dpkg-dev googletest zip unzip
  wine wine64 xvfb xfonts-base xdotool imagemagick x11-utils
)

# Every purpose, and the purposes it needs as well.
declare -A builds_on=(
  [play]=""
  [web]="play"
  [npm]=""
  [unit]="play"
  [windows]="play"
  [test]="unit web windows"
)

purposes=("$@")
[[ ${#purposes[@]} -gt 0 ]] || purposes=(play)
wanted=()
add_purpose() {
  local purpose=$1
  if [[ -z "$purpose" || ! -v "builds_on[$purpose]" ]]; then
    echo "install-deps.sh: unknown purpose '$purpose' (known: ${!builds_on[*]})" >&2
    exit 2
  fi
  local -n list=$purpose
  wanted+=("${list[@]}")
  local implied
  for implied in ${builds_on[$purpose]}; do add_purpose "$implied"; done
}
for purpose in "${purposes[@]}"; do add_purpose "$purpose"; done

missing=()
for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
echo "Installing: ${missing[*]}"
# apt-get update does not wait for the lock of the package lists; another apt holding it is
# retried for up to ten minutes.
for attempt in $(seq 60); do
  "${apt[@]}" update && break
  [[ $attempt -lt 60 ]] || exit 1
  echo "install-deps.sh: apt-get update failed; trying again in 10 s" >&2
  sleep 10
done
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
