// Window script compilation, queued script updates and the host's queued script commands.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/script_passes.h"
#include "script_fixture.h"
#include "scripting/demo_sources.h"
#include "scripting/script_compile.h"

namespace {

using script_test::FakeScript;
using script_test::ScriptTest;
using tdn::SCRIPT_LANGUAGE_LUA;
using tdn::SCRIPT_RUN_MODE_FRAME;
using tdn::SCRIPT_RUN_MODE_INIT;

// The window loads scripts through its own registry copy. This test walks one window through no
// records, a zombie alone, and a zombie beside an INIT script, and checks that none of these is
// reported as an error.
TEST_F(ScriptTest, ZombieScriptsAreNotCompiledAndOnlyZombiesCompileNothing) {
    tdn::Window3d* w = new_window();
    // Nothing to compile is no failure: a scene without scripts loads fine.
    EXPECT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w)) << "no script records";
    // With no script record at all the count line is left out. With a zombie present it is logged,
    // with a count of 0.
    EXPECT_FALSE(logged(tdc::LogLevel::info, "number of compiled scripts"));
    // The missing window makes this call fail; the same scene with a window has just answered
    // true.
    EXPECT_FALSE(tdn::scene_compile_window_scripts(&kernel(), nullptr, nullptr));

    tdn::ScriptRecord* zombie = add_script("zombie", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_ZOMBIE);
    // A scene of zombies alone still answers true, and its count of 0 is logged as info, not as an
    // error.
    EXPECT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    EXPECT_TRUE(logged(tdc::LogLevel::info, "number of compiled scripts: 0"));
    EXPECT_FALSE(logged(tdc::LogLevel::error, "number of compiled scripts"));

    tdn::ScriptRecord* init = add_script("init", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_INIT);
    // The refresh puts the INIT record into the window's copy before the compile, so the compile
    // meets a record that is already listed there.
    refresh(w);
    EXPECT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    EXPECT_TRUE(init->compiled);
    EXPECT_FALSE(zombie->compiled);
    // Compiling also hands the script the window's master Lua state, so no separate call to make
    // that state is needed first.
    EXPECT_EQ(init->get_script()->lua_state, w->lua_master_state);
    EXPECT_EQ(tdn::scene_registry_find_in_list_by_id(w->registry.get(), tdn::RECORD_KIND_SCRIPT, init->id),
              init);
    // The count is taken after this sort so that a record listed twice in the copy would show as 2
    // instead of 1.
    tdn::scene_registry_sort_scripts_by_run_mode(w->registry.get());
    EXPECT_EQ(tdn::scene_registry_run_mode_count(w->registry.get(), SCRIPT_RUN_MODE_INIT), 1u)
        << "a record the copy already holds is not listed twice";
    // A second compile finds everything compiled: nothing to do again.
    EXPECT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    EXPECT_FALSE(logged(tdc::LogLevel::error, "number of compiled scripts"));
}

// One failed script makes the whole compile answer false, but the others are still handled. A Wren
// compile error lands in messages_other, unlike a failed Wren INIT run, which is reported in
// messages_wren.
TEST_F(ScriptTest, ASyntaxErrorGoesToTheLuaListAndAWrenErrorNeverDoes) {
    tdn::Window3d* w = new_window();
    FakeScript* wren = fake("Wren", tdn::SCRIPT_LANGUAGE_WREN);
    // The fake refuses to compile whatever the source says, and last_error is the text the report
    // puts after "script wren: ".
    wren->compile_ok = false;
    wren->last_error = "main line 1 - Expect expression.";
    // The compile finds Wren through the kernel's pointer; no slot of the window is filled by hand
    // here.
    kernel().wren_plugin = wren;
    add_script("broken", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME, "x = = 1");
    add_script("fine", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME, "y = 2");
    add_script("wren", tdn::SCRIPT_LANGUAGE_WREN, SCRIPT_RUN_MODE_FRAME, "var = ");

    EXPECT_FALSE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    // No fake Lua is set up, so slot 0 holds the plugin that the compile put there. Its own
    // message is read back instead of being spelled out, because the exact wording belongs to the
    // Lua compiler.
    const char* lua_error = w->script_plugins[0]->get_last_error();
    ASSERT_NE(lua_error, nullptr);
    EXPECT_EQ(entries(kernel().messages_lua),
              std::vector<std::string>{std::string("script broken: ") + lua_error});
    EXPECT_EQ(entries(kernel().messages_other),
              std::vector<std::string>{"script wren: main line 1 - Expect expression."});
    EXPECT_EQ(kernel().messages_wren.size(), 0u);
    // There was no refresh, so the compile itself put "fine" into the window's copy, even though
    // its answer was false.
    EXPECT_TRUE(tdn::scene_registry_find_in_list_by_name(w->registry.get(), tdn::RECORD_KIND_SCRIPT, "fine"));
}

