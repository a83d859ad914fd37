// The window descriptions of a loaded scene read through the facade by index, and a window's id by
// the name of its record.

#include <gtest/gtest.h>

#include <string>

#include "windows/window_fixture.h"

namespace {

// Reads the window records of a loaded scene back through the facade by index, and finds a
// window's id by the name of its record. Loading makes records only; an id and a progress bar come
// from a live window, so those tests load, create and connect before they query. This scene serves
// the first two tests: one record sets many attributes, one only its name so that the defaults
// show, and one mixes both. The later tests take handles and settings by window id, and ask an
// engine that has no kernel.
constexpr const char* kThreeWindows =
    "<tordane>"
    "<window name=\"first\" width=\"320\" height=\"200\" title=\"One\" alpha=\"0.5\" fullscreen=\"1\""
    " gl_version_major=\"4\" gl_version_minor=\"6\" msaa=\"4X\" renderer_type=\"Vulkan\" color_bits=\"16\""
    " renderer_options=\"fast\" vulkan_device_layers=\"L1\" gpu_index=\"3\" vk_max_concurrent_frames=\"2\"/>"
    "<window name=\"second\"/>"
    "<window name=\"third\" width=\"64\" height=\"48\" title=\"Three\" dpi_scale=\"2.0\" vsync=\"0\""
    " x_offset=\"10\" y_offset=\"20\" shared_window=\"first\" style=\"3\" rpi_alpha_flag=\"0\"/>"
    "</tordane>";

class WindowQueries : public window_test::WindowTest {
protected:
    // The 800 by 600 given here is the size of a window that declares none: "second" reads back as
    // 800 by 600, while "first" keeps its 320 by 200. It returns void because ASSERT_TRUE can't be
    // used in a function that returns a value.
    void load() { ASSERT_TRUE(engine.core3d_load_xml_scene_graph_from_memory(kThreeWindows, 0, 800, 600)); }
    static std::string text(const char* s) { return s ? s : "(null)"; }
};

TEST_F(WindowQueries, PresentIndexLastIndexAndOutOfRange) {
    load();
    ASSERT_EQ(engine.core3d_get_num_window3d(), 3u);
    // One expected value per getter, with strings written as text() returns them.
    struct Row {
        tdc::u32 index;
        const char* name;
        int width, height;
        const char* title;
        float alpha, dpi_scale;
        int gl_major, gl_minor, color_bits, depth_bits, x, rpi_alpha;
        bool fullscreen, vsync;
        const char* msaa;
        const char* renderer_type;
        const char* renderer_options;
        const char* device_layers;
        const char* shared;
        tdc::u64 gpu_index;
        tdc::u32 max_frames;
    };
    // An attribute left out and an index out of range don't always give the same answer. With no
    // x_offset, "second" reads -1 and its vsync is on, while index 3 reads 0 and off; yet both
    // answer 2.1 for the GL version and "OpenGL" for the renderer.
    const Row rows[] = {
        {0,  "first", 320,  200,  "One", 0.5f,     -1.0f,  4,    6,  16, 24,
         -1, 1,       true, true, "4X",  "Vulkan", "fast", "L1", "", 3,  2},
        // A window without attributes reads the scene's defaults; its empty options read as null.
        {1,  "second", 800,   600,  "Tordane demo", 1.0f,     -1.0f,    2,  1,  32, 24,
         -1, 1,        false, true, "Off",          "OpenGL", "(null)", "", "", 0,  0},
        // The last index.
        {2,  "third", 64,    48,    "Three", 1.0f,     2.0f,     2,  1,       32, 24,
         10, 0,       false, false, "Off",   "OpenGL", "(null)", "", "first", 0,  0},
        // Out of range: the listed fallbacks.
        {3, "(null)", 0,     0,     "(null)", 1.0f,     -1.0f,    2,        1,        32, 24,
         0, 1,        false, false, "(null)", "OpenGL", "(null)", "(null)", "(null)", 0,  0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("index " + std::to_string(r.index));
        const tdc::u32 i = r.index;
        EXPECT_EQ(text(engine.core3d_get_window3d_name_by_index(i)), r.name);
        EXPECT_EQ(engine.core3d_get_window3d_width_by_index(i), r.width);
        EXPECT_EQ(engine.core3d_get_window3d_height_by_index(i), r.height);
        EXPECT_EQ(text(engine.core3d_get_window3d_title_by_index(i)), r.title);
        EXPECT_FLOAT_EQ(engine.core3d_get_window3d_alpha_by_index(i), r.alpha);
        EXPECT_FLOAT_EQ(engine.core3d_get_window3d_dpi_scale_by_index(i), r.dpi_scale);
        EXPECT_EQ(engine.core3d_get_window3d_gl_version_major_by_index(i), r.gl_major);
        EXPECT_EQ(engine.core3d_get_window3d_gl_version_minor_by_index(i), r.gl_minor);
        EXPECT_EQ(engine.core3d_get_window3d_color_bits(i), r.color_bits);
        EXPECT_EQ(engine.core3d_get_window3d_depth_bits(i), r.depth_bits);
        EXPECT_EQ(engine.core3d_get_window3d_x_offset_by_index(i), r.x);
        EXPECT_EQ(engine.core3d_get_window3d_rpi_alpha_flag_by_index(i), r.rpi_alpha);
        EXPECT_EQ(engine.core3d_get_window3d_fullscreen_by_index(i), r.fullscreen);
        EXPECT_EQ(engine.core3d_get_window3d_vsync_by_index(i), r.vsync);
        EXPECT_EQ(text(engine.core3d_get_window3d_msaa_by_index(i)), r.msaa);
        EXPECT_EQ(text(engine.core3d_get_window3d_renderer_type(i)), r.renderer_type);
        EXPECT_EQ(text(engine.core3d_get_window3d_renderer_options(i)), r.renderer_options);
        EXPECT_EQ(text(engine.core3d_get_window3d_vulkan_device_layers_by_index(i)), r.device_layers);
        EXPECT_EQ(text(engine.core3d_get_window3d_shared_win3d_name_by_index(i)), r.shared);
        EXPECT_EQ(engine.core3d_get_window3d_gpu_index_by_index(i), r.gpu_index);
        EXPECT_EQ(engine.core3d_get_window3d_vk_get_max_concurrent_frames(i), r.max_frames);
        // Nothing is connected yet.
        EXPECT_EQ(text(engine.core3d_get_window3d_progress_bar_caption_by_index(i)), "(null)");
        EXPECT_FLOAT_EQ(engine.core3d_get_window3d_progress_bar_percent_by_index(i), 0.0f);
    }
    // Index 3 is one past the last record. These getters are not in the table, and each has its
    // own fallback: -1, false and 0.
    EXPECT_EQ(engine.core3d_get_window3d_render_timer_interval(3), -1);
    EXPECT_FALSE(engine.core3d_get_window3d_syphon_enabled_state(3));
    EXPECT_EQ(engine.core3d_get_window3d_id_by_index(3), 0u);
}

TEST_F(WindowQueries, AConnectedWindowLendsItsIdAndProgressBar) {
    load();
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    // The 2 is the record's index, so the new window becomes the live window of "third"; the other
    // two records stay without one.
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 2));
    // Written into the live window and not the scene, so the getters below pass only if they
    // follow the record to its connected window.
    window(id)->progress_bar_percent = 40.0f;
    std::snprintf(window(id)->progress_bar_caption, sizeof(window(id)->progress_bar_caption), "%s",
                  "Loading");
    EXPECT_EQ(engine.core3d_get_window3d_id_by_index(2), id);
    EXPECT_FLOAT_EQ(engine.core3d_get_window3d_progress_bar_percent_by_index(2), 40.0f);
    EXPECT_EQ(text(engine.core3d_get_window3d_progress_bar_caption_by_index(2)), "Loading");

