#!/usr/bin/env bash
# sdl2-mingw.sh -- SDL2 for the Windows build: Debian's own source package of it, built static for
# x86_64-w64-mingw32 with only the parts the game uses, into a cache outside the clone.
# Usage: scripts/sdl2-mingw.sh     (prints the install prefix, for CMAKE_PREFIX_PATH)
#
# The cache is keyed by the source version and a hash of this script, the toolchain file, the
# reproducibility flags (cmake/reproducible.cmake) and what the build ignores of the environment
# (scripts/build-environment.sh), so a second build on the same machine finds it ready and a
# change of options or flags builds it anew:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/zolvar/sdl2-mingw/VERSION-HASH/
# The source comes through a private apt configuration (a deb-src line for the system's own
# Debian archive, with its own state and cache folders), so the system's apt is left as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$root/cmake/mingw-w64.cmake"
reproducible="$root/cmake/reproducible.cmake"

# Debian 12's libsdl2. SDL 2.26 waits at least ~10 ms in SDL_WaitEventTimeout on Windows for
# any shorter timeout; the game's event loop takes that into account (platform/sdl2).
readonly SDL_VERSION=2.26.5+dfsg-1

# Only what the game and its benchmarks call: video (the window surface drawn in software),
# events, timers, threads and loadable objects (SDL finds the DPI functions of newer Windows
# versions with it). No audio, input devices other than keyboard and mouse, renderer or GPU API.
sdl_options=(
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF
  -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=OFF
  -DSDL_RENDER_D3D=OFF -DSDL_WASAPI=OFF -DSDL_XINPUT=OFF
  -DSDL_VIDEO=ON -DSDL_EVENTS=ON -DSDL_TIMERS=ON -DSDL_THREADS=ON -DSDL_LOADSO=ON
  -DSDL_ATOMIC=ON -DSDL_CPUINFO=ON -DSDL_FILE=ON
  -DCMAKE_BUILD_TYPE=Release
)

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/zolvar"
key=$( (cat "$0" "$toolchain" "$reproducible" "$root/scripts/build-environment.sh"
  printf '%s\n' "$SDL_VERSION") | sha256sum | cut -c1-12)
prefix="$cache_root/sdl2-mingw/${SDL_VERSION}-${key}"
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

log() { echo "sdl2-mingw.sh: $*" >&2; }

# One build at a time per machine (a CI run beside a developer's): the second waits and then
# finds the first one's result.
mkdir -p "$cache_root"
exec 9>"$cache_root/sdl2-mingw.lock"
flock 9
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

# The private apt: the archive and release the system itself uses for its "deb" lines.
apt_dir="$cache_root/apt"
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(TARGET_OF)' |
  awk -v release="$codename" '$2 == release && $3 == "deb" {print $1; exit}')
[[ -n "$archive" ]] || { log "no Debian archive for $codename in the system's apt sources"; exit 1; }
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $codename main" \
  >"$apt_dir/sources.list"
apt_private=(apt-get -q -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/parts" -o "Dir::State=$apt_dir/state"
  -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")

# The unpacked source is kept too: a change of options builds again without fetching again.
source_parent="$cache_root/sources/libsdl2-$SDL_VERSION"
if [[ ! -f "$source_parent/.complete" ]]; then
  log "fetching libsdl2 $SDL_VERSION's source"
  rm -rf "$source_parent"
  mkdir -p "$source_parent"
  # Lists fetched by an earlier run may already name this version; otherwise fetch them first.
  if ! (cd "$source_parent" && "${apt_private[@]}" source --only-source "libsdl2=$SDL_VERSION" \
          >&2 2>/dev/null); then
    "${apt_private[@]}" update >&2
    (cd "$source_parent" && "${apt_private[@]}" source --only-source "libsdl2=$SDL_VERSION" >&2)
  fi
  touch "$source_parent/.complete"
fi
source_dir=$(find "$source_parent" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)
[[ -n "$source_dir" ]] || { log "apt-get source left no libsdl2 folder in $source_parent"; exit 1; }

work="$cache_root/sdl2-mingw/work-${key}"
rm -rf "$work"
log "building SDL2 for x86_64-w64-mingw32 into $prefix"
# The library goes into the released exe, so it is built as the game is: the cache's folders,
# which differ from machine to machine, never reach it (__FILE__ in SDL's asserts and errors),
# and nor do compiler flags of whoever first asked for it (the cache's key does not hold them).
source "$root/scripts/build-environment.sh"
drop_build_environment
[[ ${#dropped_build_environment[@]} -eq 0 ]] ||
  log "ignoring ${dropped_build_environment[*]} from the environment: every build shares SDL2"
cmake -S "$source_dir" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "${sdl_options[@]}" \
  -DCMAKE_PROJECT_INCLUDE="$reproducible" >&2
cmake --build "$work/build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2
cmake --install "$work/build" >&2
# The licence goes into the zip beside the exe that carries the library.
install -m 644 "$source_dir/LICENSE.txt" "$prefix/LICENSE-SDL2.txt"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
