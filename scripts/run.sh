#!/usr/bin/env bash
# Builds the Release configuration and runs tordane on its built-in default demo, headless, writing
# the last frame to tordane.png. Arguments replace the defaults: ./scripts/run.sh demos/triangle.xml
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tordane
if [ "$#" -eq 0 ]; then
    set -- --seconds 3 --screenshot tordane.png
fi
exec "$root/build/release/host/tordane" "$@"