    struct Case {
        const char* name;
        tdc::u32 id;
    };
    // A record's name alone is not enough: "first" exists but has no window, so it answers 0 just
    // as the unknown, empty and null names do.
    const Case cases[] = {
        {"third", id}, {"first", 0}, {"nobody", 0}, {"", 0}, {nullptr, 0},
    };
    for (const Case& c : cases) {
        // Goes through text() because the last case's name is null.
        SCOPED_TRACE(text(c.name));
        EXPECT_EQ(engine.core3d_get_window3d_id(c.name), c.id);
    }
}

TEST_F(WindowQueries, NamesCompareOverTheirFirst127Characters) {
    // With the final letter the record's name has 128 characters, one more than the comparison
    // looks at.
    const std::string long_name(127, 'w');
    const std::string scene = "<tordane><window name=\"" + long_name + "a\"/></tordane>";
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph_from_memory(scene.c_str(), 0, 800, 600));
    const tdc::u32 id = create();
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 0));
    EXPECT_EQ(engine.core3d_get_window3d_id((long_name + "a").c_str()), id);
    // "a" and "b" differ only at character 128, past the compared part, so this name finds the
    // same window.
    EXPECT_EQ(engine.core3d_get_window3d_id((long_name + "b").c_str()), id);
    // At 126 characters the name ends where the record still has a "w" at position 127, so a
    // shorter prefix doesn't match.
    EXPECT_EQ(engine.core3d_get_window3d_id(long_name.substr(0, 126).c_str()), 0u);
}

