#!/usr/bin/env bash
# check-format.sh SOURCE_DIR -- fails, listing the files, if any C++ source is not formatted as
# .clang-format says.
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "SKIP: clang-format is not installed"; exit 77; }
mapfile -t files < <(find . \( -path './build*' -o -path './.git' \) -prune -o \
                       -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
bad=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done
if [[ ${#bad[@]} -gt 0 ]]; then
  echo "not clang-format clean (run clang-format -i on them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} files clang-format clean"
