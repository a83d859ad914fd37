#!/usr/bin/env bash
# Builds the Debug configuration with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test, then builds with ThreadSanitizer and runs the threaded tests (label "threads").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
jobs="$(nproc)"
cmake --preset debug-asan >/dev/null
cmake --build --preset debug-asan -j "$jobs"
ctest --preset debug-asan -j "$jobs" "$@"
# On a machine with little disk (CI), a build folder goes once its tests have passed.
if [[ "${TDN_PRUNE_BUILDS:-}" == 1 ]]; then rm -rf "$root/build/debug-asan"; fi
"$root/scripts/tsan.sh"