// Three scripts meet two windows of layers 1 and 4. "own" (layer 1) matches the compiled window,
// "loose" (layer 0) goes to the window of the first window record, and "other" (layer 3) fits
// neither and stays uncompiled without making the answer false.
TEST_F(ScriptTest, ScriptsGoToTheWindowOfTheirLayerOrLayerZeroOnesToTheFirstWindowRecord) {
    tdn::Window3d* w = new_window();
    tdn::Window3d* first = new_window();
    w->layer = 1;
    first->layer = 4;
    auto* record = new tdn::WindowRecord;
    record->window = first;
    ASSERT_TRUE(tdn::scene_registry_add(scene(), record));
    // Connected as the facade connects: the record takes the window's id.
    ASSERT_TRUE(tdn::scene_registry_rekey(scene(), record, first->id));
    // A fake in the first window's Lua slot records its calls, so the test can tell which window's
    // plugin compiled "loose".
    FakeScript* lua_first = fake("Lua", SCRIPT_LANGUAGE_LUA);
    first->script_plugins[0] = lua_first;

    tdn::ScriptRecord* own = add_script("own", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME, "x = 1", 1);
    tdn::ScriptRecord* loose = add_script("loose", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME, "x = 1", 0);
    tdn::ScriptRecord* other = add_script("other", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME, "x = 1", 3);
    // Only w is passed in, yet this one call also compiles "loose" into the other window.
    EXPECT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    EXPECT_TRUE(own->compiled);
    EXPECT_TRUE(loose->compiled);
    EXPECT_FALSE(other->compiled);
    // The record itself is changed: its layer goes from 0 to 4, the layer of the window that took
    // it, so the layer filter of later passes matches that window.
    EXPECT_EQ(loose->layer, 4u);
    EXPECT_EQ(lua_first->count("compile loose"), 1);
    EXPECT_EQ(loose->get_script()->lua_state, first->lua_master_state);
    // Without this check the comparison above would also hold if both pointers were null.
    EXPECT_NE(first->lua_master_state, nullptr);
    EXPECT_EQ(own->get_script()->lua_state, w->lua_master_state);
}

// With Python 3.8 and 3.10 loaded (nothing newer), 3.8 comes first for a PYTHON_3 script.
TEST_F(ScriptTest, APython3ScriptTakesTheFirstLoadedVersionInRelabelOrder) {
    tdn::Window3d* w = new_window();
    FakeScript* p38 = fake("Python3_8", tdn::SCRIPT_LANGUAGE_PYTHON_3_8);
    FakeScript* p310 = fake("Python3_10", tdn::SCRIPT_LANGUAGE_PYTHON_3_10);
    // The process-wide plugins are keyed by minor version, here 8 and 10. As both are already
    // present, no plugin file has to be named or loaded.
    tdn::set_process_python3_plugin(8, p38);
    tdn::set_process_python3_plugin(10, p310);
    tdn::set_python_home_dir(&kernel(), "/opt/py38", 3, 8);
    tdn::ScriptRecord* r = add_script("py", tdn::SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_FRAME);

    EXPECT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    // The generic PYTHON_3 label is replaced on the script by the version that took it, so later
    // lookups go to 3.8.
    EXPECT_EQ(r->get_script()->language, tdn::SCRIPT_LANGUAGE_PYTHON_3_8);
    EXPECT_EQ(p38->count("compile py"), 1);
    // The 3.10 plugin is taken over by the kernel and the window as well, although no script uses
    // it.
    EXPECT_EQ(tdn::kernel_get_python_plugin(&kernel(), 3, 10), p310);
    // The window slot of a Python 3 plugin is its minor version minus 4: 3.8 sits in slot 4, 3.10
    // in slot 6 and 3.12 in slot 8.
    EXPECT_EQ(w->script_plugins[6], p310);
    // The home directory has to come before the start, so it must be the very first call the
    // plugin gets.
    EXPECT_EQ(p38->calls().front(), "home /opt/py38") << "reused plugins are given their home and started";
    EXPECT_EQ(p38->count("start"), 1);
}

