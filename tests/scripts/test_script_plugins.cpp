// Scripting plugins: version addressing, Python plugins recognised by name, the library prefix
// push, one Lua plugin per window and one Wren plugin, and unloading by every path.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/plugins.h"
#include "engine/script_passes.h"
#include "script_fixture.h"
#include "scripting/script_compile.h"

namespace {

using script_test::FakeScript;
using script_test::ScriptTest;
using tdn::SCRIPT_LANGUAGE_LUA;

// Drives the plugin side of the scripting engine with FakeScript objects that record the calls
// made on them. A test plants a fake in a kernel slot, a process-wide slot or a window slot, or
// registers a factory under a file name so that a load produces one, and then acts through the tdn
// functions or the engine facade. Results are read from the slots, from the journal and log, and
// from the plugin manager. The helper below asks that manager about a pointer, and since tests
// call it after an unload, it passes the pointer on without reading through it.
bool loaded(const tdc::Plugin* p) { return tdc::PluginMgr::get().contains(p); }

TEST_F(ScriptTest, VersionsAddressTwoSevenAndThreeSevenToThreeThirteenOnly) {
    FakeScript* p27 = fake("Python2", tdn::SCRIPT_LANGUAGE_PYTHON_2);
    FakeScript* p37 = fake("Python3_7", tdn::SCRIPT_LANGUAGE_PYTHON_3_7);
    FakeScript* p313 = fake("Python3_13", tdn::SCRIPT_LANGUAGE_PYTHON_3_13);
    tdn::kernel_set_python_plugin(&kernel(), p27, 2, 7);
    tdn::kernel_set_python_plugin(&kernel(), p37, 3, 7);
    tdn::kernel_set_python_plugin(&kernel(), p313, 3, 13);
    // 3.6 and 3.14 lie one step outside the accepted minors 7 to 13, while 4.0 and 1.7 have a
    // wrong major, the last with a minor that is valid elsewhere. Offering p37 makes a wrongly
    // accepted call visible, because the lookups below would then return p37 instead of null. The
    // first element spells out std::pair so that the braced ones after it take its type.
    for (auto [major, minor] : {std::pair{3, 6}, {3, 14}, {4, 0}, {1, 7}})
        tdn::kernel_set_python_plugin(&kernel(), p37, major, minor);  // ignored

    struct Case {
        int major, minor;
        tdn::KmodScript* expected;
    };
    // Major 2 has a single plugin whatever the minor, so 2.5 and 2.0 also find p27. Version 3.8 is
    // in range but was given no plugin, so it yields null just as the unknown versions do.
    const Case cases[] = {
        {2, 7, p27},     {2, 5, p27},     {2, 0, p27},      {3, 7, p37},     {3, 13, p313},
        {3, 8, nullptr}, {3, 6, nullptr}, {3, 14, nullptr}, {4, 0, nullptr}, {1, 7, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdn::kernel_get_python_plugin(&kernel(), c.major, c.minor), c.expected)
            << c.major << "." << c.minor;
    // The Python 3 array is indexed by minor minus 7, so 3.7 sits at 0 and 3.13 at 6. Other tests
    // here write to the array directly and depend on this layout.
    EXPECT_EQ(kernel().python3_plugins[0], p37);
    EXPECT_EQ(kernel().python3_plugins[6], p313);
    // A null kernel is a permitted argument and gives null.
    EXPECT_EQ(tdn::kernel_get_python_plugin(nullptr, 2, 7), nullptr);
}

TEST_F(ScriptTest, HomesAndPathsAreStoredOnlyForKnownVersions) {
    // Stored under 2.3 and read back below as 2.7: homes, like plugins, have one entry for all of
    // major 2.
    tdn::set_python_home_dir(&kernel(), "/py27", 2, 3);
    tdn::set_python_home_dir(&kernel(), "/py312", 3, 12);
    tdn::set_python_home_dir(&kernel(), "/py314", 3, 14);
    // An empty home does not erase the stored one; the check below still finds /py312. The null
    // path further down is ignored in the same way and leaves /lib312.
    tdn::set_python_home_dir(&kernel(), "", 3, 12);
    tdn::set_python_path(&kernel(), "/lib312", 3, 12);
    // Only Python 3 versions have a stored path, so this call has no effect and reading the 2.7
    // path gives an empty string.
    tdn::set_python_path(&kernel(), "/lib27", 2, 7);
    tdn::set_python_path(&kernel(), "/lib314", 3, 14);
    tdn::set_python_path(&kernel(), nullptr, 3, 12);
    EXPECT_EQ(tdn::kernel_python_home(&kernel(), 2, 7), "/py27");
    EXPECT_EQ(tdn::kernel_python_home(&kernel(), 3, 12), "/py312");
    EXPECT_EQ(tdn::kernel_python_path(&kernel(), 3, 12), "/lib312");
    EXPECT_EQ(tdn::kernel_python_path(&kernel(), 2, 7), "");
    // Every entry is scanned, since a version out of range could have overwritten a neighbour's
    // entry rather than its own.
    for (const std::string& h : kernel().python_homes) EXPECT_NE(h, "/py314");
    for (const std::string& p : kernel().python_paths) {
        EXPECT_NE(p, "/lib27");
        EXPECT_NE(p, "/lib314");
    }
}

// A loaded plugin is recognised by its name over ten characters and told its version's home and
// path; any other scripting plugin is told neither.
TEST_F(ScriptTest, APythonPluginGetsTheHomeAndPathOfTheVersionItsNameNames) {
    // Version 2.7 gets a home but no path, which is why the Python2 row below expects a single
    // call.
    tdn::set_python_home_dir(&kernel(), "h27", 2, 7);
    // Each minor gets its own text, h37 and p37 up to h313 and p313, so a plugin told the values
    // of another version is noticed.
    for (int minor = 7; minor <= 13; ++minor) {
        tdn::set_python_home_dir(&kernel(), ("h3" + std::to_string(minor)).c_str(), 3, minor);
        tdn::set_python_path(&kernel(), ("p3" + std::to_string(minor)).c_str(), 3, minor);
    }
    struct Case {
        const char* name;
        std::vector<std::string> told;
    };
    // A bare Python3 counts as 3.8. Ten characters are just enough for a two-digit minor:
    // Python3_13_debug is cut to Python3_13 and gets the values of 3.13. Where both are told, the
    // home comes before the path.
    const Case cases[] = {
        {"Python2", {"home h27"}},
        {"Python3", {"home h38", "path p38"}},
        {"Python3_7", {"home h37", "path p37"}},
        {"Python3_8", {"home h38", "path p38"}},
        {"Python3_9", {"home h39", "path p39"}},
        {"Python3_10", {"home h310", "path p310"}},
        {"Python3_11", {"home h311", "path p311"}},
        {"Python3_12", {"home h312", "path p312"}},
        {"Python3_13", {"home h313", "path p313"}},
        {"Python3_13_debug", {"home h313", "path p313"}},  // ten characters decide
        {"Python4", {}},
        {"Lua", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("plugin_") + c.name + ".so";
        // Every fake reports the same language, PYTHON_3, even those named Python2 or Lua, so the
        // version can come only from the name. The factory owns its copy of the name and does not
        // depend on the loop's data.
        tdc::PluginFiles::add(file, [name = std::string(c.name)]() -> tdc::Plugin* {
            return new FakeScript(name.c_str(), tdn::SCRIPT_LANGUAGE_PYTHON_3);
        });
        tdn::KmodScript* p = tdn::load_python_plugin(&kernel(), file.c_str());
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(loaded(p));
        // The cast holds because the factory above made the object as a FakeScript. The complete
        // list is compared, so a plugin named Python4 or Lua must show no call at all.
        EXPECT_EQ(static_cast<FakeScript*>(p)->calls(), c.told);
        EXPECT_EQ(p->get_name(), std::string(c.name));
    }
    // A null name and a file that was not registered both end in null. The second must also leave
    // a warning that carries the file name.
    EXPECT_EQ(tdn::load_python_plugin(&kernel(), nullptr), nullptr);
    EXPECT_EQ(tdn::load_python_plugin(&kernel(), "no_such_plugin.so"), nullptr);
    EXPECT_TRUE(logged(tdc::LogLevel::warning, "no_such_plugin.so"));
}

TEST_F(ScriptTest, APluginThatIsNoScriptingPluginIsRefusedAndUnloaded) {
    struct Case {
        const char* file;
        tdc::u32 type;
    };
    // The first file fails on its declared type. The second declares the scripting type but is a
    // plain tdc::Plugin, so the declared type alone must not be enough to accept it.
    const Case cases[] = {{"image_codec.so", tdc::PLUGIN_TYPE_IMAGE_CODEC},
                          {"false_script.so", tdc::PLUGIN_TYPE_SCRIPTING}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tdc::Plugin* made = nullptr;
        // The factory stores the address in a variable of this loop round, so the file must not be
        // loaded again once the round is over. The address is kept because the load returns null
        // and would otherwise leave nothing to look up.
        tdc::PluginFiles::add(c.file, [&made, type = c.type]() -> tdc::Plugin* {
            return made = new tdc::Plugin(type, "Python3_12");  // scripting type, no scripting operations
        });
        EXPECT_EQ(tdn::load_python_plugin(&kernel(), c.file), nullptr);
        ASSERT_NE(made, nullptr);
        // By now the plugin has been unloaded, so its address is used for the lookup and not
        // dereferenced.
        EXPECT_FALSE(loaded(made));
        EXPECT_TRUE(logged(tdc::LogLevel::warning, std::string("Plugin (") + c.file +
                                                       ") is not a SCRIPTING module. Plugin unloaded."));
    }
}

TEST_F(ScriptTest, ThePrefixReachesEveryKernelPluginInOrderUnlessItIsEmpty) {
    FakeScript* lua = fake("Lua", SCRIPT_LANGUAGE_LUA);
    FakeScript* wren = fake("Wren", tdn::SCRIPT_LANGUAGE_WREN);
    FakeScript* p311 = fake("Python3_11", tdn::SCRIPT_LANGUAGE_PYTHON_3_11);
    kernel().lua_plugin = lua;
    kernel().wren_plugin = wren;
    // Index 4 is version 3.11, that is 11 minus 7.
    kernel().python3_plugins[4] = p311;

    // With an empty prefix no plugin is called at all, not even to register its libraries again.
    // The journal is cleared first so that calls from setting up the fakes do not count.
    kernel().library_prefix[0] = '\0';
    tdc::Journal::get().clear();
    tdn::scene_apply_lib_prefix(&kernel());
    EXPECT_TRUE(script_calls().empty());

    std::snprintf(kernel().library_prefix, sizeof(kernel().library_prefix), "%s", "xx_");
    tdn::scene_apply_lib_prefix(&kernel());
    // Two orders are fixed here. Plugins are visited as Lua, Wren, then Python, and each one gets
    // the prefix before register_libs, so that the registration works with the new prefix.
    EXPECT_EQ(script_calls(), (std::vector<std::string>{
                                  "script Lua: prefix xx_", "script Lua: register_libs",
                                  "script Wren: prefix xx_", "script Wren: register_libs",
                                  "script Python3_11: prefix xx_", "script Python3_11: register_libs"}));
}

// Each window keeps the Lua plugin (and master state) it got first; Wren is the kernel's for all.
TEST_F(ScriptTest, EachWindowKeepsItsOwnLuaPluginAndEveryWindowSharesTheKernelsWren) {
    tdn::Window3d* w1 = new_window();
    tdn::Window3d* w2 = new_window();
    FakeScript* wren = fake("Wren", tdn::SCRIPT_LANGUAGE_WREN);
    kernel().wren_plugin = wren;
    add_script("init", SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_INIT);
    add_script("wren_frame", tdn::SCRIPT_LANGUAGE_WREN, tdn::SCRIPT_RUN_MODE_FRAME, "System.print(1)");

    // The kernel starts without a Lua plugin, so this compile has to make one for w1. The kernel
    // then takes the same pointer as its own, as the last check of this block shows.
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w1));
    tdn::KmodScript* lua1 = w1->script_plugins[0];
    lua_State* state1 = w1->lua_master_state;
    ASSERT_NE(lua1, nullptr);
    ASSERT_NE(state1, nullptr);
    EXPECT_EQ(std::string(lua1->get_name()), "Lua");
    EXPECT_TRUE(logged(tdc::LogLevel::debug, "Lua core scripting plugin (Lua::"));
    EXPECT_EQ(kernel().lua_plugin, lua1);

    // A repeated compile must reuse the plugin and the master state; a new state would lose the
    // globals that scripts had left in the old one.
    tdn::scene_compile_window_scripts(&kernel(), nullptr, w1);  // nothing left to compile
    EXPECT_EQ(w1->script_plugins[0], lua1);
    EXPECT_EQ(w1->lua_master_state, state1);

    // The scripts were already compiled for w1, yet w2 must still receive its own Lua plugin.
    tdn::scene_compile_window_scripts(&kernel(), nullptr, w2);
    tdn::KmodScript* lua2 = w2->script_plugins[0];
    ASSERT_NE(lua2, nullptr);
    EXPECT_NE(lua2, lua1);
    EXPECT_EQ(kernel().lua_plugin, lua1) << "the kernel keeps the first";
    for (tdn::Window3d* w : {w1, w2}) EXPECT_EQ(w->script_plugins[1], wren);

    // Two windows give exactly two Lua plugins. The kernel's pointer is a second reference to the
    // one of w1 and not a third plugin.
    const auto all = tdc::PluginMgr::get().plugins();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](tdc::Plugin* p) { return std::string(p->get_name()) == "Lua"; }),
              2);
    // Shutdown has to unload both, including the plugin of w2, which kernel().lua_plugin does not
    // point to.
    EXPECT_TRUE(engine.core3d_stop());
    EXPECT_FALSE(loaded(lua1));
    EXPECT_FALSE(loaded(lua2));
}

