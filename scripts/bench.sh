#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them and prints each figure as a ratio against the baseline
# timed in the same run, beside its target. Extra arguments go to both benchmark programs
# (e.g. --benchmark_min_time=1). The raw results stay in build/release/bench/*.json.
# BENCH_JOBS sets the build's parallel jobs (default: every core); HOST_FRAMES the frames of each
# host-against-EGL run of bench/quad.xml (default 3000; 0 leaves out that comparison and those of
# the other scenes of bench/, whose frame counts are their own).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset release -DTDN_BUILD_BENCH=ON >/dev/null
cmake --build --preset release -j "${BENCH_JOBS:-$(nproc)}" --target engine_bench wren_bench host_bench renderer_bench command_list_bench egl_frame tordane
out="$root/build/release/bench"
for program in engine_bench wren_bench host_bench renderer_bench command_list_bench; do
    "$out/$program" --benchmark_out="$out/$program.json" --benchmark_out_format=json "$@" >&2
done
# The host's frames of bench/quad.xml against the same frames drawn by a bare EGL program: five
# runs of each in turn, the medians compared.
frames="${HOST_FRAMES:-3000}"
: >"$out/host_frame.txt"
if [ "$frames" -gt 0 ]; then
    for _ in 1 2 3 4 5; do
        "$root/build/release/host/tordane" --frames "$frames" "$root/bench/quad.xml" | tail -n 1 >>"$out/host_frame.txt"
        "$out/egl_frame" "$frames" >>"$out/host_frame.txt"
    done
    cat "$out/host_frame.txt" >&2
fi
# bench/quad.xml's frames with a threaded PNG screenshot of every 30th frame against the same
# frames without, five runs of each in turn; the images go to a scratch directory.
: >"$out/screenshot_frames.txt"
if [ "$frames" -gt 0 ]; then
    mkdir -p "$out/shots"
    for _ in 1 2 3 4 5; do
        printf 'plain ' >>"$out/screenshot_frames.txt"
        (cd "$out/shots" && "$root/build/release/host/tordane" --frames "$frames" "$root/bench/quad.xml") |
            tail -n 1 >>"$out/screenshot_frames.txt"
        printf 'shots ' >>"$out/screenshot_frames.txt"
        (cd "$out/shots" && "$root/build/release/host/tordane" --frames "$frames" "$root/bench/quad_screenshots.xml") |
            tail -n 1 >>"$out/screenshot_frames.txt"
    done
    rm -rf "$out/shots"
fi
# The scenes of bench/ drawn by the host against the same drawing by egl_frame alone, three runs
# of each in turn; the 1,000 objects also on the Vulkan renderer, against the host's OpenGL frame.
: >"$out/scene_frames.txt"
if [ "$frames" -gt 0 ]; then
    for _ in 1 2 3; do
        for scene in objects:1000 mesh:60 particles:500; do
            name="${scene%%:*}" count="${scene##*:}"
            printf '%s gl ' "$name" >>"$out/scene_frames.txt"
            "$root/build/release/host/tordane" --frames "$count" "$root/bench/$name.xml" | tail -n 1 >>"$out/scene_frames.txt"
            if [ "$name" = objects ]; then
                printf '%s vk ' "$name" >>"$out/scene_frames.txt"
                "$root/build/release/host/tordane" --renderer vk --frames "$count" "$root/bench/$name.xml" |
                    tail -n 1 >>"$out/scene_frames.txt"
            fi
            printf '%s egl ' "$name" >>"$out/scene_frames.txt"
            "$out/egl_frame" "$name" "$count" >>"$out/scene_frames.txt"
        done
    done
    cat "$out/scene_frames.txt" >&2
fi
SCREENSHOT_FRAMES="$out/screenshot_frames.txt" python3 - "$out/host_frame.txt" "$out/scene_frames.txt" "$out/engine_bench.json" "$out/wren_bench.json" "$out/host_bench.json" "$out/renderer_bench.json" "$out/command_list_bench.json" <<'PY'
import json, re, statistics, sys

runs = {}
for path in sys.argv[3:]:
    # A program whose benchmarks the filter left out writes an empty file.
    try:
        results = json.load(open(path))
    except (OSError, ValueError):
        continue
    for b in results.get("benchmarks", []):
        runs[re.sub(r"/(iterations|min_warmup_time|min_time):[^/]*", "", b["name"])] = b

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

