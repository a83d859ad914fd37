#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bugprone-* and performance-*) over our own sources, using the
# compile commands of the debug-asan build. Not part of CI: findings are fixed or justified in the
# code with a NOLINT comment that says why. Arguments: file or directory filters (default: all).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ ! -f build/debug-asan/compile_commands.json ]; then
    cmake --preset debug-asan >/dev/null
fi
filters=("$@")
[ ${#filters[@]} -eq 0 ] && filters=(engine scripting api platform host)
files=()
for f in "${filters[@]}"; do
    while IFS= read -r x; do files+=("$x"); done < <(git ls-files "$f" | grep -E '\.cpp$')
done
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p build/debug-asan --quiet 2>/dev/null |
    grep -E 'warning:|error:' | sort -u