TEST_F(ScriptTest, AWindowThatIsAttachedGetsTheKernelsPluginsMakingTheCoreOnesWhenMissing) {
    tdn::Window3d* w = new_window();
    FakeScript* p310 = fake("Python3_10", tdn::SCRIPT_LANGUAGE_PYTHON_3_10);
    // Index 3 is version 3.10. The window keeps the same plugin in slot 6, because window slots
    // put Lua at 0, Wren at 1 and Python 3 at minor minus 4.
    kernel().python3_plugins[3] = p310;
    EXPECT_FALSE(tdn::window3d_attach_script_plugins(&kernel(), nullptr));
    ASSERT_TRUE(tdn::window3d_attach_script_plugins(&kernel(), w));
    // Attaching made the missing Lua plugin and stored it in the kernel. Unlike a compile, which
    // gives each window its own, attaching hands out the kernel's plugin itself.
    ASSERT_NE(kernel().lua_plugin, nullptr);
    EXPECT_EQ(w->script_plugins[0], kernel().lua_plugin);
    EXPECT_EQ(w->script_plugins[6], p310);
    ASSERT_NE(kernel().wren_plugin, nullptr);
    EXPECT_EQ(w->script_plugins[1], kernel().wren_plugin);
    EXPECT_EQ(kernel().wren_plugin->get_language(), tdn::SCRIPT_LANGUAGE_WREN);
    // Every window shares the one Wren plugin of the process.
    tdn::Window3d* w2 = new_window();
    ASSERT_TRUE(tdn::window3d_attach_script_plugins(&kernel(), w2));
    EXPECT_EQ(w2->script_plugins[1], kernel().wren_plugin);
}

