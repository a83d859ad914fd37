#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them and prints each figure as a ratio against the baseline
# timed in the same run, beside its target. Extra arguments go to every benchmark program
# (e.g. --benchmark_min_time=1). The raw results stay in build/release/bench/*.json.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset release -DTDN_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j "$(nproc)" --target engine_bench wren_bench host_bench renderer_bench
out="$root/build/release/bench"
for program in engine_bench wren_bench host_bench renderer_bench; do
    "$out/$program" --benchmark_out="$out/$program.json" --benchmark_out_format=json "$@" >&2
done
python3 - "$out/engine_bench.json" "$out/wren_bench.json" "$out/host_bench.json" "$out/renderer_bench.json" <<'PY'
import json, sys

runs = {}
for path in sys.argv[1:]:
    # A program whose benchmarks the filter left out writes an empty file.
    try:
        results = json.load(open(path))
    except (OSError, ValueError):
        continue
    for b in results.get("benchmarks", []):
        runs[b["name"].split("/iterations:")[0]] = b

def seconds(name):
    b = runs[name]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale

def pretty(t):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if t >= scale:
            return f"{t / scale:.3g} {unit}"
    return f"{t / 1e-9:.3g} ns"

print()
print(f"{'figure':44} {'measured':>10} {'baseline':>10} {'ratio':>7} {'target':>7}  result")
def ratio(label, name, base, target):
    if name not in runs or base not in runs or "error_occurred" in runs[name]:
        print(f"{label:44} {'-':>10} {'-':>10} {'-':>7} {target or '-':>7}  not run")
        return
    r = seconds(name) / seconds(base)
    verdict = "" if target is None else ("met" if r <= target else "NOT MET")
    shown = "-" if target is None else f"<={target}"
    print(f"{label:44} {pretty(seconds(name)):>10} {pretty(seconds(base)):>10} {r:7.2f} {shown:>7}  {verdict}")

ratio("td_* entry call (1,000,000 calls)", "LuaCall/td_entry", "LuaCall/bare_cfunction", 1.2)
ratio("Lua run in an interruptible state", "LuaRun/plugin_state", "LuaRun/unwatched_state", 1.02)
ratio("Lua run with a count hook set for good", "LuaRun/unwatched_state_count_hook", "LuaRun/unwatched_state", None)
ratio("frame with 10 FRAME scripts", "Frame/render_frame_10_scripts", "Frame/direct_pcalls_10_scripts", 1.1)
ratio("registry find by id (100,000 records)", "Registry/find_by_id", "Registry/unordered_map_find", 1.5)
ratio("registry core node by id", "Registry/get_core_node", "Registry/unordered_map_find", None)
ratio("registry find by name (list scan)", "Registry/find_by_name", "Registry/unordered_map_find", None)
ratio("XML scene load (~5 MB)", "SceneLoad/xml_into_records", "SceneLoad/tinyxml2_parse", 1.5)
ratio("Vulkan frame against OpenGL (1280 x 720)", "RendererFrame/vulkan_1280x720", "RendererFrame/opengl_1280x720",
      1.5)
wren_targets = {"map_ops": 2, "string_ops": 1.3, "foreign_call": 1.0}
for work in ("method_call", "fib", "binary_trees", "map_ops", "string_ops", "delta_blue", "foreign_call"):
    ratio(f"Wren against Lua: {work}", f"Wren/{work}", f"Lua/{work}", wren_targets.get(work, 1.5))
# Linear in the number of fibers: the time per fiber against that of 10,000.
for count in (40000, 100000):
    name, base = f"Wren/fiber_chain/{count}", "Wren/fiber_chain/10000"
    if name in runs and base in runs:
        runs[f"{name}/per_10000"] = dict(runs[name], real_time=runs[name]["real_time"] * 10000 / count)
    ratio(f"Wren fiber chain: {count:,} per fiber vs 10,000", f"{name}/per_10000", base, 1.3)

def per_entry(label, name, count, base, base_count, target):
    # The time per entry at one size against another: 1 for a search linear in its entries.
    if name not in runs or base not in runs or "error_occurred" in runs[name]:
        print(f"{label:44} {'-':>10} {'-':>10} {'-':>7} {target:>7}  not run")
        return
    r = (seconds(name) / count) / (seconds(base) / base_count)
    print(f"{label:44} {pretty(seconds(name)):>10} {pretty(seconds(base)):>10} {r:7.2f} {'<=' + str(target):>7}  "
          f"{'met' if r <= target else 'NOT MET'}")

per_entry("zip scene search per entry (16,000 / 1,000)", "ZipScene/find/16000", 16000, "ZipScene/find/1000", 1000,
          1.5)
m = runs.get("Memory/scene_100000_records")
if m:
    print(f"memory: peak resident {m['peak_rss_kb'] / 1024:.1f} MiB with 100,000 records, "
          f"{m['bytes_per_record']:.0f} bytes per record (resident growth {m['rss_growth_kb'] / 1024:.1f} MiB)")
PY