TEST_F(WindowQueries, HandlesAndHostSettingsOfAWindow) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    const int i = static_cast<int>(id);
    EXPECT_EQ(engine.core3d_get_renderer(i), window(id)->renderer);
    // The equality above would also hold for two nulls, so this line proves that there is a
    // renderer.
    EXPECT_NE(engine.core3d_get_renderer(i), nullptr);
    EXPECT_EQ(engine.core3d_get_render_window(i), window(id)->render_window);
    EXPECT_EQ(engine.core3d_get_renderer_gpu(i), window(id)->gpu);
    EXPECT_TRUE(engine.core3d_win32_set_window_style_and_menu(i, 0x00CF0000u, true));
    EXPECT_EQ(window(id)->win32_style, 0x00CF0000u);
    // The bool argument is kept as a number, true as 1.
    EXPECT_EQ(window(id)->menu, 1);
    EXPECT_TRUE(engine.core3d_win32_set_window_size_no_dpi_scaling(i, 1280, 720));
    EXPECT_EQ(window(id)->no_dpi_scale_width, 1280u);
    EXPECT_EQ(window(id)->no_dpi_scale_height, 720u);

    // No window has this id: the handle getters answer null, and the setters false.
    const int none = 999;
    EXPECT_EQ(engine.core3d_get_renderer(none), nullptr);
    EXPECT_EQ(engine.core3d_get_render_window(none), nullptr);
    EXPECT_EQ(engine.core3d_get_renderer_gpu(none), nullptr);
    EXPECT_FALSE(engine.core3d_win32_set_window_style_and_menu(none, 1, false));
    EXPECT_FALSE(engine.core3d_win32_set_window_size_no_dpi_scaling(none, 1, 1));
}

TEST(WindowQueriesWithoutKernel, AnswerTheFallbacks) {
    tdn::AppEngine engine;
    // The engine was built but init() was not called. Checked first, because a kernel left by
    // another test would make the answers below something other than the no-kernel fallbacks.
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    EXPECT_EQ(engine.core3d_get_num_window3d(), 0u);
    EXPECT_EQ(engine.core3d_get_window3d_title_by_index(0), nullptr);
    EXPECT_FLOAT_EQ(engine.core3d_get_window3d_alpha_by_index(0), 1.0f);
    // This fallback is a real string and not null as for the title, the same "OpenGL" that an
    // index out of range gives.
    EXPECT_STREQ(engine.core3d_get_window3d_renderer_type(0), "OpenGL");
    EXPECT_EQ(engine.core3d_get_window3d_id("first"), 0u);
}

}  // namespace
