#!/usr/bin/env bash
# build_lock_test.sh SOURCE_DIR -- two of the scripts that build into one folder, started
# together, take turns: while the first is in the folder the second says whom it waits for, and
# goes in only once the first has left; both succeed. The game ./run.sh starts keeps no folder
# waiting. The scripts are the real ones, in a scratch copy where cmake, cpack, the package
# installer and SDL2's build are stand-ins that note who is in which folder: a few seconds.
set -euo pipefail
root=$1
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zolvar-lock.XXXXXX")
groups=()
cleanup() {
  for group in "${groups[@]}"; do kill -- "-$group" 2>/dev/null || true; done
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tree=$SCRATCH/zolvar
mkdir -p "$tree/scripts" "$tree/build" "$SCRATCH/bin"
for script in run.sh web.sh windows.sh scripts/lock.sh scripts/configure.sh \
  scripts/build-web.sh scripts/build-windows.sh; do
  cp "$root/$script" "$tree/$script"
done
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
printf '#!/bin/sh\necho /nowhere/sdl2\n' >"$tree/scripts/sdl2-mingw.sh"
# cmake: notes "in FOLDER WHO" and "out FOLDER WHO" around each run, stays in the folder named
# STUB_HOLD until SCRATCH/go exists, and leaves a game in build-play/bin that stays until
# SCRATCH/game-over exists when STUB_GAME_HOLD is set.
cat >"$SCRATCH/bin/cmake" <<EOF
#!/usr/bin/env bash
folder=""
while [[ \$# -gt 0 ]]; do
  case \$1 in -B | --build) folder=\$2; shift ;; esac
  shift
done
folder=\$(basename "\$folder")
echo "in \$folder \$STUB_WHO" >>"$SCRATCH/log"
if [[ "\$folder" == "\${STUB_HOLD:-}" ]]; then
  touch "$SCRATCH/inside.\$STUB_WHO"
  while [[ -d "$SCRATCH" && ! -e "$SCRATCH/go" ]]; do sleep 0.05; done
fi
if [[ "\$folder" == build-play ]]; then
  mkdir -p "$tree/build-play/bin"
  printf '#!/bin/sh\ntouch "$SCRATCH/game.\$STUB_WHO"\n[ -z "\$STUB_GAME_HOLD" ] && exit 0\n' \
    >"$tree/build-play/bin/zolvar"
  printf 'while [ -d "$SCRATCH" ] && [ ! -e "$SCRATCH/game-over" ]; do sleep 0.05; done\n' \
    >>"$tree/build-play/bin/zolvar"
  chmod +x "$tree/build-play/bin/zolvar"
fi
echo "out \$folder \$STUB_WHO" >>"$SCRATCH/log"
EOF
printf '#!/bin/sh\ntouch zolvar-1.0.0-win64.zip\n' >"$SCRATCH/bin/cpack"
chmod +x "$tree"/*.sh "$tree"/scripts/*.sh "$SCRATCH"/bin/*
export PATH="$SCRATCH/bin:$PATH"

# start WHO ENV... COMMAND...: runs COMMAND in the tree, in a process group of its own, with
# STUB_WHO=WHO and ENV; its output goes to SCRATCH/WHO.out, its status to SCRATCH/WHO.status.
start() {
  local who=$1
  shift
  (cd "$tree" && exec setsid bash -c '"$@"; echo $? >"'"$SCRATCH/$who.status"'"' start \
    env STUB_WHO="$who" "$@") >"$SCRATCH/$who.out" 2>&1 &
  groups+=($!)
}
# await CONDITION WHAT WHO: waits up to ten seconds for the shell test CONDITION; fails saying
# WHAT, and what WHO printed until then.
await() {
  for _ in $(seq 200); do
    eval "$1" && return 0
    sleep 0.05
  done
  fail "$2: $(cat "$SCRATCH/$3.out")"
}
finished() { [[ -e "$SCRATCH/$1.status" ]]; }
succeeded() {
  await "finished $1" "$1 did not finish" "$1"
  [[ $(cat "$SCRATCH/$1.status") == 0 ]] ||
    fail "$1 exits with $(cat "$SCRATCH/$1.status"): $(cat "$SCRATCH/$1.out")"
}

# The folder both build into, the first script and the second, as a user (or test.sh, for
# build-windows.sh) starts them.
cases=(
  "build-play|./web.sh --build|./windows.sh"
  "build-play|./windows.sh|./run.sh"
  "build-web|./web.sh --build|./web.sh --build"
  "build-win|scripts/build-windows.sh build/zolvar-host-tools.cmake build-win|./windows.sh"
)
for case in "${cases[@]}"; do
  IFS='|' read -r folder first second <<<"$case"
  rm -f "$SCRATCH"/{log,go,inside.*,*.status,*.out}
  # shellcheck disable=SC2086 # each command as written, split into words
  start first STUB_HOLD="$folder" $first
  await "[[ -e '$SCRATCH/inside.first' ]]" "'$first' did not get into $folder" first
  # shellcheck disable=SC2086
  start second STUB_HOLD="$folder" $second
  await "grep -q 'in use by' '$SCRATCH/second.out' || [[ -e '$SCRATCH/inside.second' ]] ||
    finished second" "'$second' neither waits nor gets in" second
  if [[ -e "$SCRATCH/inside.second" ]] || finished second; then
    fail "'$second' went into $folder/ while '$first' was in it: $(cat "$SCRATCH/second.out")"
  fi
  # It names the first script and its pid, one of the first's processes.
  waiting=$(grep 'in use by' "$SCRATCH/second.out")
  pid=$(sed -n 's/.* (pid \([0-9]*\)); waiting for it to finish$/\1/p' <<<"$waiting")
  [[ "$waiting" == *": $folder/ is in use by $first (pid $pid); waiting for it to finish" &&
    $(ps -o pgid= -p "$pid" | tr -d ' ') == "${groups[-2]}" ]] ||
    fail "'$second' says '$waiting', not whom it waits for ('$first', process group ${groups[-2]})"
  touch "$SCRATCH/go"
  succeeded first
  succeeded second
  # In the folder, every run of the first comes before every run of the second.
  order=$(sed -n "s/^[a-z]* $folder //p" "$SCRATCH/log" | uniq | paste -sd' ')
  [[ "$order" == "first second" ]] || fail "in $folder/ the turns were: $order"
  echo "$first, then $second in $folder/: the second waited, naming the first"
done

# ./run.sh's game, still running, holds build-play/ no more: ./windows.sh goes straight in.
rm -f "$SCRATCH"/{log,go,inside.*,*.status,*.out}
start player STUB_GAME_HOLD=1 ./run.sh
await "[[ -e '$SCRATCH/game.player' ]]" "./run.sh did not start the game" player
start builder ./windows.sh
await "finished builder" "./windows.sh waits while ./run.sh's game runs" builder
succeeded builder
! grep -q 'in use by' "$SCRATCH/builder.out" ||
  fail "./windows.sh waited for ./run.sh's game: $(cat "$SCRATCH/builder.out")"
touch "$SCRATCH/game-over"
succeeded player
echo "the game ./run.sh starts keeps build-play/ free"
