#!/usr/bin/env bash
# Builds the Release configuration and runs the host program on its built-in demo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tordane_host
exec "$root/build/release/host/tordane_host" "$@"