def line(label, measured, base, target):
    r = measured / base
    verdict = "" if target is None else ("met" if r <= target else "NOT MET")
    shown = "-" if target is None else f"<={target}"
    print(f"{label:44} {pretty(measured):>10} {pretty(base):>10} {r:7.2f} {shown:>7}  {verdict}")

def have(*names):
    return all(n in runs and "error_occurred" not in runs[n] for n in names)

# Time per record (or per script) at the largest size against the smallest: 1 for linear growth.
def per_record(label, family, small, large, target):
    a, b = f"{family}/{small}", f"{family}/{large}"
    if not have(a, b):
        print(f"{label:44} {'-':>10} {'-':>10} {'-':>7} {str(target or '-'):>7}  not run")
        return
    line(label, seconds(b) / large, seconds(a) / small, target)

ratio("td_* entry call (1,000,000 calls)", "LuaCall/td_entry", "LuaCall/bare_cfunction", 1.2)
ratio("td_* entry call from Python (10,000 calls)", "PythonCall/td_entry", "PythonCall/bare_extension", 2.0)
ratio("Julia 4D frame of 256 x 256 on OpenCL", "Julia4dFrame/engine", "Julia4dFrame/direct", 1.15)
ratio("ray cast of a 200,000-triangle mesh", "Raycast/object", "Raycast/inline_world", 1.5)
ratio("Lua run in an interruptible state", "LuaRun/plugin_state", "LuaRun/unwatched_state", 1.02)
ratio("Lua run with a count hook set for good", "LuaRun/unwatched_state_count_hook", "LuaRun/unwatched_state", None)
if have("Frame/render_frame/0"):
    f = runs["Frame/render_frame/0"]
    print(f"{'frame fixed cost (no scripts)':44} {pretty(seconds('Frame/render_frame/0')):>10} "
          f"{'-':>10} {'-':>7} {'-':>7}  {f.get('renderer_calls', 0):.0f} renderer calls")
if have("Frame/render_frame/10", "Frame/render_frame/100", "Frame/direct_pcalls/10", "Frame/direct_pcalls/100"):
    slope = (seconds("Frame/render_frame/100") - seconds("Frame/render_frame/10")) / 90
    base = (seconds("Frame/direct_pcalls/100") - seconds("Frame/direct_pcalls/10")) / 90
    line("frame cost per FRAME script (10 to 100)", slope, base, 1.3)
else:
    print(f"{'frame cost per FRAME script (10 to 100)':44} {'-':>10} {'-':>10} {'-':>7} {'<=1.3':>7}  not run")
for what, name, base, target in (("find by id", "find_by_id", "unordered_map_find", 1.5),
                                 ("find by name", "find_by_name", "unordered_map_find_name", 3),
                                 ("core node by id", "get_core_node", "unordered_map_find", 3)):
    ratio(f"registry {what} (100,000 records)", f"Registry/{name}", f"Registry/{base}", target)
    ratio(f"registry {what}, miss", f"Registry/{name}_miss", f"Registry/{base}_miss", target)
ratio("  unordered_map::find inside the lock", "Registry/unordered_map_find_locked", "Registry/unordered_map_find", None)
ratio("  name find inside the lock", "Registry/unordered_map_find_name_locked", "Registry/unordered_map_find_name", None)
ratio("  the id table without the lock", "Registry/id_table_find_unlocked", "Registry/unordered_map_find", None)
for n in (1000, 10000, 100000, 400000):
    ratio(f"XML scene load, {n} records", f"SceneLoad/xml_into_records/{n}", f"SceneLoad/tinyxml2_parse_walk/{n}", 1.5)
per_record("XML load per record, 400k against 1k", "SceneLoad/xml_into_records", 1000, 400000, 1.3)
per_record("  the same, caches emptied before each load", "SceneLoad/xml_into_records_cold", 1000, 400000, None)
per_record("teardown per record, 400k against 1k", "SceneLoad/teardown", 1000, 400000, 1.3)
per_record("  the same, caches emptied before each", "SceneLoad/teardown_cold", 1000, 400000, None)
per_record("  TinyXML2 walk per record, 400k against 1k", "SceneLoad/tinyxml2_parse_walk", 1000, 400000, None)
per_record("INIT compile per script, 40k against 1k", "Compile/init_scripts", 1000, 40000, 1.3)
ratio("Vulkan frame against OpenGL (1280 x 720)", "RendererFrame/vulkan_1280x720", "RendererFrame/opengl_1280x720",
      1.5)