TEST_F(ScriptTest, APython3ScriptLoadsTheNewestRegisteredVersionOnceForEveryWindow) {
    // Both file names are accepted by the setter, but only the 3.12 one leads to a load. The 3.11
    // name is passed over quietly, which is why no error about Python 3.11 is expected at the end.
    ASSERT_TRUE(engine.core3d_set_python_plugin_filename("lib/plugin_tdn_python3_12_x64.so", 3, 12));
    ASSERT_TRUE(engine.core3d_set_python_plugin_filename("plugin_python3_11.so", 3, 11));  // no fragment
    // This ties the file name to a factory, so loading it yields a fake plugin and needs no shared
    // library on disk.
    tdc::PluginFiles::add("lib/plugin_tdn_python3_12_x64.so",
                          [] { return new FakeScript("Python3_12", tdn::SCRIPT_LANGUAGE_PYTHON_3_12); });
    tdn::ScriptRecord* r = add_script("py", tdn::SCRIPT_LANGUAGE_PYTHON_3, SCRIPT_RUN_MODE_FRAME);
    tdn::Window3d* w1 = new_window();
    tdn::Window3d* w2 = new_window();

    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w1));
    EXPECT_EQ(r->get_script()->language, tdn::SCRIPT_LANGUAGE_PYTHON_3_12);
    EXPECT_TRUE(logged(tdc::LogLevel::debug, "Python 3.12 plugin loaded ok."));
    // The loaded plugin is kept for the whole process, which lets the second window find it
    // without another load.
    tdn::KmodScript* p = tdn::process_python3_plugin(12);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w1->script_plugins[8], p);
    EXPECT_EQ(tdn::kernel_get_python_plugin(&kernel(), 3, 12), p);

    // What counts here is the plugin in slot 8, not the answer: the second window must get the
    // same object, and the journal must still show a single load.
    tdn::scene_compile_window_scripts(&kernel(), nullptr, w2);
    EXPECT_EQ(w2->script_plugins[8], p);
    EXPECT_EQ(journal({"kernel.load_plugin lib/"}).size(), 1u);
    EXPECT_FALSE(logged(tdc::LogLevel::error, "Python 3.11"));
}

// The file name was set but never given to PluginFiles, so the load fails. The home directory is
// logged next to the file name, because either of them may explain a Python that does not come up.
TEST_F(ScriptTest, APythonFileThatDoesNotLoadTracesBothLinesAndItsScriptsAreSkipped) {
    ASSERT_TRUE(engine.core3d_set_python_plugin_filename("missing/plugin_tdn_python3_13.so", 3, 13));
    tdn::set_python_home_dir(&kernel(), "/opt/py313", 3, 13);
    // The script asks for 3.13 by name, so no other version can stand in for it.
    tdn::ScriptRecord* r = add_script("py", tdn::SCRIPT_LANGUAGE_PYTHON_3_13, SCRIPT_RUN_MODE_FRAME);
    EXPECT_FALSE(tdn::scene_compile_window_scripts(&kernel(), nullptr, new_window()));
    EXPECT_TRUE(logged(tdc::LogLevel::error,
                       "unable to load the Python 3.13 plugin (file: missing/plugin_tdn_python3_13.so)."));
    EXPECT_TRUE(logged(tdc::LogLevel::error, "Python 3.13 home dir: /opt/py313"));
    EXPECT_FALSE(r->compiled);
}

// A script no plugin runs (an unloaded Python, or a language byte of no language) fails the compile
// with an error that names it and its language, once per script.
TEST_F(ScriptTest, AScriptNoPluginRunsIsReportedOnceWithItsLanguage) {
    tdn::Window3d* w = new_window();
    const struct {
        const char* name;
        unsigned language;
    } cases[] = {{"py", tdn::SCRIPT_LANGUAGE_PYTHON_3_10}, {"none", 0}, {"twelve", 12}, {"byte", 255}};
    // The casts let numbers that belong to no language reach the compile, as a damaged or foreign
    // scene could. The error prints the plain number, such as "no plugin for language 255".
    for (const auto& c : cases)
        add_script(c.name, static_cast<tdn::SCRIPT_LANGUAGE>(c.language), SCRIPT_RUN_MODE_INIT);
    // The second compile finds the same scripts still uncompiled and answers false again, but the
    // count of each error must stay at 1.
    for (int compile = 0; compile < 2; ++compile) {
        EXPECT_FALSE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
        for (const auto& c : cases)
            EXPECT_EQ(logged_count(tdc::LogLevel::error, "script " + std::string(c.name) +
                                                             " not compiled: no plugin for language " +
                                                             std::to_string(c.language)),
                      1)
                << c.name;
    }
}

