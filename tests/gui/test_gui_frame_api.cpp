// The exported GUI context and frame on the recording renderer: what each export hands the GUI
// layer (read from the journal and the layer's answers), the render-pending protocol of each API
// type, and two windows that keep their GUIs apart.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/frame_road.h"
#include "frame/frame_fixture.h"
#include "lua-libs/script_state.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

namespace {

using tdc::Journal;

class GuiApiTest : public frame_test::FrameTest {
protected:
    void TearDown() override {
        tdc::imgui::clear_answers();
        lua.reset();
        FrameTest::TearDown();
    }

    // A window of the recording renderer reporting `api`, with a GUI; its id.
    tdc::u32 gui_window(tdc::u32 api = tdc::RENDERER_API_OPENGL) {
        next_api(api);
        const tdc::u32 id = create();
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(tdn_imgui_init(0));
        return id;
    }

    // The journal line that starts with the prefix, or "(none)".
    static std::string line(const std::string& prefix) {
        const long at = Journal::get().find(prefix);
        return at < 0 ? "(none)" : Journal::get().entries()[static_cast<size_t>(at)];
    }
    static long at(const std::string& prefix) { return Journal::get().find(prefix); }
    static int count(const std::string& prefix) {
        int n = 0;
        for (const std::string& e : Journal::get().entries()) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    tdn::test::ScriptState lua;
};

TEST_F(GuiApiTest, FrameBeginHandsTheLayerItsArgumentsAndDefaults) {
    gui_window();
    struct Row {
        const char* call;
        const char* expected;  // the layer's frame_begin line
    };
    const Row rows[] = {
        {"td_imgui.frame_begin(640, 480, 10, 20, true, 1, 0)", "imgui.frame_begin 640 480 10 20 1 1 0 0.016"},
        {"td_imgui.frame_begin(640, 480, 10, 20, false, 0, -1)",
         "imgui.frame_begin 640 480 10 20 0 0 0 0.016"},
        {"td_imgui.frame_begin(640, 480, 10, 20)", "imgui.frame_begin 640 480 10 20 0 0 0 0.016"},
        {"td_imgui.frame_begin(640, 480, 10, 20, 2.5, 3.0, 0.02)",
         "imgui.frame_begin 640 480 10 20 0 1 0 0.02"},
        {"td_imgui.frame_begin(640, 480, 10, 20, '0', '1', 0/0)",
         "imgui.frame_begin 640 480 10 20 0 1 0 0.016"},
        // The second form passes both numbers as they are.
        {"td_imgui.frame_begin_v2(1, 2, 3, 4, true, false, 0.5, 0)", "imgui.frame_begin 1 2 3 4 1 0 0.5 0"},
        {"td_imgui.frame_begin_v2(1, 2, 3, 4, nil, {}, -2, 0.25)", "imgui.frame_begin 1 2 3 4 0 0 -2 0.25"},
        // Integers by the integer rule: 2.5 and booleans read 0, "7" reads 7.
        {"td_imgui.frame_begin(2.5, true, '7', 8.0)", "imgui.frame_begin 0 0 7 8 0 0 0 0.016"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        Journal::get().clear();
        ASSERT_EQ(lua.run(r.call), "");
        EXPECT_EQ(line("imgui.frame_begin"), r.expected);
        ASSERT_EQ(lua.run("td_imgui.frame_end()"), "");
    }
    // The export's own default.
    Journal::get().clear();
    tdn_imgui_frame_begin(5, 6, 7, 8, true, true, 0.0f);
    EXPECT_EQ(line("imgui.frame_begin"), "imgui.frame_begin 5 6 7 8 1 1 0 0.016");
    tdn_imgui_frame_end();
}

TEST_F(GuiApiTest, InitAnswersWhatTheLayerAnswersAndPassesItsTextUnchanged) {
    // Before the engine has a kernel.
    engine.cleanup();
    EXPECT_FALSE(tdn_imgui_init(0));
    EXPECT_EQ(lua.eval("return td_imgui.init()"), "0");
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    EXPECT_FALSE(tdn_imgui_init(0)) << "no window";
    ASSERT_NE(create(), 0u);

    struct Row {
        const char* call;
        const char* line;
    };
    const Row rows[] = {
        {"return td_imgui.init_v2('layout.ini')", "imgui.init_v2 1 layout.ini"},
        {"return td_imgui.init_v2(5)", "imgui.init_v2 1 5"},
        {"return td_imgui.init_v2({})", "imgui.init_v2 1 (null)"},
        {"return td_imgui.init_v2()", "imgui.init_v2 1 (null)"},
        {"return td_imgui.init()", "imgui.init 1"},
    };
    for (bool answer : {false, true}) {
        tdc::imgui::Answer a;
        a.boolean = answer;
        tdc::imgui::set_answer("init", a);
        tdc::imgui::set_answer("init_v2", a);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.call);
            Journal::get().clear();
            EXPECT_EQ(lua.eval(r.call), answer ? "1" : "0");
            EXPECT_EQ(line(r.line), r.line);
        }
    }
    tdc::imgui::clear_answers();
    EXPECT_EQ(tdc::imgui::context_count(), 0u) << "an answered init reaches no ImGui";
    // The real one; a second init keeps the context.
    EXPECT_EQ(lua.eval("return td_imgui.init()"), "1");
    EXPECT_EQ(lua.eval("return td_imgui.init_v2('other.ini')"), "1");
    EXPECT_EQ(tdc::imgui::context_count(), 1u);
}

TEST_F(GuiApiTest, TheDemoEntriesReachTheirLayerOperations) {
    gui_window();
    struct Row {
        const char* call;
        const char* line;
    };
    const Row rows[] = {
        {"td_imgui.show_test_window(0.5)", "imgui.frame_demo 0.5"},
        {"td_imgui.show_demo(0.5)", "imgui.frame_demo 0.5"},
        {"td_imgui.show_demo('0.25')", "imgui.frame_demo 0.25"},
        {"td_imgui.show_demo_window()", "imgui.frame_show_test_window"},
        {"td_imgui.show_metrics_window()", "imgui.show_metrics_window"},
        {"td_imgui.show_stack_tool_window()", "imgui.show_stack_tool_window"},
        {"td_imgui.show_debug_log_window()", "imgui.show_debug_log_window"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        ASSERT_EQ(lua.run("td_imgui.frame_begin(640, 480, 0, 0)"), "");
        Journal::get().clear();
        ASSERT_EQ(lua.run(r.call), "");
        EXPECT_EQ(line(r.line), r.line);
        ASSERT_EQ(lua.run("td_imgui.frame_end()"), "");
    }
}

TEST_F(GuiApiTest, TerminateWaitsForTheGpuOnTheExplicitApisAndEndsTheSelectedContext) {
    struct Row {
        tdc::u32 api;
        bool waits;
    };
    for (const Row& r : {Row{tdc::RENDERER_API_OPENGL, false}, Row{tdc::RENDERER_API_VULKAN, true},
                         Row{tdc::RENDERER_API_D3D12, true}}) {
        SCOPED_TRACE(r.api);
        restart();
        gui_window(r.api);
        ASSERT_EQ(tdc::imgui::context_count(), 1u);
        Journal::get().clear();
        EXPECT_EQ(lua.run("td_imgui.terminate()"), "");
        const std::string api = std::to_string(r.api);
        EXPECT_NE(at("imgui.terminate " + api), -1);
        if (r.waits) {
            EXPECT_NE(at("renderer.wait_for_gpu_completion"), -1);
            EXPECT_LT(at("renderer.wait_for_gpu_completion"), at("imgui.terminate " + api));
        } else {
            EXPECT_EQ(at("renderer.wait_for_gpu_completion"), -1);
        }
        EXPECT_EQ(tdc::imgui::context_count(), 0u);
        // A second terminate finds nothing.
        EXPECT_TRUE(tdn_imgui_terminate(0));
    }

    // An id no window has: the context selected on this thread, with no renderer.
    restart();
    gui_window();
    Journal::get().clear();
    EXPECT_TRUE(tdn_imgui_terminate(99));
    EXPECT_NE(at("imgui.terminate (null)"), -1);
    EXPECT_EQ(at("renderer.wait_for_gpu_completion"), -1);
    EXPECT_EQ(tdc::imgui::context_count(), 0u);
    // The next GUI call is dropped until init.
    tdn_imgui_frame_begin(64, 64, 0, 0, false, false, 0.0f);
    EXPECT_FALSE(tdc::imgui::frame_is_open());
    EXPECT_TRUE(traced("no GUI context"));
    EXPECT_TRUE(tdn_imgui_init(0));
    tdn_imgui_frame_begin(64, 64, 0, 0, false, false, 0.0f);
    EXPECT_TRUE(tdc::imgui::frame_is_open());
    tdn_imgui_frame_end();
}

TEST_F(GuiApiTest, TheVersionFitsTheFieldItIsCopiedInto) {
    EXPECT_FALSE(tdn_imgui_get_version(nullptr));
    char buffer[200];
    std::memset(buffer, 'x', sizeof(buffer));
    ASSERT_TRUE(tdn_imgui_get_version(buffer));
    EXPECT_STREQ(buffer, "1.86");
    EXPECT_EQ(buffer[126], 0) << "zeros after a shorter text";
    EXPECT_EQ(buffer[127], 'x');
    EXPECT_EQ(lua.eval("return td_imgui.get_version()"), "1.86");

    // A version of 200 characters: 126 of them and the terminator in the 127-byte field.
    tdc::imgui::Answer a;
    a.text = std::string(200, 'v');
    tdc::imgui::set_answer("get_version", a);
    std::memset(buffer, 'x', sizeof(buffer));
    ASSERT_TRUE(tdn_imgui_get_version(buffer));
    EXPECT_EQ(std::strlen(buffer), 126u);
    EXPECT_EQ(buffer[127], 'x') << "byte 128 is the caller's";
    EXPECT_EQ(lua.eval("return #td_imgui.get_version()"), "126");
}

// The render-pending protocol of one API type on the recording renderer: on Vulkan frame end draws
// at once, elsewhere it marks the window and its frame end draws the GUI once, after the
// black-screen clear and before the renderer's frame end and the present.
TEST_F(GuiApiTest, ThePendingFlagFollowsTheProtocolOfEachApiType) {
    for (tdc::u32 api : {tdc::RENDERER_API_OPENGL, tdc::RENDERER_API_VULKAN, tdc::RENDERER_API_D3D12}) {
        SCOPED_TRACE(api);
        const bool vulkan = api == tdc::RENDERER_API_VULKAN;
        for (bool failing : {false, true}) {
            SCOPED_TRACE(failing ? "the overlay draw fails" : "the overlay draw works");
            restart();
            const tdc::u32 id = gui_window(api);
            tdn::Window3d* w = window(id);
            tdc::NullRenderer* r = renderer_of(id);
            r->fail("overlay_draw", failing);
            engine.core3d_set_render_black_screen_state(true);

            // Frame end. A failed immediate render leaves the flag as it was (set here first).
            w->imgui_render_pending = vulkan ? 1 : 0;
            tdn_imgui_frame_begin(640, 480, 0, 0, false, false, 0.0f);
            tdn_imgui_frame_show_test_window();
            Journal::get().clear();
            tdn_imgui_frame_end();
            if (vulkan) {
                EXPECT_GT(at("renderer.overlay_draw"), at("imgui.frame_render"));
                EXPECT_GT(at("imgui.frame_render"), at("imgui.frame_end"));
                EXPECT_EQ(w->imgui_render_pending, failing ? 1 : 0);
            } else {
                EXPECT_EQ(at("renderer.overlay_draw"), -1) << "nothing drawn before frame_render";
                EXPECT_EQ(w->imgui_render_pending, 1);
            }

            // An explicit render draws whether or not the flag is set, and clears it on success.
            Journal::get().clear();
            tdn_imgui_frame_render();
            EXPECT_EQ(count("renderer.overlay_draw "), 1);
            if (!vulkan) {
                EXPECT_EQ(w->imgui_render_pending, failing ? 1 : 0);
            }

            // The window's frame end: one draw when still pending, none after a successful render.
            w->imgui_render_pending = 1;
            Journal::get().clear();
            EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.01f));
            EXPECT_EQ(count("renderer.overlay_draw "), 1);
            EXPECT_LT(at("renderer.clear_color_buffer"), at("renderer.overlay_draw"));
            EXPECT_LT(at("renderer.overlay_draw"), at("renderer.frame_end"));
            EXPECT_LT(at("renderer.overlay_draw"), at("renderer.present"));
            EXPECT_EQ(w->imgui_render_pending, 0) << "cleared whatever the render answered";
            Journal::get().clear();
            EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.01f));
            EXPECT_EQ(count("renderer.overlay_draw"), 0);
        }
    }
}

