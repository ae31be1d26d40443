# lock.sh -- sourced by the scripts that build into a folder another script may be building into
# at the same time (./run.sh, ./web.sh and ./windows.sh share build-play/; test.sh and
# ./windows.sh share build-win/): one of them at a time per folder, and one ./release.sh per
# checkout. Uses flock (util-linux, in every Debian system).
#
# shellcheck shell=bash
#
# A lock is a file; whoever holds it writes its command line and pid into it, so that whoever
# waits can say for whom. It is held through an open descriptor: it ends with the script, or
# earlier with unlock_folder. The programs a script starts inherit the descriptor, and the locks
# it holds are listed in ZOLVAR_HELD_LOCKS (one file a line), so that a script it runs
# (scripts/build-windows.sh under ./windows.sh) has the lock already instead of waiting for its
# own caller.

zolvar_lock_holder="$0${*:+ $*} (pid $$)"
declare -A zolvar_lock_fds=()

# lock_folder DIR: makes DIR if need be and holds its lock (DIR/.build.lock) until the script
# ends or unlock_folder DIR; while another script holds it, says which and waits.
lock_folder() {
  mkdir -p "$1"
  zolvar_lock "$1/.build.lock" wait "$1/ is in use by"
}

# unlock_folder DIR: lets go of DIR's lock before the script ends (before it execs the game or
# the server, which must not keep a build waiting).
unlock_folder() {
  local file fd
  file=$(realpath -m -- "$1/.build.lock")
  fd=${zolvar_lock_fds[$file]:-}
  [[ -n "$fd" ]] || return 0
  exec {fd}>&-
  unset "zolvar_lock_fds[$file]"
  ZOLVAR_HELD_LOCKS=$(grep -vxF -- "$file" <<<"$ZOLVAR_HELD_LOCKS") || true
}

# lock_or_refuse FILE WHAT: holds the lock FILE until the script ends; while another script holds
# it, says "WHAT COMMAND (pid N)" and exits with 1.
lock_or_refuse() {
  zolvar_lock "$1" refuse "$2"
}

zolvar_lock() {
  local file mode=$2 what=$3 fd holder
  file=$(realpath -m -- "$1")
  # Held by the script that runs this one: its descriptor is ours too.
  if grep -qxF -- "$file" <<<"${ZOLVAR_HELD_LOCKS:-}"; then
    return 0
  fi
  exec {fd}>>"$file"
  if ! flock -n "$fd"; then
    holder=$(cat -- "$file" 2>/dev/null) || true
    holder="${holder:-another script}"
    if [[ $mode == refuse ]]; then
      echo "$(basename "$0"): $what $holder" >&2
      exit 1
    fi
    echo "$(basename "$0"): $what $holder; waiting for it to finish" >&2
    flock "$fd"
  fi
  printf '%s\n' "$zolvar_lock_holder" >"$file"
  zolvar_lock_fds[$file]=$fd
  ZOLVAR_HELD_LOCKS="${ZOLVAR_HELD_LOCKS:+$ZOLVAR_HELD_LOCKS$'\n'}$file"
  export ZOLVAR_HELD_LOCKS
}
