/*
 * Builds the engine environment that the application tests share and takes it down after each
 * test. SetUp starts the engine and its 3D core, attaches a log listener, then adds a null window
 * and gives it the Lua plugin and master state in which run and eval execute code. Log texts
 * gather in a list guarded by a mutex, which traced and traces_with search. The recording plugin
 * takes the place of a Python interpreter: add_python puts one instance in the plugin manager, the
 * kernel and the window, and what that instance receives stays in its vectors.
 */
#pragma once
// A started engine with one window on the recording renderer and a started Lua core plugin whose
// master state is the window's, as the window compile leaves them; the traces written meanwhile.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "engine/script_passes.h"
#include "engine/script_plugins.h"
#include "engine/window3d.h"
#include "fakes/null_window.h"
#include "fakes/stub_kmod_script.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua/lua_core_plugin.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"
#include "tdn/script.h"

namespace app_test {

// A scripting plugin that records what reaches it.
class RecordingPlugin : public test_fakes::StubKmodScript {
public:
    explicit RecordingPlugin(const char* name) : StubKmodScript(name) {}
    bool execute_command(const char* text, bool lock) override {
        executed.emplace_back(text);
        // Sticky: after one command with lock set it stays true, so it tells that a lock was
        // requested, not by which command.
        locked = locked || lock;
        return true;
    }
    void set_param_1i(const char* name, int value) override {
        params.emplace_back(std::string(name) + "=" + std::to_string(value));
    }
    // Only the exact text "valid" compiles, so a test picks success or failure by the source it
    // passes.
    bool compile_text(const char* text, const char*, bool) override { return std::string(text) == "valid"; }
    std::vector<std::string> executed;
    std::vector<std::string> params;
    bool locked = false;
};

class AppEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        // Attached after the engine start, so traces of the start itself are not kept, while those
        // of the window and Lua plugin set-up are.
        listener_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel, std::string_view text) {
            std::lock_guard lock(mutex_);
            traces_.emplace_back(text);
        });
        window = test_fakes::add_null_window(kernel());
        // The cast gives null when the plugin is missing or of another class; the assertion below
        // then keeps the test body from running.
        lua = dynamic_cast<tdn::LuaCorePlugin*>(tdn::window3d_ensure_lua_plugin(&kernel(), window));
        ASSERT_NE(lua, nullptr);
        ASSERT_TRUE(tdn::window3d_init_lua_master_state(&kernel(), window));
    }

    void TearDown() override {
        // The engine goes first, while the listener is still attached, so traces written during
        // cleanup are kept too.
        engine.cleanup();
        tdc::LogMgr::get().remove_listener(listener_);
        for (tdc::Plugin* p : tdc::PluginMgr::get().plugins()) tdc::PluginMgr::get().unload_plugin(p);
        tdc::PluginFiles::clear();
    }

    tdn::Kernel& kernel() { return *tdn::engine_kernel(); }
    tdn::SceneRegistry* scene() { return kernel().scene->registry.get(); }

    // A script record of the scene registry, which owns it.
    tdn::ScriptRecord* add_script(const char* name, const char* source, tdn::SCRIPT_RUN_MODE mode,
                                  tdn::SCRIPT_LANGUAGE language = tdn::SCRIPT_LANGUAGE_LUA) {
        auto* record = new tdn::ScriptRecord;
        record->set_name(name);
        tdn::Script* s = record->get_script();
        s->set_name(name);
        s->set_source_code(source);
        s->set_run_mode(mode);
        s->set_language(language);
        // ASSERT cannot be used in a function that returns a value, so a refused record marks the
        // test failed but is still returned.
        EXPECT_TRUE(tdn::scene_registry_add(scene(), record));
        return record;
    }

    // Recording plugins given to the kernel and the window in the slot of a Python version.
    RecordingPlugin* add_python27() { return add_python(2, 7, "Python2", tdn::SCRIPT_LANGUAGE_PYTHON_2); }
    RecordingPlugin* add_python3(int minor) {
        // Counts up from the 3.7 constant, so minor 7 gives that constant and minor 9 the one two
        // above it; minor must be at least 7.
        return add_python(3, minor, ("Python3_" + std::to_string(minor)).c_str(),
                          tdn::SCRIPT_LANGUAGE_PYTHON_3_7 + static_cast<u32>(minor - 7));
    }
    RecordingPlugin* add_python(int major, int minor, const char* name, u32 language) {
        auto* p = new RecordingPlugin(name);
        tdc::PluginMgr::get().insert_plugin(p);
        tdn::kernel_set_python_plugin(&kernel(), p, major, minor);
        tdn::window3d_set_script_plugin(&kernel(), window, language, p);
        return p;
    }

    // Runs Lua in the window's master state; the error text, empty on success.
    std::string run(const std::string& code) { return tdn::test::run(window->lua_master_state, code); }
    std::string eval(const std::string& code) { return tdn::test::eval(window->lua_master_state, code); }

    bool traced(const std::string& part) {
        std::lock_guard lock(mutex_);
        for (const auto& t : traces_)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> traces_with(const std::string& part) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& t : traces_)
            if (t.find(part) != std::string::npos) out.push_back(t);
        return out;
    }

    tdn::AppEngine engine;
    tdn::Window3d* window = nullptr;
    tdn::LuaCorePlugin* lua = nullptr;

private:
    std::mutex mutex_;
    std::vector<std::string> traces_;
    int listener_ = 0;
};

}  // namespace app_test
