// The overlay exports and td_gpumon against the recording fake of the GPU-monitor slot table: which
// call loads the plugin, what reaches each slot, windows and nodes that are missing or of another
// kind, and the script entries' argument rules.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fakes/null_window.h"
#include "gpu-monitor/gpu_monitor_fixture.h"
#include "lua-libs/lua_results.h"
#include "tdn/gpu_monitor.h"
#include "tdn/texture.h"

namespace {

using test_fakes::PluginExport;

// Drives the GPU-monitor exports and the td_gpumon script entries against a scripted fake, and
// compares the calls that reach its slots as text. SetUp adds one window for the exports to find.
// start() loads the plugin through init and empties the journal, so that calls() afterwards lists
// only what the test itself caused. script fixes what a slot answers, and loads tells whether the
// plugin was loaded. Order matters: until init has loaded the plugin the other exports reach no
// slot, so a test that expects slot calls has to start it first.
class OverlayExports : public tdn::test::WithLua<gpumon_test::FakeTest> {
protected:
    void SetUp() override {
        WithLua::SetUp();
        // While this is the only window, index 0 finds it from the test's thread. A test that adds
        // a second one changes what index 0 means on other threads.
        window = test_fakes::add_null_window(*tdn::engine_kernel());
    }
    // Loads the plugin through init and forgets the calls so far.
    void start() {
        script.answer("gpu_monitor_init", {1});
        ASSERT_TRUE(tdn_gpu_monitor_init(0, 0));
        tdc::Journal::get().clear();
    }
    // Gives a node that exists but is a texture: the right kind for the second drawing's image,
    // the wrong kind where a font is wanted.
    int texture_id() {
        int texture = 0;
        EXPECT_TRUE(tdn_texture_create_2d(0, &texture, 8, 8, 2, false));
        return texture;
    }

    tdn::Window3d* window = nullptr;
};

TEST_F(OverlayExports, OnlyInitLoadsThePlugin) {
    // Static, because the lambdas below capture nothing and can still name them.
    static u64 count;
    static int status;
    // A row holds the export's name, whether it may load the plugin, the call, and the journal
    // text expected of it. Only init is marked true and has a text.
    const std::vector<PluginExport> exports = {
        {"tdn_gpu_monitor_init", true, [] { return tdn_gpu_monitor_init(0, 0); }, "gpu_monitor_init ptr"},
        {"tdn_gpu_monitor_cleanup", false, [] { return tdn_gpu_monitor_cleanup(0); }, ""},
        {"tdn_gpu_monitor_get_num_gpus", false, [] { return tdn_gpu_monitor_get_num_gpus(&count); }, ""},
        {"tdn_gpu_monitor_update_dynamic_data", false, [] { return tdn_gpu_monitor_update_dynamic_data(); },
         ""},
        {"tdn_gpu_monitor_set_viewport", false, [] { return tdn_gpu_monitor_set_viewport(0, 1, 2, 3, 4); },
         ""},
        {"tdn_gpu_monitor_draw_gpu_info_simplified", false,
         [] { return tdn_gpu_monitor_draw_gpu_info_simplified(0, 1, 2, 3, 4); }, ""},
        {"tdn_gpu_monitor_draw_gpu_data_v1", false,
         [] { return tdn_gpu_monitor_draw_gpu_data_v1(0, 1, 2, 3, 4); }, ""},
        {"tdn_gpu_monitor_draw_gpu_data_v2", false,
         [] { return tdn_gpu_monitor_draw_gpu_data_v2(0, 1, 2, 3, 4, 0); }, ""},
        {"tdn_gpu_monitor_draw_gpu_data_v3", false,
         [] { return tdn_gpu_monitor_draw_gpu_data_v3(0, 1, 2, 3, 4, 0, 0, 0, 1, 2, 3, 4); }, ""},
        {"tdn_gpu_monitor_draw_gpu_data_v4", false,
         [] { return tdn_gpu_monitor_draw_gpu_data_v4(0, 1, 2, 3, 4, 0, 0, 0, 1, 2, 3, 4); }, ""},
        {"tdn_gpu_monitor_set_gpu_data_color", false,
         [] { return tdn_gpu_monitor_set_gpu_data_color(0, 0, 1, 1, 1, 1); }, ""},
        {"tdn_gpu_monitor_set_bkg_quad_color", false,
         [] { return tdn_gpu_monitor_set_bkg_quad_color(0, 1, 1, 1, 1); }, ""},
        {"tdn_gpu_monitor_set_bkg_quad_vertex_color", false,
         [] { return tdn_gpu_monitor_set_bkg_quad_vertex_color(0, 0, 1, 1, 1, 1); }, ""},
        {"tdn_gpu_monitor_driver_settings_get_vsync_status", false,
         [] { return tdn_gpu_monitor_driver_settings_get_vsync_status(0, &status); }, ""},
        {"tdn_gpu_monitor_driver_settings_set_vsync_status", false,
         [] { return tdn_gpu_monitor_driver_settings_set_vsync_status(0, 1); }, ""},
    };
    // The 1 and 14 match the table, one loading export and 14 others. A new export needs a row
    // above and a new number here.
    expect_loading_and_cached(exports, loads, 1, 14);
    // Before init the count is refused although a file is registered; after it, the plugin's.
    engine.plugins_unload_all();
    u64 n = 9;
    EXPECT_FALSE(tdn_gpu_monitor_get_num_gpus(&n));
    start();
    // A null output is refused even with the plugin loaded.
    EXPECT_FALSE(tdn_gpu_monitor_get_num_gpus(nullptr));
    EXPECT_TRUE(tdn_gpu_monitor_get_num_gpus(&n));
    EXPECT_EQ(n, static_cast<u64>(gpumon_test::FixtureCards::kCount));
}

// A source of 0 or below sets no data source at all, while a positive one without a tool of its
// own sets 0. Sources 1 and 2 pass a signature: 1514883149 is 0x5A4B484D, the ZKHM tool's. The
// source has to be set before init, hence the ordered lists.
TEST_F(OverlayExports, InitSetsTheDataSourceByTheSourceRuleBeforeStartingTheOverlay) {
    start();
    struct Case {
        int source;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {"gpu_monitor_init ptr"}},
        {-3, {"gpu_monitor_init ptr"}},
        {1, {"set_external_data_source 1296123981", "gpu_monitor_init ptr"}},
        {2, {"set_external_data_source 1514883149", "gpu_monitor_init ptr"}},
        {3, {"set_external_data_source 0", "gpu_monitor_init ptr"}},
        {7, {"set_external_data_source 0", "gpu_monitor_init ptr"}},
    };
    script.answer("gpu_monitor_init", {1});
    for (const Case& c : cases) {
        tdc::Journal::get().clear();
        EXPECT_TRUE(tdn_gpu_monitor_init(0, c.source)) << c.source;
        EXPECT_EQ(calls(), c.calls) << c.source;
    }
    // The export passes on the slot's own answer: with 0 scripted, init fails though the plugin is
    // loaded.
    script.answer("gpu_monitor_init", {0});
    EXPECT_FALSE(tdn_gpu_monitor_init(0, 0));
    // Cleanup releases, then cleans up with the window's renderer, and answers the latter.
    script.answer("gpu_monitor_cleanup", {1});
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_gpu_monitor_cleanup(0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"gpu_monitor_cleanup_prepare", "gpu_monitor_cleanup ptr"}));
}

