// The software GPU monitor's overlay on the recording renderer: what a frame of it journals, the
// batch it hands over (the background quad's corners and colours, the bars), the overlay's own
// lifetime per renderer, and a window shut down without its cleanup.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "api/ui/fonts/font_records.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "fakes/captured_traces.h"
#include "fakes/null_window.h"
#include "fakes/plugin_engine_test.h"
#include "null_renderer.h"
#include "tdc/gpu_monitor.h"
#include "tdc/overlay.h"
#include "tdn/font.h"
#include "tdn/gpu_monitor.h"

namespace {

class OverlayRecording : public test_fakes::EngineJournalTest {
protected:
    void SetUp() override {
        EngineJournalTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", TDN_GPU_MONITOR_PLUGIN));
    }
    // A recording window whose render window is made and current here.
    tdn::Window3d* open_window() {
        tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
        tdc::RenderWindowData data;
        data.width = 160;
        data.height = 120;
        EXPECT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
        EXPECT_TRUE(w->renderer->make_current(w->render_window, true));
        return w;
    }
    static tdc::NullRenderer* recorder(tdn::Window3d* w) {
        return dynamic_cast<tdc::NullRenderer*>(w->renderer);
    }
    static std::vector<std::string> renderer_calls() {
        std::vector<std::string> out;
        for (const std::string& e : journal_with("renderer."))
            if (e.rfind("frame_", 0) == 0 || e.rfind("overlay_", 0) == 0)
                out.push_back(e.substr(0, e.find(' ')));
        return out;
    }
};

TEST_F(OverlayRecording, AFrameOfTheOverlayIsOneOverlayDrawBetweenFrameBeginAndEnd) {
    tdn::Window3d* w = open_window();
    test_fakes::CapturedTraces traces;
    ASSERT_TRUE(tdn_gpu_monitor_init(0, 2));
    EXPECT_TRUE(traces.contains("external data source ZKHM (0x5A4B484D) kept")) << traces.all();
    EXPECT_TRUE(tdn_gpu_monitor_init(0, 0));  // a second init keeps the overlay
    ASSERT_TRUE(tdn_gpu_monitor_set_viewport(0, 10, 10, 100, 60));
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_color(0, 0, 0, 1, 1));
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_vertex_color(0, 2, 1, 0, 0, 1));
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_vertex_color(0, 4, 1, 1, 1, 1));  // no such vertex: ignored
    EXPECT_TRUE(tdn_gpu_monitor_set_gpu_data_color(0, 7, 1, 1, 0, 1));
    EXPECT_FALSE(tdn_gpu_monitor_set_gpu_data_color(0, 8, 1, 1, 0, 1));
    EXPECT_FALSE(tdn_gpu_monitor_set_gpu_data_color(0, ~u64{0}, 1, 1, 0, 1));
    int status = -1;
    EXPECT_FALSE(tdn_gpu_monitor_driver_settings_get_vsync_status(0, &status));
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(tdn_gpu_monitor_driver_settings_set_vsync_status(0, 1));
    tdc::Journal::get().clear();
    w->renderer->frame_begin(w->gpu, w->render_window);
    EXPECT_TRUE(tdn_gpu_monitor_draw_gpu_data_v1(0, 20, 20, 80, 40));
    EXPECT_TRUE(w->renderer->frame_end(w->gpu, w->render_window));
    EXPECT_EQ(renderer_calls(),
              (std::vector<std::string>{"frame_begin", "overlay_draw", "overlay_command", "frame_end"}));

    tdc::OverlayBatch batch;
    ASSERT_TRUE(recorder(w)->last_overlay(&batch));
    ASSERT_EQ(batch.lists.size(), 1u);
    EXPECT_EQ(batch.display_size[0], 160.0f);
    const std::vector<tdc::OverlayVertex>& v = batch.lists[0].vertices;
    ASSERT_GE(v.size(), 4u);
    const float corners[4][2] = {{10, 10}, {110, 10}, {110, 70}, {10, 70}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i][0]) << i;
        EXPECT_EQ(v[i].y, corners[i][1]) << i;
        EXPECT_EQ(v[i].rgba8, i == 2 ? 0xFF0000FFu : 0xFFFF0000u) << i;
    }
    // Every bar lies in the panel, 4 pixels in from its edges.
    for (size_t i = 4; i < v.size(); ++i) {
        EXPECT_GE(v[i].x, 24.0f);
        EXPECT_LE(v[i].x, 96.0f);
        EXPECT_GE(v[i].y, 24.0f);
        EXPECT_LE(v[i].y, 56.0f);
    }
    EXPECT_TRUE(tdn_gpu_monitor_cleanup(0));
    EXPECT_FALSE(tdn_gpu_monitor_cleanup(0));
    EXPECT_FALSE(tdn_gpu_monitor_draw_gpu_data_v1(0, 20, 20, 80, 40));
}

