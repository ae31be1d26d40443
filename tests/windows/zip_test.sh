#!/usr/bin/env bash
# zip_test.sh -- the Windows zip, made by cpack from this build: the game, the readme and every
# licence, under 1 MB; and the programs import only DLLs that come with Windows.
#
#   zip_test.sh BUILD_DIR ZOLVAR.EXE ZOLVAR_REPLAY.EXE
BUILD=$1
shift
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
require_tools cpack unzip identify x86_64-w64-mingw32-objdump

cpack --config "$BUILD/CPackConfig.cmake" -G ZIP -B "$SCRATCH" >"$SCRATCH/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$SCRATCH/cpack.log")"
zips=("$SCRATCH"/zolvar-*-win64.zip)
[[ -f "${zips[0]}" ]] || fail "cpack made no zolvar-VERSION-win64.zip: $(ls "$SCRATCH")"
zip=${zips[0]}
size=$(stat -c %s "$zip")
((size < 1024 * 1024)) || fail "the zip is $size bytes, over 1 MB"

folder=$(basename "$zip" .zip)
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sed "s|^$folder/||" | sort)
expected=$(printf '%s\n' zolvar.exe README.txt LICENSE.txt licenses/ComicNeue-OFL.txt \
  licenses/DejaVuSans-LICENSE.txt licenses/LICENSE-SDL2.txt licenses/mingw-w64-runtime.txt \
  licenses/gcc-runtime.txt | sort)
[[ "$listed" == "$expected" ]] || fail "the zip holds:
$listed
expected:
$expected"
unzip -p "$zip" "$folder/README.txt" | grep -q $'^The keys\r$' || fail "README.txt has no CR LF line ends"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
title=$(unzip -p "$zip" "$folder/README.txt" | head -n1)
[[ "$title" == "Zolvar $version for Windows"$'\r' ]] || fail "README.txt opens '$title', not with version $version"

# What any Windows since 7 has in System32; the C runtime msvcrt.dll among them.
readonly SYSTEM_DLLS="advapi32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32
  version winmm"
unzip -p "$zip" "$folder/zolvar.exe" >"$SCRATCH/zolvar.exe"
for exe in "$SCRATCH/zolvar.exe" "$@"; do
  while read -r dll; do
    name=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
    grep -qw "${name%.dll}" <<<"$SYSTEM_DLLS" ||
      fail "$(basename "$exe") imports $dll, which Windows does not have"
  done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: \(.*\)$/\1/p')
done
headers=$(x86_64-w64-mingw32-objdump -p "$SCRATCH/zolvar.exe")
grep -q 'Subsystem\s*00000002' <<<"$headers" ||
  fail "zolvar.exe is not a program of the Windows desktop (subsystem 2): a console would open"
# The icon in the exe's resources: the rider's tile at each size Windows picks from.
icon_sizes=$(identify -format '%wx%h ' "$BUILD/programs/desktop/zolvar.ico" 2>&1) ||
  fail "the icon file is not one: $icon_sizes"
[[ "$icon_sizes" == "48x48 64x64 128x128 256x256 " ]] || fail "the icon holds the sizes $icon_sizes"

# The manifest: real screen pixels at any scaling, so the window is 1024 x 768 of them.
grep -qa 'PerMonitorV2' "$SCRATCH/zolvar.exe" || fail "zolvar.exe declares no awareness of the screen's scaling"
echo "windows zip_test: $(basename "$zip"), $size bytes"