TEST_F(ScriptTest, ASourceIsReadFromTheDemoDirectoryWhenMissing) {
    const std::string dir = std::string(TDN_TEST_BINARY_DIR) + "/";
    { std::ofstream(dir + "from_disk.lua") << "from_disk_ran = 1"; }
    // The full path is plain joining of demo_dir and file name, so the directory has to end with a
    // slash.
    app().demo_dir = dir;
    // A null source is what sends the compile to the file; the other scripts in these tests bring
    // their text with them.
    tdn::ScriptRecord* r = add_script("disk", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_INIT, nullptr);
    r->set_filename("from_disk.lua");
    tdn::ScriptRecord* lost = add_script("lost", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_INIT, nullptr);
    lost->set_filename("nowhere.lua");

    // The lost file turns the answer to false, while the script whose file exists is compiled all
    // the same.
    EXPECT_FALSE(tdn::scene_compile_window_scripts(&kernel(), nullptr, new_window()));
    EXPECT_TRUE(r->compiled);
    EXPECT_EQ(std::string(r->get_script()->get_source_code()), "from_disk_ran = 1");
    // After loading, the script holds the full path instead of the short name it was given.
    EXPECT_EQ(std::string(r->get_script()->get_filename()), dir + "from_disk.lua");
    EXPECT_FALSE(lost->compiled);
    EXPECT_TRUE(logged(tdc::LogLevel::error, "Lua/Python - loading " + dir + "nowhere.lua failed"));
    EXPECT_FALSE(tdn::script_load_source(&kernel(), nullptr));
    // The checks above are EXPECTs, which do not end the test, so the file is removed even when
    // one of them fails.
    std::remove((dir + "from_disk.lua").c_str());
}

// Fixture for the two queues: a window whose Lua plugin is a fake and whose master state already
// exists, so that queued scripts and commands have a state to run in.
class QueueTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        w = new_window();
        lua = fake("Lua", SCRIPT_LANGUAGE_LUA);
        w->script_plugins[0] = lua;
        // The plugin must be in slot 0 before this call, because the window makes its master state
        // through it.
        ASSERT_TRUE(tdn::window3d_init_lua_master_state(&kernel(), w));
    }
    size_t queued() {
        // The update queue is guarded by this lock, so even reading its size takes it.
        tdc::ThreadLockGuard guard(kernel().script_update_lock);
        return app().script_updates.size();
    }
    tdn::Window3d* w = nullptr;
    FakeScript* lua = nullptr;
};

// The queue holds one entry per script id. A null text is refused, an empty one is accepted but
// leaves the queued text alone, and a later text replaces an earlier one.
TEST_F(QueueTest, TwoUpdatesOfOneScriptLeaveOneEntryWithTheSecondText) {
    tdn::ScriptRecord* r = add_script("live", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME, "x = 1", 2);
    refresh(w);
    // Both flags are set to 1 by hand so that the reset to 0 after the update can be seen.
    r->get_script()->compiled = 1;
    r->get_script()->errors_state = 1;
    EXPECT_FALSE(
        tdn::script_queue_update(&kernel(), r->id, nullptr, SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME));
    // Wren and INIT are passed on purpose although the script is a Lua FRAME script: for a known
    // id the record's own language, run mode and layer win.
    ASSERT_TRUE(
        tdn::script_queue_update(&kernel(), r->id, "x = 2", tdn::SCRIPT_LANGUAGE_WREN, SCRIPT_RUN_MODE_INIT));
    ASSERT_TRUE(
        tdn::script_queue_update(&kernel(), r->id, "x = 3", tdn::SCRIPT_LANGUAGE_WREN, SCRIPT_RUN_MODE_INIT));
    ASSERT_TRUE(
        tdn::script_queue_update(&kernel(), r->id, "", tdn::SCRIPT_LANGUAGE_WREN, SCRIPT_RUN_MODE_INIT));
    ASSERT_EQ(queued(), 1u);
    {
        // The reference lives in its own block because applying the updates empties the queue.
        const tdn::ScriptUpdateRecord& e = *app().script_updates.front();
        EXPECT_EQ(std::string(e.script.get_source_code()), "x = 3");
        EXPECT_EQ(e.script.language, SCRIPT_LANGUAGE_LUA) << "a known script keeps its language";
        EXPECT_EQ(e.script.run_mode, SCRIPT_RUN_MODE_FRAME);
        EXPECT_EQ(e.layer, 2u);
    }

    // Applying copies the text into the script and clears both flags. A compiled flag left at 1
    // would pass the new text off as compiled, and a leftover errors state would keep it out of
    // the FRAME pass.
    tdn::script_apply_queued_updates(&kernel(), w);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(std::string(r->get_script()->get_source_code()), "x = 3");
    EXPECT_EQ(r->get_script()->compiled, 0);
    EXPECT_EQ(r->get_script()->errors_state, 0);
}

