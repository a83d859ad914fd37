#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bugprone-* and performance-*) over our own sources: every C and C++
# file in git (libs/, tests, benchmarks and fuzz harnesses included) and our headers that they
# include, with the compile commands of the clang "fuzz" configuration, which has every target.
# Not part of CI: findings are fixed or justified in the code with a NOLINT comment that says why.
# Arguments: file or directory filters (default: all). Prints each finding once and exits with 1
# when there is any.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset fuzz >/dev/null
# The files that some sources include are generated at build time.
cmake --build --preset fuzz --target wren_sources lua_utf8_tables >/dev/null
filters=("$@")
[ ${#filters[@]} -eq 0 ] && filters=(.)
files=()
for f in "${filters[@]}"; do
    while IFS= read -r x; do files+=("$x"); done < <(git ls-files "$f" | grep -E '\.(c|cpp)$')
done
[ ${#files[@]} -gt 0 ] || { echo "tidy: no C or C++ file in ${filters[*]}" >&2; exit 2; }
# Headers count when they are ours: under one of the tracked top-level folders, not the build's
# generated files nor the system's.
folders="$(git ls-files | sed -n 's|^\([^/.][^/]*\)/.*|\1|p' | sort -u | paste -sd '|')"
header_filter="^$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')/($folders)/"
findings="$(mktemp)"
trap 'rm -f "$findings"' EXIT
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p build/fuzz --quiet --header-filter="$header_filter" 2>/dev/null |
    grep -E 'warning:|error:' | sort -u >"$findings" || true
cat "$findings"
count=$(wc -l <"$findings")
echo "tidy: ${#files[@]} files, $count findings"
[ "$count" -eq 0 ]
