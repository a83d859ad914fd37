// The frame's steps driven one by one through the facade: which step runs its pass for which flag,
// and what each leaves in the flags.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/script_plugins.h"
#include "frame/frame_fixture.h"

namespace {

using frame_test::FrameTest;

// Gives each test one window and one script for each of six run modes. The script names are short
// because they turn up as words in the text that steps() builds from the journal, where the tests
// read which passes ran and in what order.
class FrameStepsTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        id = static_cast<int>(create_window());
        // Window id 0 means that creation failed, and every later step would then answer false.
        ASSERT_NE(id, 0);
        // The name stands for the mode: i is INIT, s SIZE, t TIMER, p PREFRAME, f FRAME and f2
        // FRAME2. The expected texts below depend on these names.
        add_script("i", tdn::SCRIPT_RUN_MODE_INIT);
        add_script("s", tdn::SCRIPT_RUN_MODE_SIZE);
        add_script("t", tdn::SCRIPT_RUN_MODE_TIMER);
        add_script("p", tdn::SCRIPT_RUN_MODE_PREFRAME);
        add_script("f", tdn::SCRIPT_RUN_MODE_FRAME);
        add_script("f2", tdn::SCRIPT_RUN_MODE_FRAME2);
        // The window's copy of the registry is taken by a whole frame; a stepping host updates it.
        ASSERT_TRUE(engine.core3d_update_window3d_scene_data(id));
        // Drops what the setup itself journaled, so that a test starts from an empty list.
        tdc::Journal::get().clear();
    }
    int id = 0;
};

// One row of the step table: set a flag, run a step, then compare the passes that ran and the flag
// that is left.
struct StepCase {
    const char* step;
    // A pointer to member lets a single loop set and read a different flag for each row, through
    // w->*c.flag.
    tdc::u8 tdn::Window3d::*flag;
    tdc::u8 before;
    const char* runs;  // the passes journaled, "" for none
    tdc::u8 after;
};

TEST_F(FrameStepsTest, EachStepRunsItsPassOnlyForItsFlag) {
    // The steps take different arguments, so each is wrapped in a closure without any. The lookup
    // uses at(), which throws on a misspelt step name instead of letting the row pass.
    const std::map<std::string, std::function<bool()>> steps_by_name = {
        {"init", [&] { return engine.core3d_render_frame_run_scripts_init(id, 0.1f); }},
        {"size", [&] { return engine.core3d_render_frame_run_scripts_size(id, 0.1f); }},
        {"timer", [&] { return engine.core3d_render_frame_run_scripts_timer(id); }},
        {"frame", [&] { return engine.core3d_render_frame_run_scripts_frame(id, 0.1f); }},
        {"frame2", [&] { return engine.core3d_render_frame_run_scripts_frame2(id, 0.1f); }},
    };
    // The rows come in pairs, with the flag set and then clear. Each row writes its own flag
    // first, so it does not depend on what the row before it left there.
    const StepCase cases[] = {
        // INIT runs whether it was pending or not, after the renderer's before-INIT call.
        {"init", &tdn::Window3d::init_pending, 1, "init i", 0},
        {"init", &tdn::Window3d::init_pending, 0, "init i", 0},
        {"size", &tdn::Window3d::size_pending, 1, "s", 0},
        {"size", &tdn::Window3d::size_pending, 0, "", 0},
        {"timer", &tdn::Window3d::timer_allowed, 1, "t", 0},
        {"timer", &tdn::Window3d::timer_allowed, 0, "", 0},
        // FRAME and FRAME2 are switches: they stay as they were.
        {"frame", &tdn::Window3d::frame_on, 1, "f", 1},
        {"frame", &tdn::Window3d::frame_on, 0, "", 0},
        {"frame2", &tdn::Window3d::frame2_on, 1, "f2", 1},
        {"frame2", &tdn::Window3d::frame2_on, 0, "", 0},
    };
    tdn::Window3d* w = window(id);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " flag " + std::to_string(c.before));
        // Written straight into the window, so the flag's state does not depend on any facade
        // call.
        w->*c.flag = c.before;
        tdc::Journal::get().clear();
        // A step that skips its pass still answers true; having nothing to do is not a failure.
        EXPECT_TRUE(steps_by_name.at(c.step)());
        // For the first row this reads "init i": the renderer's call and then the INIT script.
        EXPECT_EQ(steps(), c.runs);
        EXPECT_EQ(w->*c.flag, c.after);
    }
}

