#!/usr/bin/env bash
# Builds with ThreadSanitizer and runs the threaded tests (label "threads").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)"
ctest --preset tsan -j "$(nproc)" -L threads "$@"
if [[ "${TDN_PRUNE_BUILDS:-}" == 1 ]]; then rm -rf "$root/build/tsan"; fi