// The new record belongs to the scene registry, so the window's next refresh keeps it.
TEST_F(QueueTest, AnUpdateForAnUnknownIdBecomesANamedScriptOfTheWindow) {
    // A freshly generated id belongs to no record, so the update has to create one, with the
    // language and run mode given in the call.
    const tdc::u32 id = tdc::GenId::next();
    ASSERT_TRUE(
        tdn::script_queue_update(&kernel(), id, "print('new')", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME));
    tdn::script_apply_queued_updates(&kernel(), w);

    auto* r = tdn::record_cast<tdn::ScriptRecord>(
        tdn::scene_registry_find_in_list_by_id(scene(), tdn::RECORD_KIND_SCRIPT, id));
    ASSERT_NE(r, nullptr);
    // The name is built from the id, so id 57 would give "node_57". Record and script both carry
    // it.
    const std::string name = "node_" + std::to_string(id);
    EXPECT_EQ(r->name, name);
    EXPECT_EQ(std::string(r->get_script()->get_name()), name);
    EXPECT_EQ(r->get_script()->run_mode, SCRIPT_RUN_MODE_FRAME);
    EXPECT_EQ(r->get_script()->lua_state, w->lua_master_state);
    // The new script is already counted in the window's copy without a refresh or a sort, so the
    // FRAME pass below can run it.
    EXPECT_EQ(tdn::scene_registry_run_mode_count(w->registry.get(), SCRIPT_RUN_MODE_FRAME), 1u);
    EXPECT_TRUE(tdn::run_frame_scripts(&kernel(), w));
    EXPECT_EQ(lua->runs(), std::vector<std::string>{name}) << "it runs at once";

    refresh(w);
    // The refresh must keep the very same record, and the count stays at 1 instead of listing it a
    // second time.
    EXPECT_EQ(tdn::scene_registry_find_in_list_by_id(w->registry.get(), tdn::RECORD_KIND_SCRIPT, id), r);
    EXPECT_EQ(tdn::scene_registry_run_mode_count(w->registry.get(), SCRIPT_RUN_MODE_FRAME), 1u);
}

