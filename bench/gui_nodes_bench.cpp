// The node editor: one GUI frame of an editor with 500 nodes of four pins each and 1,000 links
// through the exports (on an engine window of the recording renderer, nothing drawn) beside the
// same rectangles, circles and cubic curves drawn by ImGui's draw-list calls on a context of its
// own, each from the frame's begin to its end. scripts/bench.sh turns the pair into a ratio.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "imgui_direct.h"
#include "tdn/imgui.h"
#include "tdn/imgui_nodes.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kNodes = 500, kLinks = 1000;
constexpr float kNodeWidth = 76, kNodeHeight = 92, kPinRadius = 4, kPitchX = 96, kPitchY = 100;

// Node n's grid corner: 25 columns of 20 rows, most of them outside the view as in a large graph.
ImVec2 corner(int n) { return ImVec2(8 + (n % 25) * kPitchX, 8 + (n / 25) * kPitchY); }
// Link l from an output pin of node l/2 to an input pin of the node to its right.
int link_from(int l) { return (l / 2) * 4 + 2 + l % 2; }
int link_to(int l) { return ((l / 2 + 1) % kNodes) * 4 + l % 2; }

void editor_frame_exports(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    e.core3d_stop();
    e.core3d_start();
    if (!bench::new_null_window() || !tdn_imgui_init(0)) {
        state.SkipWithError("no GUI on the recording renderer");
        return;
    }
    for (int n = 0; n < kNodes; ++n) tdn_imgui_imnodes_set_node_grid_space_pos(n, corner(n).x, corner(n).y);
    for (auto _ : state) {
        tdn_imgui_frame_begin(kWidth, kHeight, -100, -100, false, false, 1.0f / 60.0f);
        tdn_imgui_begin("graph", kWidth, kHeight, 0, 0, 1 + 2 + 4 + 8 + 32, 1, 0, nullptr);
        tdn_imgui_imnodes_begin_node_editor();
        for (int n = 0; n < kNodes; ++n) {
            tdn_imgui_imnodes_begin_node(n);
            for (int p = 0; p < 4; ++p) {
                if (p < 2)
                    tdn_imgui_imnodes_begin_input_attribute(n * 4 + p, 1);
                else
                    tdn_imgui_imnodes_begin_output_attribute(n * 4 + p, 1);
                tdn_imgui_add_dummy(60, 14);
                if (p < 2)
                    tdn_imgui_imnodes_end_input_attribute();
                else
                    tdn_imgui_imnodes_end_output_attribute();
            }
            tdn_imgui_imnodes_end_node();
        }
        for (int l = 0; l < kLinks; ++l) tdn_imgui_imnodes_link(l, link_from(l), link_to(l));
        tdn_imgui_imnodes_end_node_editor();
        tdn_imgui_end();
        tdn_imgui_frame_end();
    }
    tdn_imgui_terminate(0);
}

void editor_frame_draw_lists(benchmark::State& state) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* c = bench::direct_imgui_context(kWidth, kHeight);
    ImGui::SetCurrentContext(c);
    const ImU32 bg = IM_COL32(50, 50, 50, 255), outline = IM_COL32(100, 100, 100, 255),
                pin = IM_COL32(53, 150, 250, 180), link = IM_COL32(61, 133, 224, 200),
                grid = IM_COL32(200, 200, 200, 40), back = IM_COL32(40, 40, 50, 200);
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
        ImGui::Begin("graph", nullptr, ImGuiWindowFlags_NoDecoration);
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, kHeight), back);
        for (float x = 0; x < kWidth; x += 24) list->AddLine(ImVec2(x, 0), ImVec2(x, kHeight), grid);
        for (float y = 0; y < kHeight; y += 24) list->AddLine(ImVec2(0, y), ImVec2(kWidth, y), grid);
        for (int n = 0; n < kNodes; ++n) {
            const ImVec2 a = corner(n), b(a.x + kNodeWidth, a.y + kNodeHeight);
            list->AddRectFilled(a, b, bg, 4);
            list->AddRect(a, b, outline, 4, 0, 1);
        }
        for (int l = 0; l < kLinks; ++l) {
            const ImVec2 from = corner(l / 2), to = corner((l / 2 + 1) % kNodes);
            const ImVec2 p0(from.x + kNodeWidth, from.y + 55 + 18 * static_cast<float>(l % 2)),
                p3(to.x, to.y + 19 + 18 * static_cast<float>(l % 2));
            const float reach = std::max(std::fabs(p3.x - p0.x) * 0.5f, 24.0f);
            list->AddBezierCubic(p0, ImVec2(p0.x + reach, p0.y), ImVec2(p3.x - reach, p3.y), p3, link, 3, 16);
        }
        for (int n = 0; n < kNodes; ++n)
            for (int p = 0; p < 4; ++p) {
                const ImVec2 a = corner(n);
                list->AddCircleFilled(
                    ImVec2(p < 2 ? a.x : a.x + kNodeWidth, a.y + 19 + 18 * static_cast<float>(p)), kPinRadius,
                    pin);
            }
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ImGui::DestroyContext(c);
    ImGui::SetCurrentContext(previous);
}

BENCHMARK(editor_frame_draw_lists)->Name("NodeEditor/bare_draw_lists")->Unit(benchmark::kMicrosecond);
BENCHMARK(editor_frame_exports)->Name("NodeEditor/exports")->Unit(benchmark::kMicrosecond);

}  // namespace
