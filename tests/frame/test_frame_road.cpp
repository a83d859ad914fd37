// The frame road on the recording renderer: the order of one frame, what a failing step stops, the
// frame-rate bookkeeping, the answer to a context request, and the wait screen.

#include <gtest/gtest.h>

#include "engine/frame_road.h"
#include "engine/plugins.h"
#include "frame_fixture.h"
#include "scripting/script_compile.h"

namespace {

using frame_test::FrameTest;
using frame_test::RecordingVr;
using tdn::SCRIPT_RUN_MODE;

// Each test builds a window and its scripts through the engine facade, sets the flags or requests
// a frame should react to, clears the journal and renders. The result is then read from the short
// step string, the raw journal entries and the window's own counters. One-letter script names keep
// that string readable, so "i s d t p f f2" is the order of the script passes. Setup has to be
// finished before the journal is cleared, or its entries would mix with those of the frame. The
// loops over cases restart the engine first, which gives each row a fresh window whose INIT pass
// is still due.
struct Scripted {
    const char* name;
    SCRIPT_RUN_MODE mode;
};
// One script per pass, listed out of pass order on purpose.
constexpr Scripted kOnePerPass[] = {
    {"f2", tdn::SCRIPT_RUN_MODE_FRAME2},     {"f", tdn::SCRIPT_RUN_MODE_FRAME},
    {"p", tdn::SCRIPT_RUN_MODE_PREFRAME},    {"t", tdn::SCRIPT_RUN_MODE_TIMER},
    {"d", tdn::SCRIPT_RUN_MODE_DRAG_N_DROP}, {"s", tdn::SCRIPT_RUN_MODE_SIZE},
    {"i", tdn::SCRIPT_RUN_MODE_INIT},
};

// Arms everything a frame can do once and compares the whole step string, then renders again to
// see which steps remain. Each letter in the string is a script from the table above; the other
// words are steps of the renderer, the plugins and the queued command.
TEST_F(FrameTest, OneFrameRunsEveryStepInItsOrder) {
    const tdc::u32 id = create_window();
    ASSERT_NE(id, 0u);
    tdn::Window3d* w = window(id);
    tdn::ScriptRecord* frame_script = nullptr;
    // The records are added as f2, f, p, t, d, s, i, yet the frame must run i s d t p f f2, so the
    // order has to come from the run mode and not from the order of registration.
    for (const Scripted& s : kOnePerPass) {
        tdn::ScriptRecord* r = add_script(s.name, s.mode, "old");
        if (s.mode == tdn::SCRIPT_RUN_MODE_FRAME) frame_script = r;
    }
    ASSERT_NE(frame_script, nullptr);
    RecordingVr vr;
    tdn::kernel_plugin_record(kernel(), tdn::PluginKind::OpenVR).plugin = &vr;
    w->size_pending = 1;
    ASSERT_TRUE(engine.core3d_drop_files_add("a.txt"));
    ASSERT_TRUE(engine.core3d_drop_files_notify());
    w->imgui_render_pending = 1;
    // This state puts the "clear" step between the last script pass and the GUI. The clear takes
    // the window's background colour, which is why 0.25 set below turns up in the colour entry.
    engine.core3d_set_render_black_screen_state(true);
    w->background_color[0] = 0.25f;
    ASSERT_TRUE(engine.core3d_execute_script_command("print(1)", tdn::SCRIPT_LANGUAGE_LUA));
    // Applied by the live updates, before the passes.
    ASSERT_TRUE(tdn::script_queue_update(&kernel(), frame_script->id, "new", tdn::SCRIPT_LANGUAGE_LUA,
                                         tdn::SCRIPT_RUN_MODE_FRAME));
    // Creating the window and queueing the work above must not show in the step string, so the
    // journal starts empty right before the frame.
    tdc::Journal::get().clear();

    EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.5f));
    EXPECT_EQ(steps(), "vr+ begin init i s command d t p f f2 clear gui end present vr-");
    EXPECT_NE(tdc::Journal::get().find("renderer.set_viewport 0 0 640 480"), -1);
    EXPECT_NE(tdc::Journal::get().find("renderer.clear_color_buffer 0.25 0 0 1"), -1);
    // The script was registered with "old" and ran once in this frame; finding "new" shows that
    // the queued update was applied before the FRAME pass reached it.
    EXPECT_EQ(plugin.sources["f"], "new");
    // The flags the frame moves.
    EXPECT_EQ(w->init_pending, 0);
    EXPECT_EQ(w->size_pending, 0);
    // The TIMER pass used up its permission, so the second frame shows no "t" although another 0.5
    // s goes by.
    EXPECT_EQ(w->timer_allowed, 0);
    EXPECT_FALSE(app().dropped_files.pending());
    EXPECT_EQ(app().dropped_files.count(), 0u);
    EXPECT_EQ(w->imgui_render_pending, 0);
    EXPECT_FLOAT_EQ(kernel().uptime, 0.5f);
    EXPECT_EQ(w->frame_count, 1u);

    // The next frame runs only what is on every frame; the GUI has nothing new to draw.
    tdc::Journal::get().clear();
    // With the black screen off the "clear" step goes too. The VR pair, the renderer's frame, the
    // PREFRAME, FRAME and FRAME2 passes and the present stay.
    engine.core3d_set_render_black_screen_state(false);
    EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.5f));
    EXPECT_EQ(steps(), "vr+ begin p f f2 end present vr-");
    EXPECT_FLOAT_EQ(kernel().uptime, 1.0f);
    // The VR recorder is a local of this test while the kernel belongs to the fixture, so the
    // kernel must let go of the pointer before the recorder is destroyed.
    tdn::kernel_plugin_record(kernel(), tdn::PluginKind::OpenVR).plugin = nullptr;
}