TEST_F(OverlayExports, AWindowThatNamesNoneIsRefusedBeforeAnyCall) {
    start();
    // The viewport takes no notice of its window, so 99 passes here and the call reaches the slot.
    EXPECT_TRUE(tdn_gpu_monitor_set_viewport(99, 10, 10, 100, 60));
    EXPECT_EQ(calls(), std::vector<std::string>{"set_viewport 10 10 100 60"});
    // Drops the viewport call, so that the empty journal expected below speaks for the refused
    // calls alone.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_gpu_monitor_set_bkg_quad_color(99, 0, 0, 1, 1));
    EXPECT_FALSE(tdn_gpu_monitor_set_bkg_quad_vertex_color(99, 0, 0, 0, 1, 1));
    EXPECT_FALSE(tdn_gpu_monitor_set_gpu_data_color(99, 0, 0, 0, 1, 1));
    // Source 1 would set a data source first, so an empty journal also shows that the window is
    // checked before that step.
    EXPECT_FALSE(tdn_gpu_monitor_init(99, 1));
    EXPECT_FALSE(tdn_gpu_monitor_cleanup(99));
    EXPECT_FALSE(tdn_gpu_monitor_draw_gpu_data_v1(99, 0, 0, 10, 10));
    // Window 0 with two windows, on a thread that made neither.
    test_fakes::add_null_window(*tdn::engine_kernel());
    std::thread other([] {
        EXPECT_FALSE(tdn_gpu_monitor_draw_gpu_data_v2(0, 0, 0, 10, 10, 0));
        EXPECT_FALSE(tdn_gpu_monitor_set_bkg_quad_color(0, 0, 0, 1, 1));
        EXPECT_FALSE(tdn_gpu_monitor_init(0, 1));
    });
    // The join has to come before the journal is read, and a thread still joinable at its
    // destruction would end the program.
    other.join();
    EXPECT_TRUE(calls().empty());
    // The vertical-synchronisation functions ignore the window.
    script.answer("driver_settings_set_vsync_status", {1});
    EXPECT_TRUE(tdn_gpu_monitor_driver_settings_set_vsync_status(99, 1));
}

