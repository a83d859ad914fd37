// The GUI's editors: a frame drawing a 64 MiB memory editor window through td_imgui beside a bare
// ImGui frame that draws the same visible rows with ImGui::Text through a list clipper; and a frame
// of a 100,000-line text editor beside the same editor holding 100 lines. scripts/bench.sh turns
// each pair into a ratio.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdio>
#include <vector>

#include "bench_engine.h"
#include "tdc/imgui_editors.h"

namespace {

constexpr size_t kMemoryBytes = size_t{64} << 20;

const char* const kFrameBegin = "td_imgui.frame_begin(1280, 720, 0, 0, false, false, 1 / 60) ";
const char* const kFrameEnd = " td_imgui.frame_end()";

void memory_editor_td_imgui(benchmark::State& state) {
    bench::lua_frames(
        state, "td_imgui.init() M = td_imgui.memory_editor_create(64 * 1024 * 1024)",
        std::string(kFrameBegin) + "td_imgui.memory_editor_draw_window(M, 'memory')" + kFrameEnd);
    tdc::imgui::editors_free_all();
}

// The same window size and rows of 16 bytes: the address, the bytes and their characters as one text.
void memory_rows_direct(benchmark::State& state) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* c = bench::direct_context();
    ImGui::SetCurrentContext(c);
    std::vector<unsigned char> bytes(kMemoryBytes);
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(600, 300), ImGuiCond_FirstUseEver);
        ImGui::Begin("memory");
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(kMemoryBytes / 16));
        while (clipper.Step())
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const unsigned char* b = bytes.data() + static_cast<size_t>(row) * 16;
                char chars[17];
                for (int i = 0; i < 16; ++i)
                    chars[i] = b[i] >= 32 && b[i] < 127 ? static_cast<char>(b[i]) : '.';
                chars[16] = 0;
                ImGui::Text(
                    "%08X: %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X  "
                    "%s",
                    row * 16, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                    b[13], b[14], b[15], chars);
            }
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ImGui::DestroyContext(c);
    ImGui::SetCurrentContext(previous);
}

void text_editor_lines(benchmark::State& state, int lines) {
    bench::lua_frames(
        state,
        "td_imgui.init() E = td_imgui.color_text_editor_create() "
        "td_imgui.color_text_editor_set_text(E, string.rep('local value = math.sin(x) * 2 -- wave\\n', " +
            std::to_string(lines) + "))",
        std::string(kFrameBegin) +
            "td_imgui.window_begin('text', 0, 0, 800, 600, 0, 0, 0) "
            "td_imgui.color_text_editor_render(E, 'editor', 0, 0, 1) td_imgui.window_end()" +
            kFrameEnd);
    tdc::imgui::editors_free_all();
}

void text_editor_100(benchmark::State& state) { text_editor_lines(state, 100); }
void text_editor_100000(benchmark::State& state) { text_editor_lines(state, 100000); }

}  // namespace

BENCHMARK(memory_rows_direct)->Name("GuiEditors/memory_rows_direct")->Unit(benchmark::kMicrosecond);
BENCHMARK(memory_editor_td_imgui)->Name("GuiEditors/memory_editor_64mib")->Unit(benchmark::kMicrosecond);
BENCHMARK(text_editor_100)->Name("GuiEditors/text_editor_100_lines")->Unit(benchmark::kMicrosecond);
BENCHMARK(text_editor_100000)->Name("GuiEditors/text_editor_100000_lines")->Unit(benchmark::kMicrosecond);
