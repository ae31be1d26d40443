#!/usr/bin/env bash
# wine_prefix.sh -- the template Wine prefix of one run of the Windows tests.
#   wine_prefix.sh create DIR    a fresh prefix in DIR (whatever DIR held before is removed)
#   wine_prefix.sh remove DIR    stops its Wine session and removes DIR
# Each test copies the template into a prefix of its own (cmake/wine-run.sh, wine_lib.sh), so
# tests run side by side, each with its own Wine session, and none changes what the next sees.
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 create|remove DIR" >&2; exit 2; }
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all

if [[ -d "$WINEPREFIX" ]]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
rm -f "$WINEPREFIX.log"
[[ "$action" == remove ]] && exit 0
[[ "$action" == create ]] || { echo "$0: unknown action '$action'" >&2; exit 2; }
command -v wine >/dev/null || { echo "SKIP: wine is not installed (Debian packages wine wine64)" >&2; exit 77; }

# Made without a display, and without the .NET and HTML engines that Wine would offer to
# download: the game needs neither.
mkdir -p "$WINEPREFIX"
# Wine's notes on the way (no 32-bit part, "configuration updated") go to a log.
log="$WINEPREFIX.log"
env -u DISPLAY -u WAYLAND_DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init 2>"$log" ||
  { cat "$log" >&2; exit 1; }
# Without a window manager, Wine's own management of its windows waits two seconds whenever a
# window closes; unmanaged, a window is placed exactly where the program asks.
env -u DISPLAY -u WAYLAND_DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
# The registry reaches its files when the session ends.
wineserver -w
grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" || { echo "FAIL: Managed=N is not in the registry" >&2; exit 1; }
echo "Wine prefix ready in $WINEPREFIX"
