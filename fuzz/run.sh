#!/usr/bin/env bash
# Builds the fuzz harnesses with clang under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs one of them. Usage: fuzz/run.sh [seconds] [harness] [libFuzzer options...]
# (defaults: 600 scene_xml). Harnesses: scene_xml, scene_binary, wren, lua_utf8, smolv. Options
# after the harness go to libFuzzer as they are (-jobs=4 -workers=4, say). A file
# fuzz/<harness>.dict is given as the harness's dictionary.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
harness="${2:-scene_xml}"
shift $(($# < 2 ? $# : 2))
case "$harness" in
    scene_xml | scene_binary | wren | lua_utf8 | smolv) ;;
    *)
        echo "unknown harness '$harness' (scene_xml, scene_binary, wren, lua_utf8, smolv)" >&2
        exit 2
        ;;
esac
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTDN_SANITIZE=address \
    -DTDN_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target "${harness}_fuzzer" -j "$(nproc)"
corpus="$build/corpus/$harness"
mkdir -p "$corpus"
options=()
if [[ -f "$root/fuzz/$harness.dict" ]]; then options+=("-dict=$root/fuzz/$harness.dict"); fi
# intercept_tls_get_addr=0: the sanitizer runtime's TLS interceptor can crash the leak check at exit
# when dlopen'ed libraries use dynamic TLS (see cmake/TdnBuild.cmake).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
exec "$build/fuzz/${harness}_fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    "${options[@]}" "$@" "$corpus" "$root/fuzz/corpus/$harness"