TEST_F(OverlayRecording, TheSimplifiedDrawingDrawsTheFirstLineInOneRow) {
    tdn::Window3d* w = open_window();
    ASSERT_TRUE(tdn_gpu_monitor_init(0, 0));
    int font = 0;
    tdn::fonts::FontCreation made = tdn::fonts::font_create(0);
    ASSERT_TRUE(tdn::fonts::font_create_finish(made, true, &font));
    // Colours out of range are held to it, NaN reads as 0.
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_color(0, std::nanf(""), 2, -1, 0.5f));
    EXPECT_TRUE(tdn_gpu_monitor_draw_gpu_info_simplified(0, static_cast<u32>(font), 5, 6, 50));
    tdc::OverlayBatch batch;
    ASSERT_TRUE(recorder(w)->last_overlay(&batch));
    const std::vector<tdc::OverlayVertex>& v = batch.lists[0].vertices;
    ASSERT_TRUE(v.size() == 4 || v.size() == 8) << v.size();
    EXPECT_EQ(v[2].x, 55.0f);
    EXPECT_EQ(v[2].y, 22.0f);
    EXPECT_EQ(v[0].rgba8, 0x8000FF00u);
}

// The fourth drawing writes each line's label into the text object and has the FreeType-GL plugin
// draw it over the panel.
TEST_F(OverlayRecording, TheFourthDrawingAddsTheLabelsThroughTheFreeTypeGlPlugin) {
    tdn::Window3d* w = open_window();
    ASSERT_TRUE(engine.register_plugin_filename("FreeTypeGL", TDN_FTGL_PLUGIN));
    ASSERT_TRUE(tdn_gpu_monitor_init(0, 0));
    int font = 0, object = 0;
    ASSERT_TRUE(
        tdn_utils_ftgl_font_load(&font, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, 0, 0, 0, 0));
    ASSERT_TRUE(tdn_utils_ftgl_text2d_init(&object, font, nullptr));
    const tdc::u32 before = recorder(w)->overlay_draw_count();
    EXPECT_TRUE(
        tdn_gpu_monitor_draw_gpu_data_v4(0, 10, 10, 200, 60, static_cast<u32>(object), 0, 0, 1, 0, 0, 0));
    EXPECT_EQ(recorder(w)->overlay_draw_count(), before + 2);
    tdc::OverlayBatch text;
    ASSERT_TRUE(recorder(w)->last_overlay(&text));
    ASSERT_EQ(text.lists.size(), 1u);
    ASSERT_FALSE(text.lists[0].commands.empty());
    EXPECT_NE(text.lists[0].commands[0].texture, nullptr);  // the glyph atlas
    // Without a text object the panel is drawn alone.
    EXPECT_TRUE(tdn_gpu_monitor_draw_gpu_data_v4(0, 10, 10, 200, 60, 0, 0, 0, 1, 0, 0, 0));
    EXPECT_EQ(recorder(w)->overlay_draw_count(), before + 3);
}

// The overlay keeps nothing of a renderer that went: a new window's overlay draws as the first did.
TEST_F(OverlayRecording, AWindowShutDownWithoutCleanupLeavesNothingBehind) {
    tdn::Window3d* first = open_window();
    ASSERT_TRUE(tdn_gpu_monitor_init(0, 0));
    ASSERT_TRUE(tdn_gpu_monitor_draw_gpu_data_v1(0, 0, 0, 40, 40));
    ASSERT_TRUE(engine.core3d_kill_window3d(static_cast<int>(first->id)));
    tdn::Window3d* second = open_window();
    EXPECT_FALSE(tdn_gpu_monitor_draw_gpu_data_v1(0, 0, 0, 40, 40));  // not started on this one
    ASSERT_TRUE(tdn_gpu_monitor_init(0, 0));
    ASSERT_TRUE(tdn_gpu_monitor_set_bkg_quad_color(0, 0, 1, 0, 1));
    EXPECT_TRUE(tdn_gpu_monitor_draw_gpu_data_v1(0, 0, 0, 40, 40));
    tdc::OverlayBatch batch;
    ASSERT_TRUE(recorder(second)->last_overlay(&batch));
    EXPECT_EQ(batch.lists[0].vertices[0].rgba8, 0xFF00FF00u);
    EXPECT_TRUE(tdn_gpu_monitor_cleanup(0));
    // The plugin's stop ends every overlay.
    ASSERT_TRUE(tdn_gpu_monitor_init(0, 0));
    engine.plugins_unload_all();
    ASSERT_TRUE(tdn_gpu_monitor_init(0, 0));
    EXPECT_TRUE(tdn_gpu_monitor_cleanup(0));
}

}  // namespace