// Contrasts the two INIT calls, one that needs the pending flag and one that ignores it, and shows
// that a timer pass uses up its permission.
TEST_F(FrameStepsTest, InitOnlyWhilePendingAndTimerOnceAllowed) {
    // INIT runs once through the pending form, and again through the unconditional one.
    EXPECT_TRUE(engine.core3d_run_scripts_init(id));
    // The first call took the pending flag, so this form now answers false and runs nothing,
    // unlike the frame steps, which answer true when they skip.
    EXPECT_FALSE(engine.core3d_run_scripts_init(id));
    EXPECT_TRUE(engine.core3d_render_frame_run_scripts_init(id, 0.1f));
    EXPECT_EQ(steps(), "init i init i");

    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_render_frame_run_scripts_timer(id));  // allowed from creation
    // Answers true but runs nothing, since the call before it used up the permission.
    EXPECT_TRUE(engine.core3d_render_frame_run_scripts_timer(id));
    // Grants the permission again, so the next timer step has a pass to run.
    EXPECT_TRUE(engine.core3d_render_frame_can_run_scripts_timer(id));
    EXPECT_TRUE(engine.core3d_render_frame_run_scripts_timer(id));
    // Three timer steps but two runs: the one in the middle was skipped.
    EXPECT_EQ(steps(), "t t");
}

// The PREFRAME script is made to fail, which shows that the quit setting decides the step's answer
// but neither whether the script runs nor whether time advances.
TEST_F(FrameStepsTest, PreframeAddsTimeAndFailsOnlyWithQuitAtFirstError) {
    plugin.failing = {"p"};
    engine.set_state_quit_demo_at_first_error(false);
    EXPECT_TRUE(engine.core3d_render_preframe(id, 0.25f));
    EXPECT_FLOAT_EQ(kernel().uptime, 0.25f);
    engine.set_state_quit_demo_at_first_error(true);
    EXPECT_FALSE(engine.core3d_render_preframe(id, 0.25f));
    // The failed step added its time too: 0.25 + 0.25 = 0.5.
    EXPECT_FLOAT_EQ(kernel().uptime, 0.5f);
    EXPECT_EQ(steps(), "p p");
    // The switch is checked through the window's flag alone; no further preframe step is run here.
    engine.core3d_enable_preframe_scripts(id, false);
    EXPECT_EQ(window(id)->preframe_on, 0);
    engine.core3d_enable_preframe_scripts(id, true);
    EXPECT_EQ(window(id)->preframe_on, 1);
    engine.core3d_enable_preframe_scripts(999, false);  // no window: nothing
}

// Drives a whole frame by hand, as a host would that calls the steps itself, and compares the
// complete sequence. Changing the order of the calls changes the expected text.
TEST_F(FrameStepsTest, AHostFrameInTheRoadsOrder) {
    // This only queues the command: it shows up in the journal at the immediate-mode step, after
    // the SIZE pass, and not here.
    ASSERT_TRUE(engine.core3d_execute_script_command("x = 1", tdn::SCRIPT_LANGUAGE_LUA));
    // Set by hand so that the SIZE step has a pass to run.
    window(id)->size_pending = 1;
    EXPECT_TRUE(engine.core3d_render_frame_begin_v2(id, 0.1f, true, true, false));
    EXPECT_TRUE(engine.core3d_run_scripts_init(id));
    // Adds no word to the expected sequence; only its answer is checked.
    EXPECT_TRUE(engine.core3d_render_frame_live_coding_update(id));
    EXPECT_TRUE(engine.core3d_render_frame_run_scripts_size(id, 0.1f));
    EXPECT_TRUE(engine.core3d_render_frame_run_im_scripts(id));
    EXPECT_TRUE(engine.core3d_render_frame_run_scripts_timer(id));
    EXPECT_TRUE(engine.core3d_render_preframe(id, 0.1f));
    EXPECT_TRUE(engine.core3d_render_frame_run_scripts_frame(id, 0.1f));
    EXPECT_TRUE(engine.core3d_render_frame_run_scripts_frame2(id, 0.1f));
    EXPECT_TRUE(engine.core3d_render_frame_end_v3(id, 0.1f, true, true, false));
    EXPECT_EQ(steps(), "begin init i s command t p f f2 end present");
    // The separate steps together count as a single frame.
    EXPECT_EQ(window(id)->frame_count, 1u);

    // The queued command ran once: the next immediate-mode step has nothing to run.
    tdc::Journal::get().clear();
    EXPECT_TRUE(engine.core3d_render_frame_run_im_scripts(id));
    EXPECT_EQ(steps(), "");
}

