// The script passes: which scripts each runs, what a failed run or a missing plugin does with
// quit-at-first-error on and off, the INIT failure of a real Lua script, the layer filter, the
// live-coding clock and the window's master Lua state.

#include <gtest/gtest.h>

#include "engine/script_passes.h"
#include "script_fixture.h"
#include "scripting/script_compile.h"

namespace {

using script_test::FakeScript;
using script_test::ScriptTest;
using tdn::SCRIPT_LANGUAGE_LUA;

using Pass = bool (*)(tdn::Kernel*, tdn::Window3d*);

// What one case leaves: the pass's answer, whether the first script is still active, and whether
// the second script (a Lua script that succeeds) ran.
struct Outcome {
    bool result;
    bool first_active;
    bool second_ran;
    // EXPECT_EQ compares whole outcomes with this, so one check covers all three values.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest prints a mismatch through this operator. It finds it by argument lookup, so it has to
// stay in the namespace of Outcome.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "{result " << o.result << ", first active " << o.first_active << ", second ran "
              << o.second_ran << "}";
}

// One row per pass. The failed_ outcomes apply when the first script's run fails, the missing_
// ones when no plugin runs its language. In both pairs _quit means quit_at_first_error is on and
// _go_on means it is off.
struct PassRow {
    const char* name;
    Pass pass;
    tdn::SCRIPT_RUN_MODE mode;
    Outcome failed_quit, failed_go_on, missing_quit, missing_go_on;
};

// The values are in the order result, first script active, second script ran. The "Off" constants
// are those in which the pass switches the offending script inactive.
constexpr Outcome kGoesOn{true, true, true};
constexpr Outcome kStops{false, true, false};
constexpr Outcome kOffAndStops{false, false, false};
constexpr Outcome kOffAndGoesOn{true, false, true};

// The passes differ in what an error costs. After a failure with quit off, FRAME leaves the script
// active to try again, while FRAME2, SIZE, TIMER and DRAG_N_DROP switch it off. TERMINATE runs
// every script whatever happens, and INIT and FRAME do not mind a missing plugin even with quit
// on.
const PassRow kPasses[] = {
    // INIT with quit off switches the whole Lua family off (the second script too) and ends.
    {"INIT",
     tdn::run_init_scripts,
     tdn::SCRIPT_RUN_MODE_INIT,
     kStops,
     {true, false, false},
     kGoesOn,
     kGoesOn},
    {"PREFRAME", tdn::run_preframe_scripts, tdn::SCRIPT_RUN_MODE_PREFRAME, kStops, kGoesOn, kGoesOn, kGoesOn},
    {"FRAME", tdn::run_frame_scripts, tdn::SCRIPT_RUN_MODE_FRAME, kStops, kGoesOn, kGoesOn, kGoesOn},
    {"FRAME2", tdn::run_frame2_scripts, tdn::SCRIPT_RUN_MODE_FRAME2, kOffAndStops, kOffAndGoesOn,
     kOffAndStops, kOffAndGoesOn},
    {"SIZE", tdn::run_size_scripts, tdn::SCRIPT_RUN_MODE_SIZE, kOffAndStops, kOffAndGoesOn, kOffAndStops,
     kOffAndGoesOn},
    {"TIMER", tdn::run_timer_scripts, tdn::SCRIPT_RUN_MODE_TIMER, kOffAndStops, kOffAndGoesOn, kOffAndStops,
     kOffAndGoesOn},
    {"DRAG_N_DROP", tdn::run_drag_n_drop_scripts, tdn::SCRIPT_RUN_MODE_DRAG_N_DROP, kOffAndStops,
     kOffAndGoesOn, kOffAndStops, kOffAndGoesOn},
    {"TERMINATE", tdn::run_terminate_scripts, tdn::SCRIPT_RUN_MODE_TERMINATE, kGoesOn, kGoesOn, kGoesOn,
     kGoesOn},
};

enum class First { Succeeds, Fails, HasNoPlugin };

class PassTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        w = new_window();
        lua = fake("Lua", SCRIPT_LANGUAGE_LUA);
        // Slot 0 is the window's Lua slot, where the passes look for the plugin of a Lua script.
        w->script_plugins[0] = lua;
    }

    // Two scripts of the pass's run mode: "first" as the case asks (PYTHON_3 has no plugin), then
    // "second", a Lua script that succeeds.
    Outcome run(const PassRow& row, First first, bool quit) {
        // One window and one fake serve all rows, so scripts, recorded calls and planned failures
        // of the previous run must go first.
        clear_scene();
        lua->clear_calls();
        lua->failing.clear();
        const auto language =
            first == First::HasNoPlugin ? tdn::SCRIPT_LANGUAGE_PYTHON_3 : SCRIPT_LANGUAGE_LUA;
        // The script under test is added before "second", so whether "second" ran tells if the
        // pass went on after it.
        tdn::ScriptRecord* a = add_script("first", language, row.mode);
        add_script("second", SCRIPT_LANGUAGE_LUA, row.mode);
        if (first == First::Fails) lua->failing.insert("first");
        // The passes read the window's copy, so scripts added to the scene have to be brought over
        // before the pass runs.
        refresh(w);
        kernel().quit_at_first_error = quit;
        const bool result = row.pass(&kernel(), w);
        const auto runs = lua->runs();
        return {result, a->active, std::find(runs.begin(), runs.end(), "second") != runs.end()};
    }

    tdn::Window3d* w = nullptr;
    FakeScript* lua = nullptr;
};