ratio("GUI demo frame through td_imgui", "GuiFrame/td_imgui", "GuiFrame/direct", 1.2)
ratio("GUI frame of 200 widgets through td_imgui", "GuiWidgets/td_imgui", "GuiWidgets/direct", 3)
ratio("GUI frame of a 100,000-point data plot", "GuiPlot/data_plot", "GuiPlot/direct_polyline", 2.0)
ratio("64 MiB memory editor window against bare rows", "GuiEditors/memory_editor_64mib", "GuiEditors/memory_rows_direct", 2.0)
ratio("text editor of 100,000 lines against 100", "GuiEditors/text_editor_100000_lines", "GuiEditors/text_editor_100_lines", 1.5)
ratio("node editor frame: 500 nodes, 1,000 links", "NodeEditor/exports", "NodeEditor/bare_draw_lists", 3.0)
ratio("GUI demo frame drawn by the overlay (GL)", "GuiDraw/overlay_draw", "GuiDraw/imgui_opengl3", 1.5)
ratio("GUI demo frame drawn by the overlay (Vulkan)", "GuiDraw/vk_overlay_draw", "GuiDraw/vk_direct", 1.5)
ratio("10,000 glyphs a frame through the font (GL)", "Text/font_10000_glyphs", "Text/packed_quads_10000_glyphs", 1.5)
ratio("vector-graphics frame (1280 x 720) through the layer", "VectorGraphics/layer_frame", "VectorGraphics/bare_cairo", 1.5)
ratio("SHA-256 of a 256 MiB file against sha256sum", "Digest/file_sha256_v3", "Digest/sha256sum", 1.2)
ratio("sync PNG screenshot 1920x1080 against stb", "Screenshot/sync_png_1920x1080", "Screenshot/bare_stbi_png_1920x1080", 1.3)
ratio("QR code of 300 bytes (M) against qrencode", "QrCode/gen_v1_300_bytes_M", "QrCode/bare_qrencode_inline", 1.2)
ratio("SHA-256 of 64 MiB against EVP_Digest", "Digest/buffer_sha256_v3", "Digest/evp_digest", 1.05)
ratio("100,000-row query loop through td_sqlite3", "Sqlite/query_td_sqlite3", "Sqlite/query_bare", 4)
ratio("100,000 inserts through tdn_sqlite3_db_*", "Sqlite/insert_exports", "Sqlite/insert_bare", 1.3)
ratio("1,000 draws in a command list through td_vk", "CommandList/draws_1000_td_vk",
      "CommandList/draws_1000_direct", 1.3)
ratio("Box2D frame of 1,000 bodies through the engine", "Box2D/engine_frame_1000", "Box2D/b2world_step_1000", 1.1)
ratio("Bullet3 frame of 1,000 boxes through the engine", "Bullet3/engine_frame_1000", "Bullet3/bullet_step_1000", 1.1)
ratio("Bullet3 sync of 1,000 bound meshes", "Bullet3/engine_sync_1000", "Bullet3/direct_set_transform_1000", 1.3)
ratio("FleX step of 10,000 fluid particles through the engine", "FleX/engine_update_10000", "FleX/pbd_step_10000", 1.05)
ratio("FleX copy of 10,000 positions into a vertex buffer", "FleX/engine_copy_to_vb_10000",
      "FleX/direct_copy_to_vb_10000", 1.2)
ratio("PhysX 4 frame of 1,000 boxes with render-set instances", "PhysX4/engine_frame_1000", "PhysX4/bullet_step_1000", 1.1)
ratio("PhysX 5 PBD step of 10,000 fluid particles among box actors", "PhysX5/engine_pbd_step_10000",
      "PhysX5/pbd_step_10000", 1.1)
ratio("PhysX 3 frame of 1,000 boxes through the engine", "PhysX3/engine_frame_1000", "PhysX3/bullet_step_1000", 1.1)
ratio("PhysX 3 instanced render set of 10,000 boxes", "PhysX3/engine_instancing_10000",
      "PhysX3/core_instances_10000", 1.3)