// Journals global calls with the state they ran in, and compiles what does not contain "bad".
class CallingPlugin : public test_fakes::StubKmodScript {
public:
    explicit CallingPlugin(const char* name) : StubKmodScript(name) {}
    // Lets every script succeed without a journal entry, so only calls and compiles are recorded
    // by this class.
    bool run_script(tdn::Script*) override { return true; }
    // The entry also records whether it was a check and whether a state was passed, so "probe"
    // with check_only and a state becomes "script.call probe check master".
    bool call_global_function(lua_State* state, const char* name, bool check_only) override {
        tdc::journal(std::string("script.call ") + name + (check_only ? " check" : "") +
                     (state ? " master" : " none"));
        return true;
    }
    bool compile_text(const char* text, const char*, bool) override {
        // Journaled before the text is judged, so a refused text leaves an entry too. The plugin's
        // name shows which of several plugins was chosen.
        tdc::journal(std::string("script.compile ") + get_name());
        return std::string(text).find("bad") == std::string::npos;
    }
};

// A call from the host is only stored; the window's next frame hands it to the Lua plugin, in the
// order in which the calls were made.
TEST_F(FrameStepsTest, AHostFunctionCallRunsOnceAtTheWindowsNextFrame) {
    CallingPlugin lua("LuaCaller");
    tdn::Window3d* w = window(id);
    tdn::window3d_set_script_plugin(&kernel(), w, tdn::SCRIPT_LANGUAGE_LUA, &lua);
    // Any address that is not null will do as a state here, because the plugin above tests the
    // pointer and never follows it.
    int master = 0;
    w->lua_master_state = reinterpret_cast<lua_State*>(&master);
    tdc::Journal::get().clear();
    // True means that the call was accepted, not that the function has run.
    ASSERT_TRUE(engine.lua_call_func("on_host", false));
    ASSERT_TRUE(engine.lua_call_func("probe", true));
    EXPECT_EQ(tdc::Journal::get().find("script.call"), -1);  // nothing from the host's thread
    EXPECT_TRUE(engine.core3d_render_frame(id, 0.1f));
    const std::vector<std::string> expected = {"script.call on_host master",
                                               "script.call probe check master"};
    EXPECT_EQ(journal({"script.call"}), expected);
    EXPECT_TRUE(engine.core3d_render_frame(id, 0.1f));
    // The journal was not cleared between the frames, so an equal list proves that the second
    // frame added no call.
    EXPECT_EQ(journal({"script.call"}), expected);  // once only
    EXPECT_FALSE(engine.lua_call_func(nullptr, false));
    // The state was the address of a local variable, so it must be gone from the window before the
    // test ends.
    w->lua_master_state = nullptr;

    // Also detaches the local plugin before it is destroyed. Without a plugin the next call is
    // refused at once instead of waiting for a frame.
    tdn::window3d_set_script_plugin(&kernel(), w, tdn::SCRIPT_LANGUAGE_LUA, nullptr);
    EXPECT_FALSE(engine.lua_call_func("on_host", false));  // no Lua plugin
}