// Every plugin that goes leaves no pointer behind: not in the kernel, not process-wide, not in
// any window, and no master state a window took from it.
TEST_F(ScriptTest, NoWindowHoldsAPluginAfterAnyUnload) {
    // One way of unloading: keep puts the fake where that way will look for it, and unload then
    // performs it. The fake is passed to unload because the rows that go by id need it.
    struct Path {
        const char* what;
        tdn::SCRIPT_LANGUAGE language;
        std::function<void(FakeScript*)> keep;  // where the engine holds it besides the windows
        std::function<void(FakeScript*)> unload;
    };
    tdn::Kernel* k = &kernel();
    // The 3.12 rows write to index 5, which is 12 minus 7, and the comma in their lambdas fills
    // the kernel slot and the process-wide slot in one expression. The row that unloads a
    // process-wide plugin by id leaves the kernel slot empty, so the windows must be cleared
    // without help from the kernel.
    const Path paths[] = {
        {"unload_lua_core_plugin", SCRIPT_LANGUAGE_LUA, [k](FakeScript* p) { k->lua_plugin = p; },
         [k](FakeScript*) { tdn::unload_lua_core_plugin(k); }},
        {"facade unload_lua_core_plugin", SCRIPT_LANGUAGE_LUA, [k](FakeScript* p) { k->lua_plugin = p; },
         [this](FakeScript*) { engine.unload_lua_core_plugin(); }},
        {"unload_wren_core_plugin", tdn::SCRIPT_LANGUAGE_WREN, [k](FakeScript* p) { k->wren_plugin = p; },
         [k](FakeScript*) { tdn::unload_wren_core_plugin(k); }},
        {"unload_python27_plugin", tdn::SCRIPT_LANGUAGE_PYTHON_2,
         [k](FakeScript* p) { k->python27_plugin = p; },
         [k](FakeScript*) { tdn::unload_python27_plugin(k); }},
        {"unload_python_plugin_version", tdn::SCRIPT_LANGUAGE_PYTHON_3_12,
         [k](FakeScript* p) { k->python3_plugins[5] = p, tdn::set_process_python3_plugin(12, p); },
         [k](FakeScript*) { tdn::unload_python_plugin_version(k, 3, 12); }},
        {"core3d_python_cleanup", tdn::SCRIPT_LANGUAGE_PYTHON_3_12,
         [k](FakeScript* p) { k->python3_plugins[5] = p, tdn::set_process_python3_plugin(12, p); },
         [this](FakeScript*) { EXPECT_TRUE(engine.core3d_python_cleanup(3, 12)); }},
        {"python_plugins_unload", tdn::SCRIPT_LANGUAGE_PYTHON_3_12,
         [k](FakeScript* p) { k->python3_plugins[5] = p, tdn::set_process_python3_plugin(12, p); },
         [this](FakeScript*) { engine.python_plugins_unload(); }},
        {"unload by id, a window's own Lua plugin", SCRIPT_LANGUAGE_LUA,
         [k](FakeScript* p) { k->window_lua_plugins.push_back(p); },
         [this](FakeScript* p) { EXPECT_EQ(engine.unload_plugin(p->get_id()), 1); }},
        {"unload by id, a process-wide Python plugin", tdn::SCRIPT_LANGUAGE_PYTHON_3_12,
         [](FakeScript* p) { tdn::set_process_python3_plugin(12, p); },
         [this](FakeScript* p) { EXPECT_EQ(engine.unload_plugin(p->get_id()), 1); }},
        {"unload_window_lua_plugins", SCRIPT_LANGUAGE_LUA,
         [k](FakeScript* p) { k->window_lua_plugins.push_back(p); },
         [k](FakeScript*) { tdn::unload_window_lua_plugins(k); }},
        {"plugins_unload_all", SCRIPT_LANGUAGE_LUA, [k](FakeScript* p) { k->lua_plugin = p; },
         [this](FakeScript*) { engine.plugins_unload_all(); }},
    };
    tdn::Window3d* w1 = new_window();
    tdn::Window3d* w2 = new_window();
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        // The windows are shared by all rows, so the script of the previous row has to go before a
        // new one is added.
        clear_scene();
        FakeScript* p = fake("Doomed", path.language);
        const int slot = tdn::script_plugin_slot(path.language);
        path.keep(p);
        // Both windows hold the plugin, so an unload that clears just one of them is caught. The
        // master state is reset as well, so that the one made below comes from this row's plugin.
        for (tdn::Window3d* w : {w1, w2}) {
            w->script_plugins[static_cast<size_t>(slot)] = p;
            w->lua_master_state = nullptr;
        }
        tdn::ScriptRecord* r = add_script("s", path.language, tdn::SCRIPT_RUN_MODE_FRAME);
        refresh(w1);
        if (path.language == SCRIPT_LANGUAGE_LUA) {
            // The plugin must already be in the window's slot, since the state is made by it. Only
            // w1 gets a state; w2 covers a window that holds the plugin without one.
            ASSERT_TRUE(tdn::window3d_init_lua_master_state(k, w1));
        }
        // Marked as compiled by hand, so that the check for 0 after the unload proves a reset and
        // not just an initial value.
        r->get_script()->compiled = 1;

        path.unload(p);

        // From here on p may point to a destroyed object, so it serves purely as a value to
        // compare.
        EXPECT_FALSE(loaded(p));
        EXPECT_FALSE(held_by_a_window(p));
        // All the kernel's slots are searched, not only the one the row filled, so a pointer left
        // in an unexpected place is found too.
        for (tdn::KmodScript* q : {k->lua_plugin, k->wren_plugin, k->python27_plugin}) EXPECT_NE(q, p);
        for (tdn::KmodScript* q : k->python3_plugins) EXPECT_NE(q, p);
        EXPECT_EQ(std::count(k->window_lua_plugins.begin(), k->window_lua_plugins.end(), p), 0);
        EXPECT_EQ(tdn::process_python3_plugin(12), nullptr);
        // A Lua state dies with the plugin that made it. Both the window and the script must drop
        // it, and the script must count as uncompiled, because its compiled chunk lived in that
        // state.
        if (path.language == SCRIPT_LANGUAGE_LUA) {
            EXPECT_EQ(w1->lua_master_state, nullptr);
            EXPECT_EQ(r->get_script()->lua_state, nullptr) << "the script lost the dead state too";
            EXPECT_EQ(r->get_script()->compiled, 0);
        }
        // The passes then find no plugin instead of a freed one.
        EXPECT_TRUE(tdn::run_frame_scripts(k, w1));
    }
}

