#pragma once
// A started engine with a null-renderer window factory (the windows fixture), scripting plugins
// that record what they are asked and answer as told, script records made in the scene registry,
// and every trace with its level.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/script_passes.h"
#include "engine/script_plugins.h"
#include "fakes/stub_kmod_script.h"
#include "tdn/script.h"
#include "windows/window_fixture.h"

namespace script_test {

// A scripting plugin of any name and language. It notes each call as "<operation> <argument>",
// runs succeed unless the script's name is in `failing`, and `on_run` may look at a script while
// it runs. Its states are tokens that only it hands out; with `makes_states` clear it makes none,
// as a plugin without per-run states.
class FakeScript : public test_fakes::StubKmodScript {
public:
    FakeScript(const char* name, tdn::SCRIPT_LANGUAGE lang) : StubKmodScript(name) { language = lang; }

    bool init() override { return note("init", ""), true; }
    void terminate() override { note("terminate", ""); }
    bool start() override { return note("start", ""), true; }
    bool stop() override { return note("stop", ""), true; }
    bool register_libs() override { return note("register_libs", ""), true; }
    bool set_lib_prefix(const char* prefix) override { return note("prefix", prefix), true; }
    bool set_python_home(const char* home) override { return note("home", home), true; }
    bool set_python_path(const char* path) override { return note("path", path), true; }

    bool run_script(tdn::Script* script) override {
        const std::string name = script->get_name() ? script->get_name() : "";
        note("run", name);
        if (on_run) on_run(script);
        std::lock_guard lock(mutex_);
        return !failing.count(name);
    }
    bool compile_script(tdn::Script* script, bool) override {
        note("compile", script->get_name() ? script->get_name() : "");
        return compile_ok;
    }
    bool execute_command(const char* text, bool) override {
        note("exec", text);
        return execute_ok;
    }
    bool execute_command_on_state(lua_State* state, const char* text, u64 length, bool) override {
        note("exec_on_state", std::string(text, length));
        std::lock_guard lock(mutex_);
        command_states.push_back(state);
        return execute_ok;
    }
    const char* get_last_error() override { return last_error.empty() ? nullptr : last_error.c_str(); }
    lua_State* new_state(void* context) override {
        std::lock_guard lock(mutex_);
        tokens_.push_back(std::make_unique<char>());
        contexts.push_back(context);
        calls_.push_back("new_state");
        if (!makes_states) return nullptr;
        return reinterpret_cast<lua_State*>(tokens_.back().get());
    }
    bool close_state(lua_State* state) override {
        std::lock_guard lock(mutex_);
        calls_.push_back("close_state");
        for (auto& t : tokens_)
            if (reinterpret_cast<lua_State*>(t.get()) == state) return true;
        return false;
    }

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int count(const std::string& call) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& c : calls_) n += c == call;
        return n;
    }
    std::vector<std::string> runs() const {
        std::vector<std::string> out;
        for (const auto& c : calls())
            if (c.rfind("run ", 0) == 0) out.push_back(c.substr(4));
        return out;
    }
    void clear_calls() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

    std::set<std::string> failing;
    std::function<void(tdn::Script*)> on_run;
    bool compile_ok = true;
    bool execute_ok = true;
    bool makes_states = true;
    std::string last_error;
    std::vector<void*> contexts;
    std::vector<lua_State*> command_states;

private:
    // Also journaled as "script NAME: CALL", so that the order of calls across plugins shows.
    void note(const char* operation, const std::string& argument) {
        std::string call = argument.empty() ? operation : std::string(operation) + " " + argument;
        tdc::journal("script " + std::string(get_name()) + ": " + call);
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::unique_ptr<char>> tokens_;
};

class ScriptTest : public window_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        listener_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            std::lock_guard lock(log_mutex_);
            log_.emplace_back(level, std::string(text));
        });
    }
    void TearDown() override {
        // The process-wide Python table outlives kernels: no test may leave it pointing anywhere.
        engine.python_plugins_unload();
        tdc::LogMgr::get().remove_listener(listener_);
        WindowTest::TearDown();
    }

    tdn::SceneRegistry* scene() { return kernel().scene->registry.get(); }
    tdn::Window3d* new_window() { return window(create()); }

    // A script record of the scene registry; record and script carry the name.
    tdn::ScriptRecord* add_script(const char* name, tdn::SCRIPT_LANGUAGE language, tdn::SCRIPT_RUN_MODE mode,
                                  const char* source = "x = 1", tdc::u32 layer = 0) {
        tdn::ScriptRecord* r = tdn::create_script_record(&kernel());
        r->set_name(name);
        tdn::Script* s = r->get_script();
        s->set_name(name);
        s->set_language(language);
        s->set_run_mode(mode);
        if (source) s->set_source_code(source);
        r->layer = layer;
        return r;
    }
    // Copies the scene registry into the window's copy and sorts its scripts.
    void refresh(tdn::Window3d* w) { ASSERT_TRUE(tdn::scene_registry_refresh(scene(), w->registry.get())); }
    // Empties the scene registry and every copy.
    void clear_scene() { tdn::scene_registry_destroy_records(scene(), nullptr); }

    // A plugin owned by the core plugin manager.
    FakeScript* fake(const char* name, tdn::SCRIPT_LANGUAGE language) {
        auto* p = new FakeScript(name, language);
        tdc::PluginMgr::get().insert_plugin(p);
        return p;
    }

    // The journaled calls of scripting plugins, in order.
    static std::vector<std::string> script_calls() { return journal({"script "}); }

    bool logged(tdc::LogLevel level, const std::string& text) { return logged_count(level, text) > 0; }
    int logged_count(tdc::LogLevel level, const std::string& text) {
        std::lock_guard lock(log_mutex_);
        int n = 0;
        for (const auto& [l, t] : log_) n += l == level && t.find(text) != std::string::npos;
        return n;
    }
    static std::vector<std::string> entries(const tdn::MessageList& list) {
        std::vector<std::string> out;
        for (tdc::u32 i = 0; i < list.size(); ++i) out.emplace_back(list.get(i));
        return out;
    }
    // Whether any listed window holds the plugin in any slot.
    bool held_by_a_window(const tdn::KmodScript* plugin) {
        for (tdn::Window3d* w : listed())
            if (w)
                for (tdn::KmodScript* p : w->script_plugins)
                    if (p == plugin) return true;
        return false;
    }

private:
    std::mutex log_mutex_;
    std::vector<std::pair<tdc::LogLevel, std::string>> log_;
    int listener_ = 0;
};

}  // namespace script_test
