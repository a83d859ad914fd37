#pragma once
// Windows on the recording renderer with a recording Lua plugin: every script run, host command,
// GUI draw and VR call goes into the shared journal beside the renderer's calls, so that a test
// reads the order of one frame in one place.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/script_plugins.h"
#include "fakes/lua_script_record.h"
#include "fakes/stub_kmod_script.h"
#include "tdc/journal.h"
#include "tdc/vr.h"
#include "tdn/script.h"
#include "windows/window_fixture.h"

namespace frame_test {

// A Lua plugin that runs nothing: it journals "script.run NAME" and "script.command TEXT", keeps
// the source each script had when it ran, and fails the scripts named in `failing`.
class RecordingPlugin : public test_fakes::StubKmodScript {
public:
    RecordingPlugin() : StubKmodScript("LuaRecorder") {}

    bool run_script(tdn::Script* script) override {
        const std::string name = script && script->name ? script->name : "";
        tdc::journal("script.run " + name);
        sources[name] = script && script->source_code ? script->source_code : "";
        return failing.count(name) == 0;
    }
    bool execute_command(const char* text, bool) override {
        tdc::journal(std::string("script.command ") + (text ? text : ""));
        return true;
    }

    std::set<std::string> failing;
    std::map<std::string, std::string> sources;
};

class RecordingVr : public tdc::OpenVRPlugin {
public:
    void frame_begin(int flags) override { tdc::journal("vr.frame_begin " + std::to_string(flags)); }
    void frame_end(int flags) override { tdc::journal("vr.frame_end " + std::to_string(flags)); }
};

class FrameTest : public window_test::WindowTest {
protected:
    // A window on the recording renderer with the recording plugin as its Lua plugin; 0 on failure.
    tdc::u32 create_window(int width = 640, int height = 480) {
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            window_test::kNullFile, nullptr, nullptr, false, -1, width, height, 32, 24, nullptr, false, 0, 0,
            false, false, false, false, false, false, false, false, 0, nullptr);
        if (tdn::Window3d* w = window(id))
            tdn::window3d_set_script_plugin(&kernel(), w, tdn::SCRIPT_LANGUAGE_LUA, &plugin);
        return id;
    }

    // A Lua script of the scene registry, named on its record and in its script.
    tdn::ScriptRecord* add_script(const char* name, tdn::SCRIPT_RUN_MODE mode, const char* source = nullptr) {
        return tdn::test::add_lua_script(kernel(), name, mode, source);
    }

    // A fresh engine, as each row of a table needs.
    void restart() {
        engine.cleanup();
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        plugin.failing.clear();
        plugin.sources.clear();
        tdc::Journal::get().clear();
    }

    // The journal of one frame in short words: script names, "command", "begin" and "end" (the
    // renderer's frame), "present", "gui", "vr+"/"vr-", "init" (before-INIT), "clear".
    static std::string steps() {
        static const std::vector<std::pair<std::string, std::string>> kWords = {
            {"renderer.frame_begin", "begin"},
            {"renderer.frame_end", "end"},
            {"renderer.present", "present"},
            {"renderer.before_init_scripts", "init"},
            {"renderer.clear_color_buffer", "clear"},
            {"imgui.frame_render", "gui"},
            {"vr.frame_begin", "vr+"},
            {"vr.frame_end", "vr-"},
            {"script.command", "command"},
        };
        std::string out;
        for (const std::string& e : tdc::Journal::get().entries()) {
            std::string word;
            if (e.rfind("script.run ", 0) == 0) word = e.substr(11);
            for (const auto& [prefix, w] : kWords)
                if (e.rfind(prefix, 0) == 0) word = w;
            if (word.empty()) continue;
            if (!out.empty()) out += ' ';
            out += word;
        }
        return out;
    }

    RecordingPlugin plugin;
};

}  // namespace frame_test