TEST_F(ScriptTest, UnloadingTwiceAnswersTheManagersResultThenZero) {
    struct Case {
        const char* what;
        std::function<void(FakeScript*)> keep;
        std::function<int()> unload;
    };
    tdn::Kernel* k = &kernel();
    const Case cases[] = {
        {"Lua", [k](FakeScript* p) { k->lua_plugin = p; }, [k] { return tdn::unload_lua_core_plugin(k); }},
        {"Wren", [k](FakeScript* p) { k->wren_plugin = p; }, [k] { return tdn::unload_wren_core_plugin(k); }},
        {"Python 2.7", [k](FakeScript* p) { k->python27_plugin = p; },
         [k] { return tdn::unload_python27_plugin(k); }},
        {"Python 3.12", [k](FakeScript* p) { k->python3_plugins[5] = p; },
         [k] { return tdn::unload_python_plugin_version(k, 3, 12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row uses a fake of the Wren language, even in the Lua and Python slots: these
        // functions go by the slot they clear and not by the language the plugin reports.
        FakeScript* p = fake("Only", tdn::SCRIPT_LANGUAGE_WREN);
        c.keep(p);
        // Cleared after the fake is in place, so the journal holds the unload alone.
        tdc::Journal::get().clear();
        // The first call passes on the manager's 1. The plugin is stopped before it is terminated,
        // and the manager records one unload. The second call finds the slot empty and answers 0
        // instead of unloading again.
        EXPECT_EQ(c.unload(), 1);
        EXPECT_EQ(script_calls(), (std::vector<std::string>{"script Only: stop", "script Only: terminate"}));
        EXPECT_EQ(journal({"plugin.unload"}), std::vector<std::string>{"plugin.unload Only"});
        EXPECT_EQ(c.unload(), 0);
    }
    // A minor beyond 13 and a null kernel count as nothing to unload and also answer 0.
    EXPECT_EQ(tdn::unload_python_plugin_version(k, 3, 14), 0);
    EXPECT_EQ(tdn::unload_lua_core_plugin(nullptr), 0);
}

TEST_F(ScriptTest, AfterUnloadingAVersionTheNextCompileLoadsItsFileAgain) {
    tdn::Window3d* w = new_window();
    ASSERT_TRUE(engine.core3d_set_python_plugin_filename("plugin_tdn_python3_12.so", 3, 12));
    // The factory makes a new object on each load, so the file can be loaded again after its first
    // plugin is gone.
    tdc::PluginFiles::add("plugin_tdn_python3_12.so",
                          [] { return new FakeScript("Python3_12", tdn::SCRIPT_LANGUAGE_PYTHON_3_12); });
    tdn::ScriptRecord* r = add_script("py", tdn::SCRIPT_LANGUAGE_PYTHON_3_12, tdn::SCRIPT_RUN_MODE_FRAME);
    // Counts the loads of this one file since the journal was last cleared.
    auto loads = [] { return journal({"kernel.load_plugin plugin_tdn_python3_12.so"}).size(); };

    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    // Without this reset the second compile would have nothing to do, and a count of one load
    // would prove nothing about reuse.
    r->compiled = false;
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    EXPECT_EQ(loads(), 1u);

    EXPECT_EQ(tdn::unload_python_plugin_version(&kernel(), 3, 12), 1);
    // Slot 8 belongs to 3.12, that is 12 minus 4. It has to be empty, or the next compile would
    // use the old pointer instead of loading the file.
    EXPECT_EQ(w->script_plugins[8], nullptr);
    r->compiled = false;
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    EXPECT_EQ(loads(), 2u);
    // Only checked for not being null. Comparing with the old address would be unreliable, as a
    // new object may be placed at the same one.
    EXPECT_NE(w->script_plugins[8], nullptr);
}

TEST_F(ScriptTest, TheFacadeLoadsAPythonVersionOnceAndCleansItUp) {
    tdc::PluginFiles::add("plugin_tdn_python3_9.so",
                          [] { return new FakeScript("Python3_9", tdn::SCRIPT_LANGUAGE_PYTHON_3_9); });
    tdc::PluginFiles::add("plugin_tdn_python2.so",
                          [] { return new FakeScript("Python2", tdn::SCRIPT_LANGUAGE_PYTHON_2); });
    // The file is registered, so the 0 comes from the version being refused and not from a failed
    // load.
    EXPECT_EQ(engine.load_python_plugin("plugin_tdn_python3_9.so", 3, 6), 0u);
    EXPECT_TRUE(logged(tdc::LogLevel::warning, "Python 3.6 plugin: no such Python version."));
    EXPECT_EQ(engine.load_python_27_plugin(nullptr), 0u);

    const tdc::u32 id = engine.load_python_plugin("plugin_tdn_python3_9.so", 3, 9);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(logged(tdc::LogLevel::debug, "Python 3.9 plugin loaded ok."));
    // No factory exists for other.so, so getting the same id back shows that the name was not used
    // for a new plugin.
    EXPECT_EQ(engine.load_python_plugin("other.so", 3, 9), id) << "a loaded version is kept";
    auto* p = static_cast<FakeScript*>(tdn::kernel_get_python_plugin(&kernel(), 3, 9));
    ASSERT_NE(p, nullptr);
    // The facade puts one plugin in both the kernel and the process-wide slot. It was initialised
    // and started once although a load was asked for twice.
    EXPECT_EQ(tdn::process_python3_plugin(9), p);
    EXPECT_EQ(p->count("init"), 1);
    EXPECT_EQ(p->count("start"), 1);

    EXPECT_TRUE(engine.core3d_python_27_init("plugin_tdn_python2.so"));
    // Cleanup reports whether there was a plugin to remove, so the second call for the same
    // version answers false.
    EXPECT_TRUE(engine.core3d_python_27_cleanup());
    EXPECT_FALSE(engine.core3d_python_27_cleanup());
    EXPECT_TRUE(engine.core3d_python_cleanup(3, 9));
    EXPECT_FALSE(engine.core3d_python_cleanup(3, 9));
    EXPECT_EQ(tdn::process_python3_plugin(9), nullptr);
}

TEST_F(ScriptTest, PythonPluginsUnloadTakesAllSevenProcessWideVersions) {
    std::vector<FakeScript*> plugins;
    for (int minor = 7; minor <= 13; ++minor) {
        // All seven fakes have the same name and language, so the minor given when storing them is
        // all that tells the slots apart.
        plugins.push_back(fake("Python3", tdn::SCRIPT_LANGUAGE_PYTHON_3));
        tdn::set_process_python3_plugin(minor, plugins.back());
    }
    // The kernel's own slots were not filled, so the unload has to find its plugins through the
    // process-wide ones.
    engine.python_plugins_unload();
    for (int minor = 7; minor <= 13; ++minor) EXPECT_EQ(tdn::process_python3_plugin(minor), nullptr);
    for (FakeScript* p : plugins) EXPECT_FALSE(loaded(p));
}

}  // namespace