// Renders one frame per row with a single failing script or renderer call. Besides the steps and
// the answer, the wheel delta tells how far the frame got: a delta of 3 left in the kernel means
// the frame was cut short before its reset, 0 means the reset ran. A failing "frame_end" or
// "present" with quit off still resets the delta although the frame answers false.
TEST_F(FrameTest, AFailingStepStopsTheFrameOnlyWithQuitAtFirstError) {
    struct Case {
        const char* failing;  // a script, or the renderer's "frame_end" or "present"
        bool quit;
        const char* steps;
        bool result;
        tdc::i32 wheel_after;
    };
    // With quit on, a frame stopped after the renderer's frame began still ends that frame, but
    // draws no GUI and presents nothing.
    const Case cases[] = {
        {"i", true, "begin init i end", false, 3},
        {"s", true, "begin init i s end", false, 3},
        {"d", true, "begin init i s d end", false, 3},
        {"t", true, "begin init i s d t end", false, 3},
        {"p", true, "begin init i s d t p end", false, 3},
        {"f", true, "begin init i s d t p f end", false, 3},
        {"f2", true, "begin init i s d t p f f2 end", false, 3},
        {"frame_end", true, "begin init i s d t p f f2 gui end", false, 3},
        {"present", true, "begin init i s d t p f f2 gui end present", false, 3},
        // A failed INIT with quit off switches every Lua script of the window off.
        {"i", false, "begin init i gui end present", true, 0},
        {"s", false, "begin init i s d t p f f2 gui end present", true, 0},
        {"d", false, "begin init i s d t p f f2 gui end present", true, 0},
        {"t", false, "begin init i s d t p f f2 gui end present", true, 0},
        {"p", false, "begin init i s d t p f f2 gui end present", true, 0},
        {"f", false, "begin init i s d t p f f2 gui end present", true, 0},
        {"f2", false, "begin init i s d t p f f2 gui end present", true, 0},
        {"frame_end", false, "begin init i s d t p f f2 gui end", false, 0},
        {"present", false, "begin init i s d t p f f2 gui end present", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.quit ? ", quit on" : ", quit off"));
        // INIT runs once per window and a failed INIT turns scripts off, so a row that reused the
        // previous window would show other steps.
        restart();
        engine.set_state_quit_demo_at_first_error(c.quit);
        const tdc::u32 id = create_window();
        ASSERT_NE(id, 0u);
        tdn::Window3d* w = window(id);
        for (const Scripted& s : kOnePerPass) add_script(s.name, s.mode);
        const std::string failing = c.failing;
        // A renderer failure is armed by the name of the call on the window's renderer, a script
        // failure by the script's name in the plugin, so the single field of the table serves
        // both.
        if (failing == "frame_end" || failing == "present")
            renderer_of(id)->fail(failing);
        else
            plugin.failing.insert(failing);
        w->size_pending = 1;
        // No file is added before the notification, and "d" is still expected in the steps: the
        // pass follows the notification and not the number of files.
        ASSERT_TRUE(engine.core3d_drop_files_notify());
        w->imgui_render_pending = 1;
        ASSERT_TRUE(engine.core3d_event_mouse_wheel(static_cast<int>(id), 0, 0, 3, 0));
        tdc::Journal::get().clear();

        EXPECT_EQ(engine.core3d_render_frame(static_cast<int>(id), 0.1f), c.result);
        EXPECT_EQ(steps(), c.steps);
        EXPECT_EQ(kernel().frame_wheel_delta.load(), c.wheel_after);
        // The window's delta is taken over by the kernel's frame delta in each row, so the window
        // holds 0 even where a stopped frame leaves 3 in the kernel.
        EXPECT_EQ(w->wheel_delta.load(), 0);
        EXPECT_EQ(w->init_pending, 0);  // cleared whatever INIT answered
    }
}

