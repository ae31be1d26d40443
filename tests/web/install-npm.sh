#!/usr/bin/env bash
# install-npm.sh DIR -- installs the browser tests' npm packages (tests/web/package-lock.json) into
# DIR/node_modules with `npm ci`, unless DIR already holds exactly those. No browser is fetched:
# the tests drive the machine's own Chromium.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ $# -eq 1 ]] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$1
if ! command -v npm >/dev/null; then
  "$here/../../scripts/install-deps.sh" npm
fi
mkdir -p "$dir"
if cmp -s "$here/package-lock.json" "$dir/package-lock.json" && [[ -d "$dir/node_modules" ]]; then
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dir/"
cd "$dir"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund
