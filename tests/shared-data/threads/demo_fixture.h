#pragma once
// A demo loaded from a scene text through the facade, as a host runs it, on the core OpenGL
// renderer: its window compiled, its master Lua state made and its frames rendered on the test's
// thread, which is so the window's frame thread. Script threads started by its scripts share the
// engine with that thread.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "fakes/captured_traces.h"
#include "lua-libs/lua_test_state.h"
#include "tdn/app_engine.h"

namespace shared_data_test {

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdn::failure_traces_reset();
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
    }
    void TearDown() override {
        engine.core3d_stop();
        engine.plugins_unload_all();
        engine.cleanup();
        tdn::failure_traces_reset();
    }

    // The scene's first window, compiled with its master state; INIT runs at the first frame.
    void load(const std::string& scene) {
        ASSERT_TRUE(engine.core3d_load_xml_scene_graph_from_memory(scene.data(), scene.size(), 32, 32));
        window_id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 32, 32, 32, 24,
                                                     nullptr, false, 0, 0, false, false, false, false, false,
                                                     false, false, false, 0, nullptr);
        ASSERT_NE(window_id, 0u);
        ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(window_id), 0));
        ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(window_id)));
        ASSERT_TRUE(engine.lua_scripts_init_master_state(window_id));
    }
    bool frame() { return engine.core3d_render_frame(static_cast<int>(window_id), 0.01f); }

    // Renders frames until `done` holds, at most for `limit`; whether it held.
    bool frames_until(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    lua_State* master() {
        return tdn::kernel_get_window3d(tdn::engine_kernel(), window_id)->lua_master_state;
    }
    std::string eval(const std::string& code) { return tdn::test::eval(master(), code); }
    std::string run(const std::string& code) { return tdn::test::run(master(), code); }

    tdn::AppEngine engine;
    tdc::u32 window_id = 0;
};

// A scene with one window and the scripts given, each as (name, run mode, Lua text).
struct ScriptText {
    const char* name;
    const char* run_mode;
    std::string text;
};
inline std::string scene_of(std::initializer_list<ScriptText> scripts) {
    std::string xml = "<tordane><window name=\"main\" width=\"32\" height=\"32\" />";
    for (const ScriptText& s : scripts)
        xml += std::string("<script name=\"") + s.name + "\" run_mode=\"" + s.run_mode +
               "\" language=\"LUA\"><raw_data><![CDATA[" + s.text + "]]></raw_data></script>";
    return xml + "</tordane>";
}

}  // namespace shared_data_test
