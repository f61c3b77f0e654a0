#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the repository's clang-format style.
set -euo pipefail
cd "$(dirname "$0")/../.."
files=()
while IFS= read -r f; do
  # A command group header whose group has not landed yet keeps its empty
  # namespace on separate lines, so the group's first entries merge cleanly.
  if [[ "$f" == src/commands/*.h ]] && ! grep -qvE '^(//.*|#.*|namespace vc \{|\}  // namespace vc|)$' "$f"; then
    continue
  fi
  files+=("$f")
done < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run -Werror "${files[@]}"
echo "format: ${#files[@]} files clean"