// A check picks a plugin by language and asks it to compile the text; the command is neither run
// nor queued.
TEST_F(FrameStepsTest, CheckingACommandCompilesWithoutRunning) {
    CallingPlugin lua("LuaChecker");
    CallingPlugin py312("Python312");
    tdn::Window3d* w = window(id);
    tdn::window3d_set_script_plugin(&kernel(), w, tdn::SCRIPT_LANGUAGE_LUA, &lua);
    // Both plugins are locals, so the window has to let go of them before the test returns.
    tdn::window3d_set_script_plugin(&kernel(), w, tdn::SCRIPT_LANGUAGE_PYTHON_3_12, &py312);
    struct Case {
        const char* text;
        tdn::SCRIPT_LANGUAGE language;
        bool ok;
        const char* compiled_by;  // "" for no compile
    };
    // The last two rows name languages for which no plugin is set, so the answer is false and no
    // compile is journaled, even though the text itself is good.
    const Case cases[] = {
        {"x = 1", tdn::SCRIPT_LANGUAGE_LUA, true, "script.compile LuaChecker"},
        {"bad", tdn::SCRIPT_LANGUAGE_LUA, false, "script.compile LuaChecker"},
        // The requested version does not choose the plugin: 3.8 compiles with 3.12.
        {"x = 1", tdn::SCRIPT_LANGUAGE_PYTHON_3_8, true, "script.compile Python312"},
        {"bad", tdn::SCRIPT_LANGUAGE_PYTHON_3, false, "script.compile Python312"},
        {"x = 1", tdn::SCRIPT_LANGUAGE_WREN, false, ""},
        {"x = 1", tdn::SCRIPT_LANGUAGE_PYTHON_2, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " language " + std::to_string(c.language));
        tdc::Journal::get().clear();
        EXPECT_EQ(engine.core3d_check_script_command(c.text, c.language), c.ok);
        const auto compiled = journal({"script.compile"});
        // An empty journal is turned into "", which lets rows with and without a compile share one
        // comparison.
        EXPECT_EQ(compiled.empty() ? std::string() : compiled.front(), c.compiled_by);
        EXPECT_EQ(steps(), "");  // nothing ran
    }
    EXPECT_FALSE(engine.core3d_check_script_command(nullptr, tdn::SCRIPT_LANGUAGE_LUA));
    // Only worker windows: nothing to compile with.
    w->worker = 1;
    EXPECT_FALSE(engine.core3d_check_script_command("x = 1", tdn::SCRIPT_LANGUAGE_LUA));
    // The flag is restored before the fixture tears the window down.
    w->worker = 0;
    // The Python slot is emptied and the Lua slot goes back to the fixture's own plugin.
    tdn::window3d_set_script_plugin(&kernel(), w, tdn::SCRIPT_LANGUAGE_PYTHON_3_12, nullptr);
    tdn::window3d_set_script_plugin(&kernel(), w, tdn::SCRIPT_LANGUAGE_LUA, &plugin);
}

// The fixture's f is counted and its f2 is not, so the start value is 1: FRAME2 scripts do not
// belong to this number.
TEST_F(FrameStepsTest, CountsTheEnabledFrameScripts) {
    EXPECT_EQ(engine.core3d_get_num_active_frame_scripts(), 1u);
    tdn::ScriptRecord* second = add_script("f3", tdn::SCRIPT_RUN_MODE_FRAME);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(engine.core3d_get_num_active_frame_scripts(), 2u);
    // A script that is switched off stays registered but leaves the count, which goes from 2 back
    // to 1.
    second->set_active(false);
    EXPECT_EQ(engine.core3d_get_num_active_frame_scripts(), 1u);
}

// The fixture's window exists all the while, so each false comes from the unknown id and not from
// an engine without windows.
TEST_F(FrameStepsTest, StepsAnswerFalseWithoutAWindow) {
    const int none = 999;
    EXPECT_FALSE(engine.core3d_render_frame_v2(none, 0.1f, true));
    EXPECT_FALSE(engine.core3d_render_frame_begin(none, 0.1f, true));
    EXPECT_FALSE(engine.core3d_render_frame_run_scripts_init(none, 0.1f));
    EXPECT_FALSE(engine.core3d_run_scripts_init(none));
    EXPECT_FALSE(engine.core3d_render_frame_run_scripts_size(none, 0.1f));
    EXPECT_FALSE(engine.core3d_render_frame_run_im_scripts(none));
    EXPECT_FALSE(engine.core3d_render_frame_can_run_scripts_timer(none));
    EXPECT_FALSE(engine.core3d_render_frame_run_scripts_timer(none));
    EXPECT_FALSE(engine.core3d_render_preframe(none, 0.1f));
    EXPECT_FALSE(engine.core3d_render_frame_run_scripts_frame(none, 0.1f));
    EXPECT_FALSE(engine.core3d_render_frame_run_scripts_frame2(none, 0.1f));
    EXPECT_FALSE(engine.core3d_render_frame_end(none, 0.1f));
}

}  // namespace