TEST_F(OverlayExports, DrawingsPassAMissingOrMistypedNodeAsNoneButTheSimplifiedOneRefusesIt) {
    // Made before start(), whose clearing of the journal drops anything the creation recorded.
    const int texture = texture_id();
    start();
    // Two answers in order: the first drawing below gets 1 and succeeds, the second gets 0 and
    // fails.
    script.answer("draw_gpu_data_v3", {1, 0});
    // The texture stands where another kind of node is expected and 777 names no node. Both reach
    // the slot as null, and the drawing still goes ahead.
    EXPECT_TRUE(
        tdn_gpu_monitor_draw_gpu_data_v3(0, 1, 2, 3, 4, static_cast<u32>(texture), 777, 0, 0.5f, 5, 6, 7));
    EXPECT_FALSE(
        tdn_gpu_monitor_draw_gpu_data_v3(0, 1, 2, 3, 4, static_cast<u32>(texture), 0, 0, 0.5f, 5, 6, 7));
    script.answer("draw_gpu_data_v2", {1});
    EXPECT_TRUE(tdn_gpu_monitor_draw_gpu_data_v2(0, 1, 2, 3, 4, static_cast<u32>(texture)));
    script.answer("draw_gpu_data_v1", {1});
    EXPECT_TRUE(tdn_gpu_monitor_draw_gpu_data_v1(0, 1, 2, 3, 4));
    EXPECT_FALSE(tdn_gpu_monitor_draw_gpu_info_simplified(0, static_cast<u32>(texture), 1, 2, 3));
    const std::vector<std::string> c = calls();
    // Two third drawings, one second and one first make four. The simplified drawing, given a
    // texture, left no call.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], "draw_gpu_data_v3 ptr 1 2 3 4 null null null 0.5 5 6 7");
    EXPECT_EQ(c[2], "draw_gpu_data_v2 ptr 1 2 3 4 ptr null");
    EXPECT_EQ(c[3], "draw_gpu_data_v1 ptr 1 2 3 4 true");
    // Without a FreeType-GL plugin file the fourth drawing calls nothing.
    tdc::Journal::get().clear();
    EXPECT_FALSE(tdn_gpu_monitor_draw_gpu_data_v4(0, 1, 2, 3, 4, 0, 0, 0, 1, 2, 3, 4));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(warned("FreeTypeGL"));
}

TEST_F(OverlayExports, ScriptEntriesReadIndicesAsTruncatedNumbers) {
    // Before init the entries answer 0, with -1 as the status, and load nothing.
    EXPECT_EQ(results("td_gpumon.driver_settings_get_vsync_status()"), "integer:0 integer:-1");
    EXPECT_EQ(results("td_gpumon.driver_settings_set_vsync_status(1)"), "integer:0");
    EXPECT_EQ(results("td_gpumon.get_num_gpus()"), "integer:0");
    EXPECT_EQ(results("td_gpumon.cleanup()"), "");
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(results("td_gpumon.init(2)"), "integer:0");  // the fake starts no overlay
    // The plugin stays loaded although init itself answered 0, so the entries below reach the
    // fake.
    EXPECT_EQ(loads, 1);
    tdc::Journal::get().clear();
    script.answer("set_gpu_data_color", {1});
    script.answer("driver_settings_get_vsync_status", {1});
    script.outputs("driver_settings_get_vsync_status", {4});
    // Colour indices are cut toward zero, so 1.9 becomes 1.
    EXPECT_EQ(results("td_gpumon.set_gpu_data_color(1.9, 1, 0, 0, 1)"), "");
    // The index -1 wraps to the largest unsigned 64-bit value, 18446744073709551615. 0/0 is NaN,
    // whose printed form varies by platform, so the check below compares only the text before it.
    EXPECT_EQ(results("td_gpumon.set_gpu_data_color(-1, 0/0, 0, 0, 1)"), "");
    EXPECT_EQ(results("td_gpumon.set_bkg_quad_vertex_color(4, 1, 1, 1, 1)"), "");
    EXPECT_EQ(results("td_gpumon.set_bkg_quad_color(0.25, 0.5, 1, 1)"), "");
    EXPECT_EQ(results("td_gpumon.driver_settings_get_vsync_status()"), "integer:1 integer:4");
    EXPECT_EQ(results("td_gpumon.get_num_gpus()"), "integer:4");
    EXPECT_EQ(results("td_gpumon.update_dynamic_data()"), "");
    EXPECT_EQ(results("td_gpumon.set_viewport(1.5, 2, 3, 4)"), "");
    EXPECT_EQ(results("td_gpumon.draw_gpu_data_v3(1, 2, 3, 4, 0, 0, 0, 0.25, 5, 6, 7)"), "");
    const std::vector<std::string> c = calls();
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0], "set_gpu_data_color 1 1 0 0 1");
    EXPECT_EQ(c[1].rfind("set_gpu_data_color 18446744073709551615 ", 0), 0u) << c[1];
    EXPECT_EQ(c[2], "set_bkg_quad_vertex_color 4 1 1 1 1");
    EXPECT_EQ(c[3], "set_bkg_quad_color 0.25 0.5 1 1");
    EXPECT_EQ(c[4], "driver_settings_get_vsync_status {-1}");  // as it came
    EXPECT_EQ(c[5], "get_num_gpus");
    EXPECT_EQ(c[6], "update");
    // The 1.5 arrives as 0, not 1: the viewport's coordinates do not follow the truncation used
    // for colour indices.
    EXPECT_EQ(c[7], "set_viewport 0 2 3 4");
    EXPECT_EQ(c[8], "draw_gpu_data_v3 ptr 1 2 3 4 null null null 0.25 5 6 7");
}

}  // namespace