TEST_F(QueueTest, HostCommandsGoToThePluginOfTheirLanguage) {
    FakeScript* p2 = fake("Python2", tdn::SCRIPT_LANGUAGE_PYTHON_2);
    FakeScript* p38 = fake("Python3_8", tdn::SCRIPT_LANGUAGE_PYTHON_3_8);
    FakeScript* p312 = fake("Python3_12", tdn::SCRIPT_LANGUAGE_PYTHON_3_12);
    FakeScript* wren = fake("Wren", tdn::SCRIPT_LANGUAGE_WREN);
    p312->execute_ok = false;  // PYTHON_3 goes on down to 3.8
    w->script_plugins[1] = wren;
    w->script_plugins[2] = p2;
    w->script_plugins[4] = p38;
    w->script_plugins[8] = p312;
    tdn::ScriptRecord* first = add_script("first", SCRIPT_LANGUAGE_LUA, SCRIPT_RUN_MODE_FRAME);
    refresh(w);
    // A Lua command prefers the state of a script that has one. Setting it here sends "lua_cmd"
    // through exec_on_state.
    first->get_script()->lua_state = w->lua_master_state;

    struct Case {
        const char* text;
        tdn::u32 language;
        std::vector<std::string> calls;  // every plugin's calls, in plugin order: Lua, 2.7, 3.8, 3.12, Wren
    };
    // For PYTHON_3 the newest plugin is asked first: 3.12 is set to fail, so 3.8 is asked next.
    // Python 3.13 has no plugin, Wren commands are not passed on even though slot 1 is filled, and
    // 42 is no language, so these three expect no call.
    const Case cases[] = {
        {"lua_cmd", SCRIPT_LANGUAGE_LUA, {"Lua: exec_on_state lua_cmd"}},
        {"py2_cmd", tdn::SCRIPT_LANGUAGE_PYTHON_2, {"Python2: exec py2_cmd"}},
        {"py3_cmd", tdn::SCRIPT_LANGUAGE_PYTHON_3, {"Python3_12: exec py3_cmd", "Python3_8: exec py3_cmd"}},
        {"py38_cmd", tdn::SCRIPT_LANGUAGE_PYTHON_3_8, {"Python3_8: exec py38_cmd"}},
        {"py313_cmd", tdn::SCRIPT_LANGUAGE_PYTHON_3_13, {}},
        {"wren_cmd", tdn::SCRIPT_LANGUAGE_WREN, {}},
        {"odd_cmd", 42, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clearing the journal leaves only this case's calls to compare.
        tdc::Journal::get().clear();
        ASSERT_TRUE(
            engine.core3d_execute_script_command(c.text, static_cast<tdn::SCRIPT_LANGUAGE>(c.language)));
        // A command that nobody runs is still taken off the queue and is no failure.
        EXPECT_TRUE(tdn::script_run_command_queue(&kernel(), w));
        std::vector<std::string> calls;
        // The first 7 characters are the prefix "script ", so "script Lua: exec x" becomes "Lua:
        // exec x".
        for (const auto& e : script_calls()) calls.push_back(e.substr(7));
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(app().host_commands.empty());
    }
    // Of all the cases only "lua_cmd" ran on a state, so exactly one is recorded.
    EXPECT_EQ(lua->command_states, std::vector<lua_State*>{first->get_script()->lua_state});

    // Without a script holding a state, Lua commands run in the plugin's master state.
    first->get_script()->lua_state = nullptr;
    tdc::Journal::get().clear();
    engine.core3d_execute_script_command("master_cmd", SCRIPT_LANGUAGE_LUA);
    tdn::script_run_command_queue(&kernel(), w);
    EXPECT_EQ(script_calls(), std::vector<std::string>{"script Lua: exec master_cmd"});
    EXPECT_FALSE(engine.core3d_execute_script_command(nullptr, SCRIPT_LANGUAGE_LUA));
}

// The queue's lock is not held while a command runs: a command may queue the next one.
TEST_F(QueueTest, ACommandThatQueuesACommandLeavesItForTheNextFrame) {
    tdn::Kernel* k = &kernel();
    int runs = 0;
    struct Requeuing : FakeScript {
        using FakeScript::FakeScript;
        std::function<void()> then;
        // The hook runs before the base class records the command, that is, while the queue is
        // still being worked through.
        bool execute_command(const char* text, bool lock) override {
            if (then) then();
            return FakeScript::execute_command(text, lock);
        }
    };
    auto* requeuing = new Requeuing("Lua", SCRIPT_LANGUAGE_LUA);
    tdc::PluginMgr::get().insert_plugin(requeuing);
    // This replaces the fixture's fake. The scene has no scripts, so Lua commands come in through
    // execute_command, the method overridden here.
    w->script_plugins[0] = requeuing;
    requeuing->then = [&] {
        // Only the first run queues another command; otherwise the queue would never become empty.
        if (++runs == 1) {
            EXPECT_TRUE(tdn::script_queue_command(k, "second", SCRIPT_LANGUAGE_LUA));
        }
    };
    ASSERT_TRUE(tdn::script_queue_command(k, "first", SCRIPT_LANGUAGE_LUA));
    // This call takes just the commands that were waiting when it began: "first" runs and "second"
    // stays, so runs is 1 and the queue holds 1. The next call brings runs to 2 and empties the
    // queue.
    EXPECT_TRUE(tdn::script_run_command_queue(k, w));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(app().host_commands.size(), 1u);
    EXPECT_TRUE(tdn::script_run_command_queue(k, w));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(app().host_commands.empty());
    // No window is no failure here, unlike in the compile and the passes, which answer false.
    EXPECT_TRUE(tdn::script_run_command_queue(k, nullptr));
}

}  // namespace