// Renders frames of a fixed length until the first period closes. The rate is the number of frames
// in the period, the average relates them to the time they took. With 0.3 s, three frames gather
// 0.9 s and the fourth 1.2 s, so the rate is 4, while 4 / 1.2 = 3.33 comes out as an average of 3.
TEST_F(FrameTest, FrameRatePeriodsCloseOnceASecondHasGathered) {
    struct Case {
        float dt;
        tdc::u64 closing_frame;
        tdc::u32 rate;
        tdc::u32 average;
    };
    // The period time is a sum of 32-bit floats: sixty 1/60 s do not reach 1.0.
    const Case cases[] = {
        {0.25f, 4, 4, 4},
        {0.3f, 4, 4, 3},
        {1.0f / 60.0f, 61, 61, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        restart();
        const tdc::u32 id = create_window();
        ASSERT_NE(id, 0u);
        tdn::Window3d* w = window(id);
        // Up to the closing frame the rate must still be 0, which catches a period that closes too
        // early.
        for (tdc::u64 frame = 1; frame < c.closing_frame; ++frame) {
            ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), c.dt));
            ASSERT_EQ(w->frame_rate, 0u) << "frame " << frame;
        }
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), c.dt));
        EXPECT_EQ(w->frame_count, c.closing_frame);
        EXPECT_EQ(w->frame_rate, c.rate);
        EXPECT_EQ(w->average_frame_rate, c.average);
        EXPECT_EQ(w->frames_in_period, 0u);
        // The period restarts from exactly zero: the 0.2 s by which the 0.3 s row overshoots is
        // not carried into the next period.
        EXPECT_EQ(w->time_in_period, 0.0f);
        EXPECT_FLOAT_EQ(w->frame_time, c.dt);
        // Unlike the period time, the elapsed time runs on over the close. It is a sum of rounded
        // floats, up to 61 of them here, hence the tolerance.
        EXPECT_NEAR(w->elapsed_time, c.dt * static_cast<float>(c.closing_frame), 1e-5);
    }
}

