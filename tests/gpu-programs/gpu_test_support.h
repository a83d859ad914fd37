#pragma once
// A started engine with windows on the recording or the OpenGL renderer, a scratch demo
// directory, and a capture of the trace lines.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "fakes/captured_traces.h"
#include "fakes/lua_script_record.h"
#include "tdc/journal.h"
#include "gl_functions.h"
#include "gl_renderer.h"
#include "null_renderer.h"
#include "tdc/kernel.h"
#include "tdc/log.h"
#include "tdc/plugin.h"
#include "tdn/app_engine.h"
#include "tdn/create_window3d_params.h"

namespace gpu_test {

using Rgba = std::array<tdc::u8, 4>;

using Traces = test_fakes::CapturedTraces;

// A scratch directory, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/tdn-gpu-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "/tmp";
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The directory with a trailing separator, as a demo directory is given.
    std::string dir() const { return path_ + "/"; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::string path_;
};

// The engine started for each test and cleaned up after it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
    }
    void TearDown() override {
        if (HasFailure()) std::fprintf(stderr, "traces:\n%s", traces.all().c_str());
        tdc::Journal::get().enable(false);
        engine.cleanup();
    }

    tdn::Kernel& kernel() { return *tdn::engine_kernel(); }
    tdn::SceneRegistry* scene() { return tdn::kernel_scene_registry(&kernel()); }

    // Lists a window made without window creation, made main when it is the first, with its
    // registry copy; the kernel's cleanup destroys it with its renderer.
    tdn::Window3d* list_window(tdn::Window3d* w) {
        w->registry = std::make_unique<tdn::SceneRegistry>(true);
        tdn::scene_registry_attach_copy(scene(), w->registry.get());
        EXPECT_TRUE(tdn::kernel_add_window3d(&kernel(), w));
        if (!kernel().main_window) kernel().main_window = w;
        return w;
    }

    tdn::Window3d* add_null_window(tdc::u32 layer = 0, tdc::u32 api = tdc::RENDERER_API_OPENGL) {
        auto* w = new tdn::Window3d;
        auto* r = new tdc::NullRenderer(api);
        tdc::PluginMgr::get().insert_plugin(r);
        w->renderer = r;
        w->gpu = r->get_default_gpu();
        w->render_window = r->render_window_obtain();
        w->layer = layer;
        return list_window(w);
    }

    // A recording window whose render window is made and current here (buffer objects need one),
    // with the journal cleared and on; TearDown turns it off.
    tdn::Window3d* add_journalled_null_window() {
        tdn::Window3d* w = add_null_window();
        EXPECT_TRUE(w->renderer->render_window_create(w->render_window, tdc::RenderWindowData{}, nullptr));
        EXPECT_TRUE(w->renderer->make_current(w->render_window, true));
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
        return w;
    }

    static tdc::NullRenderer* null_renderer(tdn::Window3d* w) {
        return dynamic_cast<tdc::NullRenderer*>(w->renderer);
    }

    // A window on the core OpenGL renderer, made by window creation; its context is current on
    // this thread.
    tdn::Window3d* add_gl_window(int width = 8, int height = 8) {
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            nullptr, nullptr, nullptr, false, -1, width, height, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, nullptr);
        EXPECT_NE(id, 0u);
        tdn::Window3d* w = tdn::kernel_get_window3d(&kernel(), id);
        EXPECT_TRUE(w && w->make_current(true));
        return w;
    }

#ifdef TDN_VK_PLUGIN
    // A window on the Vulkan renderer's plugin file, with the validation layer on; made current on
    // this thread when `current`.
    tdn::Window3d* add_vk_window(int width, int height, bool current = false) {
        create_window3d_params params;
        params.set_renderer_options("validation");
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            TDN_VK_PLUGIN, nullptr, nullptr, false, -1, width, height, 32, 24, nullptr, false, 0, 0, false,
            false, false, false, false, false, false, false, 0, &params);
        EXPECT_NE(id, 0u);
        tdn::Window3d* w = tdn::kernel_get_window3d(&kernel(), id);
        EXPECT_TRUE(w && (!current || w->make_current(true)));
        return w;
    }
#endif

    tdn::ScriptRecord* add_lua_script(const char* name, tdn::SCRIPT_RUN_MODE mode, const char* source) {
        return tdn::test::add_lua_script(kernel(), name, mode, source);
    }

    // One frame that draws the program over the whole window, then the presented image.
    static tdc::PresentedImage draw(tdn::Window3d* w, tdc::GpuProgram* program) {
        tdc::Renderer* r = w->renderer;
        r->frame_begin(w->gpu, w->render_window);
        r->clear_color_buffer_4f(0, 0, 0, 1);
        EXPECT_TRUE(program->bind(r));
        const tdc::GlFunctions* gl = tdc::gl_current_functions();
        EXPECT_NE(gl, nullptr);
        if (gl) gl->glDrawArrays(GL_TRIANGLES, 0, 3);
        program->unbind(r);
        EXPECT_TRUE(r->frame_end(w->gpu, w->render_window));
        EXPECT_TRUE(r->present(w->gpu, w->render_window));
        tdc::PresentedImage image;
        EXPECT_TRUE(r->read_presented_image(w->render_window, &image));
        return image;
    }

    static Rgba centre(const tdc::PresentedImage& image) {
        if (image.rgba.empty()) return {};
        const size_t i = (static_cast<size_t>(image.height / 2) * image.width + image.width / 2) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
    }

    tdn::AppEngine engine;
    Traces traces;
};

// A Vulkan-coded window on the recording renderer, with the journal on, for the explicit-API
// families.
class ExplicitApiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w_ = add_null_window(0, tdc::RENDERER_API_VULKAN);
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    void TearDown() override {
        tdc::Journal::get().enable(false);
        EngineTest::TearDown();
    }

    tdc::NullRenderer* renderer() { return null_renderer(w_); }
    // The renderer calls journalled since the last clear, in order, without "renderer.".
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (auto& e : tdc::Journal::get().entries())
            if (e.rfind("renderer.", 0) == 0) out.push_back(e.substr(9));
        return out;
    }
    static void clear() { tdc::Journal::get().clear(); }

    // Each call, given a window id that names no window, answers false with a failure trace, and
    // none reaches the renderer.
    void expect_refused_without_window(const std::vector<std::function<bool(int)>>& calls_of) {
        clear();
        for (size_t n = 0; n < calls_of.size(); ++n) {
            tdn::failure_traces_reset();
            const int before = traces.count(": ");
            EXPECT_FALSE(calls_of[n](4242)) << "function " << n;
            EXPECT_GT(traces.count(": "), before) << "function " << n;
        }
        EXPECT_TRUE(calls().empty());
    }

    tdn::Window3d* w_ = nullptr;
};

// A full-screen triangle and a pixel stage of one colour.
inline constexpr const char* kVertexStage =
    "#version 330\n"
    "void main() {\n"
    "    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
    "    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

inline std::string pixel_stage(const char* colour) {
    return std::string("#version 330\nout vec4 colour;\nvoid main() { colour = vec4(") + colour + "); }\n";
}

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};

}  // namespace gpu_test