// Runs 8 passes with 2 quit settings and 3 kinds of first script, 48 runs in all. Success gives
// the same outcome everywhere, so it needs no column in the table.
TEST_F(PassTest, EachPassAnswersAFailureAndAMissingPluginAsItsPolicySays) {
    for (const PassRow& row : kPasses) {
        SCOPED_TRACE(row.name);
        for (bool quit : {true, false}) {
            SCOPED_TRACE(quit ? "quit at first error" : "go on after errors");
            EXPECT_EQ(run(row, First::Succeeds, quit), kGoesOn) << "success";
            EXPECT_EQ(run(row, First::Fails, quit), quit ? row.failed_quit : row.failed_go_on) << "failure";
            EXPECT_EQ(run(row, First::HasNoPlugin, quit), quit ? row.missing_quit : row.missing_go_on)
                << "no plugin";
        }
    }
}

// A pass with nothing to run has succeeded; a missing window is an error for every pass in the
// table.
TEST_F(PassTest, ANullWindowAnswersFalseAndAnEmptyListTrue) {
    for (const PassRow& row : kPasses) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.pass(&kernel(), nullptr));
        EXPECT_TRUE(row.pass(&kernel(), w));
    }
}

// The errors state keeps a script out of FRAME and TERMINATE but not out of FRAME2 and INIT. Wren
// runs in FRAME but is passed over in PREFRAME, which takes Lua only.
TEST_F(PassTest, SkippedScriptsAreInactiveOnesOtherLayersErrorStatesAndNonLuaPreframes) {
    struct Case {
        const char* what;
        Pass pass;
        tdn::SCRIPT_RUN_MODE mode;
        std::function<void(tdn::ScriptRecord*)> set_up;
        bool runs;
    };
    const Case cases[] = {
        {"inactive", tdn::run_frame_scripts, tdn::SCRIPT_RUN_MODE_FRAME,
         [](auto* r) { r->set_active(false); }, false},
        {"layer 2 in a layer-0 window", tdn::run_frame_scripts, tdn::SCRIPT_RUN_MODE_FRAME,
         [](auto* r) { r->layer = 2; }, false},
        {"errors state, FRAME", tdn::run_frame_scripts, tdn::SCRIPT_RUN_MODE_FRAME,
         [](auto* r) { r->get_script()->set_errors_state(true); }, false},
        {"errors state, TERMINATE", tdn::run_terminate_scripts, tdn::SCRIPT_RUN_MODE_TERMINATE,
         [](auto* r) { r->get_script()->set_errors_state(true); }, false},
        {"errors state, FRAME2", tdn::run_frame2_scripts, tdn::SCRIPT_RUN_MODE_FRAME2,
         [](auto* r) { r->get_script()->set_errors_state(true); }, true},
        {"errors state, INIT", tdn::run_init_scripts, tdn::SCRIPT_RUN_MODE_INIT,
         [](auto* r) { r->get_script()->set_errors_state(true); }, true},
        {"Wren in PREFRAME", tdn::run_preframe_scripts, tdn::SCRIPT_RUN_MODE_PREFRAME,
         [](auto* r) { r->get_script()->set_language(tdn::SCRIPT_LANGUAGE_WREN); }, false},
        {"Wren in FRAME", tdn::run_frame_scripts, tdn::SCRIPT_RUN_MODE_FRAME,
         [](auto* r) { r->get_script()->set_language(tdn::SCRIPT_LANGUAGE_WREN); }, true},
    };
    FakeScript* wren = fake("Wren", tdn::SCRIPT_LANGUAGE_WREN);
    w->script_plugins[1] = wren;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_scene();
        lua->clear_calls();
        wren->clear_calls();
        // Each script starts as an ordinary active Lua script of layer 0, and set_up changes the
        // one thing the case is about before the window's copy is refreshed.
        c.set_up(add_script("s", SCRIPT_LANGUAGE_LUA, c.mode));
        refresh(w);
        // Passing over a script is no error, so the answer is true whether or not it runs.
        EXPECT_TRUE(c.pass(&kernel(), w));
        // The runs of both plugins are added up, so a script that ran in both, or in the wrong
        // place, would show.
        EXPECT_EQ(lua->runs().size() + wren->runs().size(), c.runs ? 1u : 0u);
    }
}