TEST_F(FrameTest, AContextRequestIsAnsweredByOpenGlFramesAndIgnoredByOthers) {
    struct Case {
        tdc::u32 api;
        bool answered;
    };
    for (const Case& c : {Case{tdc::RENDERER_API_OPENGL, true}, Case{tdc::RENDERER_API_VULKAN, false}}) {
        SCOPED_TRACE(c.api);
        restart();
        next_api(c.api);
        const tdc::u32 id = create_window();
        ASSERT_NE(id, 0u);
        tdn::Window3d* w = window(id);
        add_script("f", tdn::SCRIPT_RUN_MODE_FRAME);
        // This frame uses up the INIT pass and brings the frame count to 1, so the next frame
        // shows the effect of the request alone.
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.1f));
        // What a requester on another thread leaves in the window.
        w->context_drop_request = true;
        tdc::Journal::get().clear();

        EXPECT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.1f));
        // The passes and the frame end run either way; only a frame that began counts.
        EXPECT_EQ(steps(), c.answered ? "f end present" : "begin f end present");
        EXPECT_EQ(w->context_drop_acknowledged.load(), c.answered);
        // An answered request leaves the count at 1, because the renderer's frame did not begin;
        // the ignored one goes on to 2.
        EXPECT_EQ(w->frame_count, c.answered ? 1u : 2u);
        EXPECT_EQ(tdc::Journal::get().find("renderer.make_current off") != -1, c.answered);
        EXPECT_EQ(w->context_is_current(), !c.answered);
        // The test plays the requester, so it also has to withdraw the request before the window
        // is torn down.
        w->context_drop_request = false;
    }
}

// No window is created here, so neither 0 nor 7 names one. The last two calls skip the facade and
// pass a null window: the frame answers false, but the wait screen answers true.
TEST_F(FrameTest, FrameStepsFromTheFacadeAnswerFalseWithoutAWindow) {
    EXPECT_FALSE(engine.core3d_render_frame(0, 0.1f));
    EXPECT_FALSE(engine.core3d_render_frame_v3(7, 0.1f, true, true, true));
    EXPECT_FALSE(engine.core3d_render_wait_screen(0));
    EXPECT_FALSE(engine.core3d_compile_scene_window(0));
    EXPECT_FALSE(tdn::window3d_render_frame(&kernel(), nullptr, 0.1f, true, true, true));
    EXPECT_TRUE(tdn::window3d_render_wait_screen(nullptr));
}

TEST_F(FrameTest, FlagsLeaveOutPresentAndTheRendererFrame) {
    const tdc::u32 id = create_window();
    ASSERT_NE(id, 0u);
    add_script("f", tdn::SCRIPT_RUN_MODE_FRAME);
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_render_frame_v3(static_cast<int>(id), 0.1f, false, true, false));
    EXPECT_TRUE(engine.core3d_render_frame_v3(static_cast<int>(id), 0.1f, true, false, false));
    EXPECT_TRUE(engine.core3d_render_frame_v3(static_cast<int>(id), 0.1f, false, false, false));
    // Read frame by frame: "begin init f end" has the renderer's frame but no present, "f present"
    // the reverse, and the last "f" neither. So the first flag governs the present and the second
    // the begin and end pair.
    EXPECT_EQ(steps(), "begin init f end f present f");
    // Frames rendered without the renderer's begin still count, unlike a frame that answers a
    // context request.
    EXPECT_EQ(window(id)->frame_count, 3u);
}

TEST_F(FrameTest, TheWaitScreenClearsBlackThenAWhiteBarAndPresents) {
    const tdc::u32 id = create_window(801, 600);
    ASSERT_NE(id, 0u);
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_render_wait_screen(static_cast<int>(id)));
    // The bar is made by shrinking the viewport and clearing again, so the order of the four calls
    // matters. Its width is half the window in whole pixels: 801 / 2 gives 400.
    EXPECT_EQ(journal({"renderer.set_viewport", "renderer.clear_color", "renderer.present"}),
              (std::vector<std::string>{"renderer.set_viewport 0 0 801 600",
                                        "renderer.clear_color_buffer_4f 0 0 0 1",
                                        "renderer.set_viewport 0 0 400 20",
                                        "renderer.clear_color_buffer_4f 1 1 1 1", "renderer.present"}));

    // A pending context request is answered first, and the screen is still drawn.
    window(id)->context_drop_request = true;
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_render_wait_screen(static_cast<int>(id)));
    EXPECT_TRUE(window(id)->context_drop_acknowledged.load());
    EXPECT_EQ(journal({"renderer.make_current", "renderer.present"}),
              (std::vector<std::string>{"renderer.make_current off", "renderer.present"}));
    window(id)->context_drop_request = false;
}

}  // namespace
