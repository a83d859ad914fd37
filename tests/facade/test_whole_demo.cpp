// A whole demo driven through the facade alone, in the order the host program uses, on the core
// OpenGL renderer: what its scripts traced, the message lists, the presented image, and a second
// run after cleanup that finds nothing of the first.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tdn/app_engine.h"

namespace {

constexpr const char* kScene = TDN_TEST_FIXTURES "/facade/whole_demo.xml";
constexpr const char* kMessagesFile = TDN_TEST_BINARY_DIR "/whole_demo_messages.log";
constexpr int kFrames = 60;
constexpr float kFrameTime = 0.5f;  // exact in binary, so the scripts' elapsed time is too

// The lines the test follows: the two kernels' own and the demo scripts'.
bool followed(const std::string& line) {
    for (const char* prefix : {"tdc::Kernel ", "tdn::Kernel ", "whole demo: "})
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

void collect(const char* line, void* user_data) {
    std::string text(line ? line : "");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (followed(text)) static_cast<std::vector<std::string>*>(user_data)->push_back(text);
}

struct DemoRun {
    std::vector<std::string> lines;
    std::vector<std::string> lua_messages;
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;
};

// One run of the demo as the host makes it, from the traces' set-up to cleanup.
void run_demo(tdn::AppEngine& e, DemoRun& run) {
    ASSERT_TRUE(e.init_traces(TDN_TEST_BINARY_DIR "/whole_demo.log", 4, false));
    e.traces_set_header_type(0);
    e.send_traces_to_terminal(false);
    e.trace_install_callback(&collect, &run.lines);
    ASSERT_TRUE(e.init());
    EXPECT_TRUE(e.init_scripting_traces(TDN_TEST_BINARY_DIR "/whole_demo_scripting.log", false));
    EXPECT_TRUE(e.log_messages_init(kMessagesFile, false));
    e.set_app_name("whole demo");
    ASSERT_TRUE(e.set_app_directory(TDN_TEST_BINARY_DIR));
    ASSERT_TRUE(e.core3d_start());

    // Nothing of an earlier run is left: no scene windows, no messages.
    EXPECT_EQ(e.core3d_get_num_window3d(), 0u);
    EXPECT_EQ(e.core3d_get_window3d_id("main"), 0u);
    EXPECT_EQ(e.log_messages_script_lua_get_num(), 0u);

    ASSERT_TRUE(e.core3d_load_xml_scene_graph(kScene, 320, 240));
    ASSERT_EQ(e.core3d_get_num_window3d(), 1u);
    const int width = e.core3d_get_window3d_width_by_index(0);
    const int height = e.core3d_get_window3d_height_by_index(0);
    const u32 id = e.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, width, height, 32, 24,
                                               nullptr, false, 0, 0, false, false, false, false, false, false,
                                               false, false, 0, nullptr);
    ASSERT_NE(id, 0u);
    const int window = static_cast<int>(id);
    ASSERT_TRUE(e.core3d_connect_window3d_with_scene3d(window, 0));
    EXPECT_EQ(e.core3d_get_window3d_id("main"), id);
    // The script that does not compile makes the compile answer false; the others go on.
    EXPECT_FALSE(e.core3d_compile_scene_window(window));
    EXPECT_TRUE(e.lua_scripts_init_master_state(id));
    for (int frame = 0; frame < kFrames; ++frame) EXPECT_TRUE(e.core3d_render_frame(window, kFrameTime));

    for (u32 i = 0; i < e.log_messages_script_lua_get_num(); ++i)
        run.lua_messages.emplace_back(e.log_messages_script_lua_get(i));
    e.log_messages_write_to_file();
    ASSERT_TRUE(e.core3d_get_window3d_presented_image(window, nullptr, 0, &run.width, &run.height));
    run.rgba.resize(static_cast<size_t>(run.width) * run.height * 4);
    EXPECT_TRUE(e.core3d_get_window3d_presented_image(window, run.rgba.data(), run.rgba.size(), &run.width,
                                                      &run.height));

    EXPECT_TRUE(e.core3d_stop());
    EXPECT_TRUE(e.plugins_unload_all());
    EXPECT_TRUE(e.cleanup());
    // The engine's own capture again: the callback's vector goes with this run.
    e.trace_install_callback(nullptr, nullptr);
}

std::vector<std::string> expected_lines() {
    std::vector<std::string> lines = {"tdc::Kernel is starting up...",  "tdc::Kernel started up ok.",
                                      "tdn::Kernel is initializing...", "tdn::Kernel initialized ok.",
                                      "tdc::Kernel init done.",         "whole demo: init 1"};
    char text[64];
    for (int frame = 1; frame <= kFrames; ++frame) {
        std::snprintf(text, sizeof(text), "whole demo: frame %d at %.1f s", frame, frame * kFrameTime);
        lines.emplace_back(text);
    }
    std::snprintf(text, sizeof(text), "whole demo: terminate after %d frames", kFrames);
    lines.emplace_back(text);
    for (const char* l : {"tdn::Kernel cleaning up...", "tdn::Kernel cleaned up ok.",
                          "tdc::Kernel shutting down...", "tdc::Kernel shutdown ok."})
        lines.emplace_back(l);
    return lines;
}

TEST(FacadeWholeDemo, RunsSixtyFramesThroughTheFacadeAndAgainAfterCleanup) {
    tdn::AppEngine engine;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE("run " + std::to_string(pass));
        DemoRun run;
        run_demo(engine, run);
        if (HasFatalFailure()) return;

        // INIT once and first, FRAME every frame in order with the frames' time, TERMINATE at the
        // stop, all between the engine's init and cleanup lines.
        EXPECT_EQ(run.lines, expected_lines());
        ASSERT_EQ(run.lua_messages.size(), 1u);
        EXPECT_EQ(run.lua_messages[0].rfind("script broken: ", 0), 0u) << run.lua_messages[0];
        std::ifstream file(kMessagesFile);
        const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(written.find(">>> Lua scripts"), std::string::npos) << written;
        EXPECT_NE(written.find(run.lua_messages[0]), std::string::npos) << written;

        // The window the scene declared, wholly in the FRAME script's colour.
        EXPECT_EQ(run.width, 64u);
        EXPECT_EQ(run.height, 48u);
        const u8 colour[4] = {51, 102, 153, 255};
        size_t off = 0;
        for (size_t i = 0; i < run.rgba.size(); i += 4)
            if (std::memcmp(&run.rgba[i], colour, 4) != 0) ++off;
        EXPECT_EQ(off, 0u) << "pixels not in the clear colour";
    }
}

}  // namespace