TEST_F(PassTest, AWindowOfTheScriptsLayerRunsIt) {
    add_script("layered", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_FRAME, "x = 1", 2);
    refresh(w);
    EXPECT_TRUE(tdn::run_frame_scripts(&kernel(), w));
    EXPECT_TRUE(lua->runs().empty());
    // Only the window's layer changes, with no new refresh: the layers are compared while the pass
    // runs, not when the copy is made.
    w->layer = 2;
    EXPECT_TRUE(tdn::run_frame_scripts(&kernel(), w));
    EXPECT_EQ(lua->runs(), std::vector<std::string>{"layered"});
}

TEST_F(PassTest, DragAndDropEmptiesTheDroppedFilesAfterItsScriptsButNotWithoutScripts) {
    // Puts the list back to one file with its notice raised, whatever the previous round left.
    auto drop = [&] {
        app().dropped_files.clear();
        app().dropped_files.add("a.png");
        app().dropped_files.notify();
    };
    drop();
    EXPECT_TRUE(tdn::run_drag_n_drop_scripts(&kernel(), w));
    // With no script to read them, the dropped files and their notice stay for a later pass.
    EXPECT_EQ(app().dropped_files.count(), 1u);
    EXPECT_TRUE(app().dropped_files.pending());

    tdn::ScriptRecord* r = add_script("drop", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_DRAG_N_DROP);
    refresh(w);
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing script" : "succeeding script");
        // A failed drag-and-drop script is switched off, so each round makes sure it starts
        // active.
        r->set_active(true);
        lua->failing = fails ? std::set<std::string>{"drop"} : std::set<std::string>{};
        drop();
        // The failing round answers false, and the files are still emptied, so a bad script does
        // not meet the same drop again.
        EXPECT_EQ(tdn::run_drag_n_drop_scripts(&kernel(), w), !fails);
        EXPECT_EQ(app().dropped_files.count(), 0u);
        EXPECT_FALSE(app().dropped_files.pending());
    }
}

// The clock of live coding: the reload request is raised when more than the interval has passed
// since the last one (binary fractions keep the sums exact).
TEST_F(PassTest, LiveCodingRaisesTheReloadRequestOnceTheIntervalHasPassed) {
    struct Case {
        float dt;
        float interval;
        std::vector<int> pending_frames;
    };
    // With interval 0.2, frame 2 is at 0.25, which is more than 0.2, so the request is raised and
    // the clock starts again there, giving every second frame. With 0.25, frame 2 only equals the
    // interval; frame 3 at 0.375 passes it, and so does frame 6, another 0.375 later.
    const Case cases[] = {
        {0.125f, 0.2f, {2, 4, 6, 8}}, {0.125f, 0.25f, {3, 6}},  // exactly the interval is not enough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        clear_scene();
        tdn::ScriptRecord* r = add_script("live", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_FRAME);
        r->get_script()->live_coding_interval = c.interval;
        refresh(w);
        std::vector<int> pending;
        int frame = 0;
        // The check sits inside the run because the script must see the request at that moment,
        // with its clock already set to the window's time.
        lua->on_run = [&](tdn::Script* s) {
            EXPECT_EQ(s->live_coding_time, w->elapsed_time);
            if (s->update_from_file_pending) pending.push_back(frame);
        };
        // Both cases share the window, so its time has to go back to 0 to match the new script's
        // clock.
        w->elapsed_time = 0.0f;
        for (frame = 1; frame <= 8; ++frame) {
            w->elapsed_time += c.dt;
            ASSERT_TRUE(tdn::run_frame_scripts(&kernel(), w));
        }
        // The callback refers to variables of this loop round, so it must be gone before they are.
        lua->on_run = nullptr;
        EXPECT_EQ(pending, c.pending_frames);
    }
}

