// The GUI: a frame of the toolkit's demo window through td_imgui (Lua frame_begin,
// show_demo_window, frame_end on an engine window of the recording renderer) beside the same three
// ImGui calls made directly on a context of its own; and that frame's draw data drawn through the
// OpenGL renderer's overlay draw beside the package's own OpenGL 3 backend drawing the same
// ImDrawData in the same EGL context. scripts/bench.sh turns each pair into a ratio.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <lua.hpp>

#include <backends/imgui_impl_opengl3.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench_engine.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "gl_functions.h"
#include "gl_renderer.h"
#include "gl_window.h"
#include "scripting/lua_libs.h"
#include "tdc/imgui.h"
#include "tdc/texture.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A context of its own with the default font built, as the layer makes one.
ImGuiContext* direct_context() {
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
    ImGui::SetCurrentContext(previous);
    return c;
}

void demo_frame_direct(benchmark::State& state) {
    ImGuiContext* c = direct_context();
    ImGui::SetCurrentContext(c);
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::ShowDemoWindow(nullptr);
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ImGui::DestroyContext(c);
}

void demo_frame_td_imgui(benchmark::State& state) {
    tdn::AppEngine& e = bench::engine();
    e.core3d_stop();
    e.core3d_start();
    if (!bench::new_null_window()) {
        state.SkipWithError("no window on the recording renderer");
        return;
    }
    lua_State* L = luaL_newstate();
    lua_host_register_libraries(nullptr, L, false);
    lua_host_register_td_libraries(L, "td_");
    const char* kFrame =
        "td_imgui.frame_begin(1280, 720, 0, 0, false, false, 1 / 60) td_imgui.show_demo_window() "
        "td_imgui.frame_end()";
    if (luaL_dostring(L, "td_imgui.init()") != LUA_OK || luaL_loadstring(L, kFrame) != LUA_OK) {
        state.SkipWithError("the GUI did not start");
        lua_close(L);
        return;
    }
    lua_setglobal(L, "frame");
    for (auto _ : state) {
        lua_getglobal(L, "frame");
        lua_pcall(L, 0, 0, 0);
    }
    luaL_dostring(L, "td_imgui.terminate()");
    lua_close(L);
}

// The demo window's draw data of a frame of its own, for both draws.
struct DemoDrawData {
    ImGuiContext* context = nullptr;
    ImDrawData* data = nullptr;
    std::unique_ptr<tdc::Texture> atlas;
    tdc::OverlayBatch batch;
    std::vector<tdc::OverlayList> lists;
    tdc::OverlayDrawData view;

    DemoDrawData() {
        context = direct_context();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        atlas = std::make_unique<tdc::Texture>();
        atlas->set_rgba8_image(static_cast<tdc::u32>(w), static_cast<tdc::u32>(h),
                               std::vector<tdc::u8>(pixels, pixels + static_cast<size_t>(w) * h * 4));
        // A frame to open the window, then the one drawn.
        for (int i = 0; i < 2; ++i) {
            ImGui::NewFrame();
            ImGui::ShowDemoWindow(nullptr);
            ImGui::Render();
        }
        data = ImGui::GetDrawData();
        batch.display_size[0] = data->DisplaySize.x;
        batch.display_size[1] = data->DisplaySize.y;
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList& from = *data->CmdLists[l];
            tdc::OverlayBatch::List to;
            for (const ImDrawVert& v : from.VtxBuffer)
                to.vertices.push_back({v.pos.x, v.pos.y, v.uv.x, v.uv.y, v.col});
            to.indices.assign(from.IdxBuffer.begin(), from.IdxBuffer.end());
            for (const ImDrawCmd& cmd : from.CmdBuffer) {
                tdc::OverlayCommand c;
                c.clip[0] = cmd.ClipRect.x;
                c.clip[1] = cmd.ClipRect.y;
                c.clip[2] = cmd.ClipRect.z;
                c.clip[3] = cmd.ClipRect.w;
                c.texture = atlas->get_data_ptr();
                c.texture_key = 1;
                c.index_offset = cmd.IdxOffset;
                c.index_count = cmd.ElemCount;
                c.vertex_offset = cmd.VtxOffset;
                to.commands.push_back(c);
            }
            batch.lists.push_back(std::move(to));
        }
        view = batch.view(lists);
    }
    ~DemoDrawData() { ImGui::DestroyContext(context); }
};

void draw_overlay(benchmark::State& state) {
    BenchGlWindow gl(kWidth, kHeight);
    if (!gl.ok) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    DemoDrawData demo;
    tdc::RendererGpu* gpu = gl.renderer.get_default_gpu();
    for (auto _ : state) {
        if (!gl.renderer.overlay_draw(gpu, gl.window, demo.view)) {
            state.SkipWithError("the overlay draw failed");
            break;
        }
        gl.renderer.gpu_sync(gpu);
    }
}

void draw_imgui_opengl3(benchmark::State& state) {
    BenchGlWindow gl(kWidth, kHeight);
    if (!gl.ok) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    DemoDrawData demo;
    ImGui::SetCurrentContext(demo.context);
    if (!ImGui_ImplOpenGL3_Init("#version 130")) {
        state.SkipWithError("the OpenGL 3 backend's loader did not start under EGL");
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();  // makes the backend's font texture
    const tdc::GlFunctions* f = tdc::gl_current_functions();
    for (auto _ : state) {
        ImGui_ImplOpenGL3_RenderDrawData(demo.data);
        f->glFinish();
    }
    ImGui_ImplOpenGL3_Shutdown();
}

BENCHMARK(demo_frame_direct)->Name("GuiFrame/direct")->Unit(benchmark::kMicrosecond);
BENCHMARK(demo_frame_td_imgui)->Name("GuiFrame/td_imgui")->Unit(benchmark::kMicrosecond);
BENCHMARK(draw_overlay)->Name("GuiDraw/overlay_draw")->Unit(benchmark::kMicrosecond);
BENCHMARK(draw_imgui_opengl3)->Name("GuiDraw/imgui_opengl3")->Unit(benchmark::kMicrosecond);

}  // namespace
