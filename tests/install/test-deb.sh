#!/usr/bin/env bash
# test-deb.sh BUILD_DIR -- builds the .deb, installs it with apt-get, checks that the desktop
# finds the game (menu entry, icon), starts the installed game under Xvfb, clicks Quit and
# removes the package again. Needs root (or password-less sudo); skipped (77) otherwise.
set -euo pipefail
build=$1

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if sudo -n true 2>/dev/null; then sudo=(sudo -n); else
    echo "SKIP: installing a package needs root"; exit 77
  fi
fi
if dpkg-query -W -f='${Status}' zolvar 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: a zolvar package is already installed here; not touching it"; exit 77
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q zolvar >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/zolvar_*.deb)
echo "package: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
[[ "$depends" == *libsdl2-2.0-0* ]] || { echo "FAIL: the package does not depend on SDL2"; exit 1; }

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
for file in /usr/games/zolvar /usr/share/applications/zolvar.desktop \
            /usr/share/icons/hicolor/128x128/apps/zolvar.png /usr/share/doc/zolvar/copyright \
            /usr/share/doc/zolvar/ComicNeue-OFL.txt /usr/share/man/man6/zolvar.6.gz \
            /usr/share/metainfo/zolvar.metainfo.xml; do
  [[ -f "$file" ]] || { echo "FAIL: $file is not installed"; exit 1; }
done
grep -q '^Categories=.*Game' /usr/share/applications/zolvar.desktop || { echo "FAIL: not a Game"; exit 1; }
# The game is started as the menu starts it: the desktop entry's command.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/zolvar.desktop)
[[ "$command" == /usr/games/zolvar ]] || { echo "FAIL: the menu starts '$command'"; exit 1; }

# The installed game, in a real window.
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/displayfd" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
"$command" >"$work/game.log" 2>&1 &
game=$!
xdotool search --sync --onlyvisible --name '^Zolvar$' >/dev/null
sleep 0.3
xdotool mousemove 988 20 click 1
for _ in $(seq 20); do kill -0 "$game" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$game" 2>/dev/null; then
  kill "$game"; echo "FAIL: the installed game did not end within a second of Quit"; exit 1
fi
wait "$game" && code=0 || code=$?
[[ $code -eq 0 ]] || { echo "FAIL: exit code $code"; cat "$work/game.log"; exit 1; }
echo "installed, played and quit: ok"
