#!/usr/bin/env bash
# install-npm.sh DIR -- installs the browser tests' npm packages (tests/web/package-lock.json) into
# DIR/node_modules with `npm ci`, unless DIR already holds exactly those. No browser is fetched:
# the tests drive the machine's own Chromium.
#
# playwright-core is held at 1.61, the last release whose engines accept node 18, Debian 12's
# node (it comes with emscripten); later releases refuse to run on anything older than node 20.
# The node on PATH is checked against what the locked packages ask for before anything is
# installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ $# -eq 1 ]] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$1
if ! command -v node >/dev/null; then
  echo "SKIP: node is not installed (Debian package nodejs, which emscripten brings)" >&2
  exit 77
fi
if ! command -v npm >/dev/null; then
  "$here/../../scripts/install-deps.sh" npm
fi

# The oldest node major version the locked packages accept, from their "engines" (">=N").
node_major=$(node -p 'process.versions.node.split(".")[0]')
needed_major=$(node -p "Math.max(0, ...Object.values(require('$here/package-lock.json').packages)
  .map((p) => /^>=\\s*(\\d+)/.exec((p.engines || {}).node || '')).filter(Boolean).map((m) => +m[1]))")
if ((node_major < needed_major)); then
  echo "FAIL: node $(node --version) is on PATH; the browser tests' packages need node" \
    "$needed_major or later" >&2
  exit 1
fi

mkdir -p "$dir"
if cmp -s "$here/package-lock.json" "$dir/package-lock.json" && [[ -d "$dir/node_modules" ]]; then
  echo "install-npm.sh: $dir holds the locked packages already (node $(node --version))"
  exit 0
fi
echo "install-npm.sh: npm ci of tests/web/package-lock.json into $dir with node $(node --version)" \
  "and npm $(npm --version) (packages for node $needed_major or later; no browser download)"
cp "$here/package.json" "$here/package-lock.json" "$dir/"
cd "$dir"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund
