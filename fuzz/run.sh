#!/usr/bin/env bash
# Builds the fuzz harnesses with clang under AddressSanitizer and UndefinedBehaviorSanitizer (the
# "fuzz" preset, in build/fuzz) and runs one of them. Usage: fuzz/run.sh [seconds] [harness]
# [libFuzzer options...] (defaults: 600 scene_xml). Harnesses: scene_xml, scene_binary, wren,
# lua_utf8, smolv, font_truetype (seeded with DejaVu Sans and the built-in faces' files, inputs up to
# 1 MiB), font_charset, ini; and, run on request only (not replayed), gui_font: GUI fonts through
# their checks and the GUI's atlas build, seeded as font_truetype. Options after the harness go to libFuzzer as they are (-jobs=4 -workers=4, say).
# A file fuzz/<harness>.dict is given as the harness's dictionary.
#
# fuzz/run.sh replay [harness...] builds the whole tree in that configuration instead (the tests and
# benchmarks too, so that clang keeps building all of it) and runs each harness once over its
# committed corpus fuzz/corpus/<harness> (every harness by default). It fails when something does
# not build or an input crashes; CI runs it. With TDN_PRUNE_BUILDS=1 the build folder goes after.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
harnesses=(scene_xml scene_binary wren lua_utf8 smolv font_truetype font_charset ini)
# Harnesses that are run on request only, never replayed by CI.
on_request=(gui_font)
known() {
    local h
    for h in "${harnesses[@]}" "${on_request[@]}"; do [[ "$1" == "$h" ]] && return 0; done
    echo "unknown harness '$1' (${harnesses[*]} ${on_request[*]})" >&2
    exit 2
}
build="$root/build/fuzz"
# intercept_tls_get_addr=0: the sanitizer runtime's TLS interceptor can crash the leak check at exit
# when dlopen'ed libraries use dynamic TLS (see cmake/TdnBuild.cmake).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$root/scripts/setup.sh"
cd "$root"

if [[ "${1:-}" == replay ]]; then
    shift
    selected=("$@")
    [[ ${#selected[@]} -eq 0 ]] && selected=("${harnesses[@]}")
    for h in "${selected[@]}"; do known "$h"; done
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$(nproc)"
    passed=0
    failed=0
    log="$build/replay.log"
    cd "$build"
    for h in "${selected[@]}"; do
        corpus="$root/fuzz/corpus/$h"
        inputs=$(find "$corpus" -type f 2>/dev/null | wc -l)
        # -runs=0: every input of the corpus once, no fuzzing; a crash is written beside the log.
        if [[ "$inputs" -gt 0 ]] &&
            "$build/fuzz/${h}_fuzzer" -runs=0 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/" \
                "$corpus" >"$log" 2>&1; then
            echo "fuzz replay: $h: $inputs inputs, no finding"
            passed=$((passed + 1))
        else
            [[ "$inputs" -gt 0 ]] || echo "no inputs in $corpus" >"$log"
            echo "fuzz replay: $h FAILED:"
            tail -n 60 "$log"
            failed=$((failed + 1))
        fi
    done
    echo "fuzz replay: $passed passed, $failed failed"
    cd "$root"
    # On a machine with little disk (CI), the build folder goes once the replay is done.
    if [[ "${TDN_PRUNE_BUILDS:-}" == 1 ]]; then rm -rf "$build"; fi
    [[ "$failed" -eq 0 ]]
    exit
fi

seconds="${1:-600}"
harness="${2:-scene_xml}"
shift $(($# < 2 ? $# : 2))
known "$harness"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${harness}_fuzzer" -j "$(nproc)"
corpus="$build/corpus/$harness"
mkdir -p "$corpus"
options=()
if [[ -f "$root/fuzz/$harness.dict" ]]; then options+=("-dict=$root/fuzz/$harness.dict"); fi
max_len=65536
if [[ "$harness" == font_truetype || "$harness" == gui_font ]]; then
    # Whole font files as seeds: the installed faces the engine embeds, and DejaVu Sans.
    max_len=1048576
    for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf \
        /usr/share/fonts/truetype/hack/Hack-Regular.ttf /usr/share/fonts/truetype/hack/Hack-Bold.ttf \
        /usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf \
        /usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf \
        /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf \
        /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf \
        /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-MediumItalic.ttf; do
        [[ -f "$f" ]] && cp -n "$f" "$corpus/"
    done
fi
# The committed corpus joins the seeds where the harness has one.
corpora=("$corpus")
if [[ -d "$root/fuzz/corpus/$harness" ]]; then corpora+=("$root/fuzz/corpus/$harness"); fi
cd "$build"
exec "$build/fuzz/${harness}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    "${options[@]}" "$@" "${corpora[@]}"