for what, name in (("resize to 512 x 512", "resize_1024_to_512"), ("gaussian blur", "gaussian_blur_1024"),
                   ("swirl", "swirl_1024")):
    ratio(f"ImageMagick texture {what} (1024 x 1024)", f"ImageMagick/texture_{name}",
          f"ImageMagick/magick_{name}", 1.1)
ratio("ImageMagick file resize of a 2048 x 2048 PNG", "ImageMagick/file_resize_2048",
      "ImageMagick/magick_file_resize_2048", 1.1)
ratio("video: 100 frames of 640 x 360 to RGB24", "Video/engine_100_frames_rgb24",
      "Video/libav_100_frames_rgb24", 1.2)
wren_targets = {"map_ops": 2, "string_ops": 1.3, "foreign_call": 1.0}
for work in ("method_call", "fib", "binary_trees", "map_ops", "string_ops", "delta_blue", "foreign_call"):
    ratio(f"Wren against Lua: {work}", f"Wren/{work}", f"Lua/{work}", wren_targets.get(work, 1.5))
# Linear in the number of fibers: the time per fiber against that of 10,000.
for count in (40000, 100000):
    per_record(f"Wren fiber chain: {count:,} per fiber vs 10,000", "Wren/fiber_chain", 10000, count, 1.3)
# Linear in the number of entries: the time per entry at 16,000 against that at 1,000.
per_record("zip scene search per entry (16,000 / 1,000)", "ZipScene/find", 1000, 16000, 1.5)
per_record("ribbon add_point per point (16,000 / 1,000)", "Ribbon/add_points", 1000, 16000, 1.5)
per_record("particle step per particle (100,000 / 10,000)", "ParticleStep/fill_and_empty", 10000, 100000, 1.5)
fps = {"tordane": [], "egl_frame": []}
for text in open(sys.argv[1]):
    m = re.match(r"(tordane|egl_frame): .* ([0-9.]+) fps average", text)
    if m:
        fps[m.group(1)].append(float(m.group(2)))
if fps["tordane"] and fps["egl_frame"]:
    line("host frame against bare EGL (bench/quad.xml)", 1 / statistics.median(fps["tordane"]),
         1 / statistics.median(fps["egl_frame"]), 1.05)
import os
shot_fps = {"plain": [], "shots": []}
for text in open(os.environ["SCREENSHOT_FRAMES"]):
    m = re.match(r"(plain|shots) tordane: .* ([0-9.]+) fps average", text)
    if m:
        shot_fps[m.group(1)].append(float(m.group(2)))
if shot_fps["plain"] and shot_fps["shots"]:
    line("quad.xml, threaded PNG every 30th frame", 1 / statistics.median(shot_fps["shots"]),
         1 / statistics.median(shot_fps["plain"]), 1.2)
else:
    print(f"{'quad.xml, threaded PNG every 30th frame':44} {'-':>10} {'-':>10} {'-':>7} {'<=1.2':>7}  not run")
scene_fps = {}
for text in open(sys.argv[2]):
    m = re.match(r"(\w+) (gl|vk|egl) (?:tordane|egl_frame): .* ([0-9.]+) fps average", text)
    if m:
        scene_fps.setdefault((m.group(1), m.group(2)), []).append(float(m.group(3)))
def frame_time(scene, side):
    rates = scene_fps.get((scene, side))
    return 1 / statistics.median(rates) if rates else None
for label, scene, side, base, target in (
        ("1,000 objects against bare EGL (GL)", "objects", "gl", "egl", 1.3),
        ("1,000 objects on Vulkan against GL", "objects", "vk", "gl", 1.0),
        ("mesh of 1,000,000 triangles against bare EGL", "mesh", "gl", "egl", 1.1),
        ("100,000 particles against bare EGL", "particles", "gl", "egl", 1.3)):
    a, b = frame_time(scene, side), frame_time(scene, base)
    if a and b:
        line(label, a, b, target)
    else:
        print(f"{label:44} {'-':>10} {'-':>10} {'-':>7} {'<=' + str(target):>7}  not run")
m = runs.get("Memory/scene_100000_records")
if m:
    print(f"memory: peak resident {m['peak_rss_kb'] / 1024:.1f} MiB with 100,000 records, "
          f"{m['bytes_per_record']:.0f} bytes per record (resident growth {m['rss_growth_kb'] / 1024:.1f} MiB), "
          f"name index {m.get('name_index_bytes_per_record', 0):.0f} bytes per record")
PY
