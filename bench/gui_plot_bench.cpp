// GUI plots: a GUI frame drawing one data plot of 100,000 points as a line (the layer's frame, a
// window, the plot area with its fitting, and the frame's end that copies the draw data) beside a
// frame of a context of its own drawing the same points, projected to the same rectangle, with the
// bare ImDrawList::AddPolyline in the same pieces the plot area uses (one primitive of 16-bit
// indices holds at most 65,536 vertices). scripts/bench.sh turns the pair into a ratio.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_engine.h"
#include "tdc/imgui.h"
#include "tdc/imgui_plots.h"
#include "tdn/imgui.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPoints = 100000;
constexpr int kPiece = 4096;
// The plot's frame, and its area inside it (no title, labels or tick labels: 6 pixels in).
constexpr float kFrameX = 8, kFrameY = 8, kFrameW = 1200, kFrameH = 600, kPad = 6;

float value_at(int i) {
    return std::sin(static_cast<float>(i) * 0.001f) + 0.1f * std::sin(static_cast<float>(i) * 0.07f);
}

void plot_direct(benchmark::State& state) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* c = ImGui::CreateContext();
    ImGui::SetCurrentContext(c);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    std::vector<ImVec2> points(kPoints), projected(kPoints);
    float lo = 1e30f, hi = -1e30f;
    for (int i = 0; i < kPoints; ++i) {
        points[static_cast<size_t>(i)] = ImVec2(static_cast<float>(i), value_at(i));
        lo = std::min(lo, points[static_cast<size_t>(i)].y);
        hi = std::max(hi, points[static_cast<size_t>(i)].y);
    }
    const ImRect area(kFrameX + kPad, kFrameY + kPad, kFrameX + kFrameW - kPad, kFrameY + kFrameH - kPad);
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight), ImGuiCond_Always);
        ImGui::Begin("plot", nullptr, ImGuiWindowFlags_NoTitleBar);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->PushClipRect(area.Min, area.Max, true);
        for (int i = 0; i < kPoints; ++i) {
            const ImVec2 p = points[static_cast<size_t>(i)];
            projected[static_cast<size_t>(i)] =
                ImVec2(area.Min.x + p.x / (kPoints - 1) * area.GetWidth(),
                       area.Min.y + (1.0f - (p.y - lo) / (hi - lo)) * area.GetHeight());
        }
        for (size_t at = 0; at + 1 < projected.size(); at += kPiece - 1)
            dl->AddPolyline(projected.data() + at,
                            static_cast<int>(std::min<size_t>(kPiece, projected.size() - at)),
                            IM_COL32(76, 114, 176, 255), 0, 1.0f);
        dl->PopClipRect();
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ImGui::DestroyContext(c);
    ImGui::SetCurrentContext(previous);
}

void plot_layer(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    e.core3d_stop();
    e.core3d_start();
    const tdc::u32 id = bench::new_null_window();
    if (!id || !tdn_imgui_init(static_cast<int>(id))) {
        state.SkipWithError("no GUI on the recording renderer");
        return;
    }
    const int plot = tdc::imgui::implot_create_dataplot(kPoints);
    for (int i = 0; i < kPoints; ++i) tdc::imgui::implot_add_data(plot, static_cast<float>(i), value_at(i));
    for (auto _ : state) {
        tdc::imgui::frame_begin(kWidth, kHeight, -100, -100, false, false, 0.0f, 1.0f / 60.0f);
        tdc::imgui::begin("plot", kWidth, kHeight, 0, 0, 1, 1, 0, nullptr);
        if (tdc::imgui::implot_begin_plot("##p", nullptr, nullptr, kFrameW, kFrameH, 1 | 2 | 4, 3, 3, 0, 0)) {
            tdc::imgui::implot_draw_plotline(plot, "##line", 0, 0, 0);
            tdc::imgui::implot_end_plot();
        }
        tdc::imgui::end();
        tdc::imgui::frame_end();
    }
    tdc::imgui::implot_kill_dataplot(plot);
    tdn_imgui_terminate(static_cast<int>(id));
}

}  // namespace

BENCHMARK(plot_direct)->Name("GuiPlot/direct_polyline")->Unit(benchmark::kMicrosecond);
BENCHMARK(plot_layer)->Name("GuiPlot/data_plot")->Unit(benchmark::kMicrosecond);