TEST_F(PassTest, TheMasterStateIsMadeOnceAndGivenToEveryScriptOfTheCopy) {
    tdn::ScriptRecord* a = add_script("a", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_FRAME);
    // A Wren script of another layer and run mode shows that the state is handed out without
    // regard to language, layer or mode.
    tdn::ScriptRecord* b = add_script("b", tdn::SCRIPT_LANGUAGE_WREN, tdn::SCRIPT_RUN_MODE_INIT, "x", 3);
    refresh(w);
    EXPECT_FALSE(tdn::window3d_init_lua_master_state(&kernel(), nullptr));
    ASSERT_TRUE(tdn::window3d_init_lua_master_state(&kernel(), w));
    ASSERT_NE(w->lua_master_state, nullptr);
    EXPECT_EQ(a->get_script()->lua_state, w->lua_master_state);
    EXPECT_EQ(b->get_script()->lua_state, w->lua_master_state);
    // A second call succeeds without making a new state; the new_state count below stays at 1.
    EXPECT_TRUE(tdn::window3d_init_lua_master_state(&kernel(), w));
    EXPECT_EQ(lua->count("new_state"), 1);
    // The state is created with the window as its context pointer.
    EXPECT_EQ(lua->contexts, std::vector<void*>{w});

    tdn::Window3d* bare = new_window();
    EXPECT_FALSE(tdn::window3d_init_lua_master_state(&kernel(), bare)) << "no Lua plugin";
}

// A real Lua INIT script that fails with quit-at-first-error off.
TEST_F(ScriptTest, AFailedLuaInitSwitchesOffEveryLuaScriptOfTheWindowAndReportsIt) {
    tdn::Window3d* w = new_window();
    FakeScript* wren = fake("Wren", tdn::SCRIPT_LANGUAGE_WREN);
    kernel().wren_plugin = wren;
    tdn::ScriptRecord* failing =
        add_script("init_scene", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_INIT, "error('no scene today')");
    tdn::ScriptRecord* later_lua = add_script("init_more", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_INIT);
    tdn::ScriptRecord* later_wren =
        add_script("init_wren", tdn::SCRIPT_LANGUAGE_WREN, tdn::SCRIPT_RUN_MODE_INIT);
    tdn::ScriptRecord* frame = add_script("frame", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_FRAME);
    tdn::ScriptRecord* other_layer =
        add_script("far", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_FRAME, "x = 1", 5);
    // No fake Lua is set up, so the compile brings in the plugin that really runs the error()
    // call.
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    refresh(w);
    kernel().quit_at_first_error = false;

    // With quit off the pass answers true although it stopped at the failure, so the answer alone
    // does not show that a script failed.
    EXPECT_TRUE(tdn::run_init_scripts(&kernel(), w));

    // One failed Lua INIT switches off the script itself, the Lua INIT script after it and even
    // the FRAME script. The Wren script stays active but does not run in this pass.
    for (tdn::ScriptRecord* r : {failing, later_lua, frame}) EXPECT_FALSE(r->active) << r->name;
    EXPECT_FALSE(other_layer->active) << "whatever its layer";
    EXPECT_TRUE(later_wren->active);
    EXPECT_TRUE(wren->runs().empty()) << "the INIT scripts after the failing one do not run";
    const char* error = tdn::window3d_get_lua_plugin(w)->get_last_error();
    ASSERT_NE(error, nullptr);
    // Lua puts the place of the error in front of the text, so only the script's own words are
    // searched for.
    EXPECT_NE(std::string(error).find("no scene today"), std::string::npos);
    EXPECT_EQ(entries(kernel().messages_lua),
              std::vector<std::string>{std::string("script init_scene: ") + error});
}

TEST_F(PassTest, AFailedInitOfAnotherFamilyGoesToItsOwnList) {
    struct Case {
        tdn::SCRIPT_LANGUAGE language;
        int slot;
        // A pointer to member lets each case name the kernel list in which its report must appear.
        tdn::MessageList tdn::Kernel::*list;
    };
    const Case cases[] = {
        {tdn::SCRIPT_LANGUAGE_WREN, 1, &tdn::Kernel::messages_wren},
        {tdn::SCRIPT_LANGUAGE_PYTHON_3_12, 8, &tdn::Kernel::messages_other},
    };
    // With quit on, a failed INIT makes the pass answer false.
    kernel().quit_at_first_error = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        clear_scene();
        // The lists are compared whole, so reports from the case before have to be cleared.
        tdn::kernel_log_messages_clear_all(&kernel());
        FakeScript* p = fake("Other", c.language);
        p->failing.insert("init");
        p->last_error = "line 3: no";
        // The slot has to match the language: 1 for Wren and 8 for Python 3.12.
        w->script_plugins[static_cast<size_t>(c.slot)] = p;
        add_script("init", c.language, tdn::SCRIPT_RUN_MODE_INIT);
        refresh(w);
        EXPECT_FALSE(tdn::run_init_scripts(&kernel(), w));
        EXPECT_EQ(entries(kernel().*c.list), std::vector<std::string>{"script init: line 3: no"});
        // The Lua list must stay empty, since no Lua script failed.
        EXPECT_EQ(kernel().messages_lua.size(), 0u);
    }
}

}  // namespace
