#pragma once
// A demo file loaded through the facade as a host loads it, on the core OpenGL renderer: its window
// made at the given size, compiled, with its master Lua state; INIT runs at the first frame.

#include <gtest/gtest.h>

#include "tdn/app_engine.h"

namespace test_fakes {

// The window's id; 0 (with a test failure) when a step fails.
inline int open_demo_window(tdn::AppEngine& engine, const char* file, int width, int height) {
    EXPECT_TRUE(engine.core3d_load_xml_scene_graph(file, width, height));
    const unsigned id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, width, height,
                                                         32, 24, nullptr, false, 0, 0, false, false, false,
                                                         false, false, false, false, false, 0, nullptr);
    EXPECT_NE(id, 0u);
    if (id == 0) return 0;
    const int window = static_cast<int>(id);
    const bool ready = engine.core3d_compile_scene_window(window) && engine.lua_scripts_init_master_state(id);
    EXPECT_TRUE(ready);
    return ready ? window : 0;
}

}  // namespace test_fakes