TEST_F(GuiApiTest, AFrameRenderedByTheScriptIsNotDrawnAgainAtFrameEnd) {
    const tdc::u32 id = gui_window();
    tdn::Window3d* w = window(id);
    tdn_imgui_frame_begin(640, 480, 0, 0, false, false, 0.0f);
    tdn_imgui_frame_end();
    tdn_imgui_frame_render();
    EXPECT_EQ(w->imgui_render_pending, 0);
    Journal::get().clear();
    EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.01f));
    EXPECT_EQ(count("renderer.overlay_draw"), 0);
    EXPECT_EQ(renderer_of(id)->overlay_draw_count(), 1u);
}

// The flag was one for the whole engine: window B's frame end drew A's GUI with B's renderer.
TEST_F(GuiApiTest, TwoWindowsKeepTheirGuisApart) {
    const tdc::u32 a = gui_window();  // created first: id 0 names it on this thread
    const tdc::u32 b = create();
    ASSERT_NE(b, 0u);
    tdn_imgui_frame_begin(320, 200, 0, 0, false, false, 0.0f);
    tdn_imgui_frame_show_test_window();
    tdn_imgui_frame_end();
    EXPECT_EQ(window(a)->imgui_render_pending, 1);
    EXPECT_EQ(window(b)->imgui_render_pending, 0);

    EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(b), 0.01f));
    EXPECT_EQ(renderer_of(b)->overlay_draw_count(), 0u);
    EXPECT_EQ(renderer_of(a)->overlay_draw_count(), 0u);
    EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(a), 0.01f));
    EXPECT_EQ(renderer_of(a)->overlay_draw_count(), 1u);
    EXPECT_EQ(renderer_of(b)->overlay_draw_count(), 0u);

    // What A drew is A's ended frame.
    ASSERT_TRUE(tdc::imgui::select(window(a)->render_window, window(a)->renderer));
    tdc::OverlayBatch ended, drawn;
    ASSERT_TRUE(tdc::imgui::copy_last_batch(&ended));
    ASSERT_TRUE(renderer_of(a)->last_overlay(&drawn));
    ASSERT_EQ(drawn.lists.size(), ended.lists.size());
    for (size_t l = 0; l < drawn.lists.size(); ++l) {
        EXPECT_EQ(drawn.lists[l].vertices.size(), ended.lists[l].vertices.size());
        EXPECT_EQ(drawn.lists[l].indices, ended.lists[l].indices);
    }
    // B never had a GUI of its own.
    EXPECT_FALSE(tdc::imgui::has_context(window(b)->render_window, window(b)->renderer));
}

// Frame end and render with no current window: two windows, neither made on this thread.
TEST_F(GuiApiTest, WithNoCurrentWindowFrameEndEndsTheSelectedFrameAndRenderDrawsNothing) {
    const tdc::u32 a = gui_window();
    ASSERT_NE(create(), 0u);
    tdc::Thread elsewhere;
    std::thread([&] { elsewhere = tdc::Thread(); }).join();
    for (tdn::Window3d* w : listed())
        if (w) w->owner_thread = elsewhere;
    ASSERT_TRUE(tdc::imgui::select(window(a)->render_window, window(a)->renderer));
    tdc::imgui::frame_begin(100, 100, 0, 0, false, false, 0.0f, 0.01f);
    tdn_imgui_frame_end();
    EXPECT_FALSE(tdc::imgui::frame_is_open());
    EXPECT_EQ(window(a)->imgui_render_pending, 0);
    EXPECT_TRUE(traced("no current window: the GUI frame ended"));
    tdn_imgui_frame_render();
    EXPECT_EQ(renderer_of(a)->overlay_draw_count(), 0u);
    EXPECT_TRUE(traced("no current window: no renderer"));
}

}  // namespace
