// The GUI end to end: demos/gui_demo.xml's scripts on a window of the core OpenGL renderer, and the
// same GUI calls on the recording renderer, whose journal shows their order in the frame.

#include <gtest/gtest.h>

#include <string>

#include "frame/frame_fixture.h"
#include "gui/gui_driver.h"
#include "tdc/imgui.h"

namespace {

using frame_test::FrameTest;

std::string demo(const char* name) { return std::string(TDN_DEMOS_DIR) + "/" + name; }

class GuiDemoTest : public FrameTest {
protected:
    // The demo's scene on a window of the core OpenGL renderer of that size; its id.
    int load_gl(const char* file, int width, int height) {
        EXPECT_TRUE(engine.core3d_load_xml_scene_graph(demo(file).c_str(), width, height));
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            nullptr, nullptr, nullptr, false, -1, width, height, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, nullptr);
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 0));
        EXPECT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
        return static_cast<int>(id);
    }
};

TEST_F(GuiDemoTest, TheDemosGuiIsDrawnOverItsClearedFrame) {
    const int id = load_gl("gui_demo.xml", 1280, 720);
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(engine.core3d_render_frame(id, 1.0f / 60.0f));
    tdn::Window3d* w = window(static_cast<tdc::u32>(id));
    tdc::PresentedImage img;
    ASSERT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
    ASSERT_EQ(img.width, 1280u);
    ASSERT_EQ(img.height, 720u);

    ASSERT_TRUE(tdc::imgui::select(w->render_window, w->renderer));
    tdc::OverlayBatch last;
    ASSERT_TRUE(tdc::imgui::copy_last_batch(&last));
    const std::array<float, 4> rect = gui_test::covered(last);
    ASSERT_LT(rect[0], rect[2]);
    const std::array<tdc::u8, 4> clear{26, 26, 38, 255};
    size_t inside_changed = 0, outside_changed = 0;
    for (tdc::u32 y = 0; y < img.height; ++y)
        for (tdc::u32 x = 0; x < img.width; ++x) {
            const tdc::u8* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            const bool is_clear = std::abs(p[0] - clear[0]) <= 1 && std::abs(p[1] - clear[1]) <= 1 &&
                                  std::abs(p[2] - clear[2]) <= 1 && p[3] == clear[3];
            const bool inside =
                static_cast<float>(x) + 0.5f >= rect[0] && static_cast<float>(x) + 0.5f <= rect[2] &&
                static_cast<float>(y) + 0.5f >= rect[1] && static_cast<float>(y) + 0.5f <= rect[3];
            if (is_clear) continue;
            ++(inside ? inside_changed : outside_changed);
        }
    EXPECT_GT(inside_changed, 100000u) << "the demo, metrics and stack windows";
    EXPECT_EQ(outside_changed, 0u);
}

// The same GUI calls in the frames of a recording window: each frame's GUI frame in its scripts,
// then at the window's frame end one overlay draw with the atlas first, before the renderer's frame
// end and the present; a script that renders itself moves the draw there.
TEST_F(GuiDemoTest, TheGuiTakesItsPlaceInTheFramesCallOrder) {
    const char* kFrame =
        "local w, h = td_window.get_size(0)\n"
        "td_imgui.frame_begin_v2(w, h, 10, 10, 0, 0, 0, 1 / 60)\n"
        "td_imgui.show_demo_window()\n"
        "td_imgui.show_metrics_window()\n"
        "td_imgui.frame_end()\n";
    struct Row {
        tdc::u32 api;
        bool script_renders;
    };
    for (const Row& r : {Row{tdc::RENDERER_API_OPENGL, false}, Row{tdc::RENDERER_API_OPENGL, true},
                         Row{tdc::RENDERER_API_VULKAN, false}}) {
        SCOPED_TRACE(std::to_string(r.api) + (r.script_renders ? " with frame_render" : ""));
        restart();
        next_api(r.api);
        add_script("gui_init", tdn::SCRIPT_RUN_MODE_INIT, "td_imgui.init()");
        add_script("gui_frame", tdn::SCRIPT_RUN_MODE_FRAME,
                   (std::string(kFrame) + (r.script_renders ? "td_imgui.frame_render()\n" : "")).c_str());
        const tdc::u32 id = create();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
        engine.core3d_set_render_black_screen_state(true);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            tdc::Journal::get().clear();
            ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60.0f));
            const auto at = [](const char* prefix) { return tdc::Journal::get().find(prefix); };
            const long begin = at("imgui.frame_begin"), demo_window = at("imgui.frame_show_test_window"),
                       metrics = at("imgui.show_metrics_window"), end = at("imgui.frame_end"),
                       draw = at("renderer.overlay_draw "), clear = at("renderer.clear_color_buffer"),
                       frame_end = at("renderer.frame_end"), present = at("renderer.present");
            ASSERT_NE(begin, -1);
            EXPECT_LT(begin, demo_window);
            EXPECT_LT(demo_window, metrics);
            EXPECT_LT(metrics, end);
            EXPECT_EQ(tdc::Journal::get().find_last("renderer.overlay_draw "), draw) << "one draw a frame";
            if (r.api == tdc::RENDERER_API_VULKAN || r.script_renders) {
                // Drawn in the script, right after its GUI frame ended: no other GUI call between.
                EXPECT_GT(draw, end);
                EXPECT_LT(draw, clear);
                const std::vector<std::string> entries = tdc::Journal::get().entries();
                long next_gui_call = end + 1;
                while (next_gui_call < static_cast<long>(entries.size()) &&
                       entries[static_cast<size_t>(next_gui_call)].rfind("imgui.", 0) != 0)
                    ++next_gui_call;
                EXPECT_EQ(next_gui_call, at("imgui.frame_render"));
                EXPECT_LT(at("imgui.frame_render"), draw);
            } else {
                EXPECT_LT(clear, draw);
            }
            EXPECT_LT(draw, frame_end);
            EXPECT_LT(frame_end, present);
            const long first_command = at("renderer.overlay_command");
            ASSERT_EQ(first_command, draw + 1) << [] {
                std::string all;
                for (const auto& e : tdc::Journal::get().entries()) all += e + "\n";
                return all;
            }();
            const std::string command = tdc::Journal::get().entries()[static_cast<size_t>(first_command)];
            // "renderer.overlay_command X0 Y0 X1 Y1 TEXTURE ...": the atlas is the first command's texture.
            size_t field = 0, pos = 0;
            for (; field < 5; ++field) pos = command.find(' ', pos) + 1;
            EXPECT_EQ(command.substr(pos, command.find(' ', pos) - pos), "1") << command;
        }
    }
}

}  // namespace
