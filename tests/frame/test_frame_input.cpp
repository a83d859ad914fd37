// Input events reach the frame road: a wheel event is seen during exactly one frame, dropped files
// reach the DRAG_N_DROP pass once, and a size update runs the SIZE scripts at the next frame.

#include <algorithm>
#include <vector>

#include "frame_fixture.h"
#include "tdn/input.h"

namespace {

using frame_test::FrameTest;

// Reads the frame's wheel delta each time it runs a script.
class WheelReader : public frame_test::RecordingPlugin {
public:
    bool run_script(tdn::Script* script) override {
        i32 delta = -1;
        EXPECT_TRUE(TDN_C_Input_GetMouseWheelDelta(&delta));
        seen.push_back(delta);
        return RecordingPlugin::run_script(script);
    }
    std::vector<i32> seen;
};

long runs_of(const std::string& name) {
    const auto e = tdc::Journal::get().entries();
    return std::count(e.begin(), e.end(), "script.run " + name);
}

TEST_F(FrameTest, AWheelEventIsSeenDuringExactlyOneFrame) {
    const tdc::u32 id = create_window();
    ASSERT_NE(id, 0u);
    WheelReader reader;
    tdn::window3d_set_script_plugin(&kernel(), window(id), tdn::SCRIPT_LANGUAGE_LUA, &reader);
    add_script("frame", tdn::SCRIPT_RUN_MODE_FRAME, "x = 1");
    ASSERT_TRUE(engine.core3d_event_mouse_wheel(static_cast<int>(id), 5, 5, 120, 0));
    ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.016f));
    ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.016f));
    EXPECT_EQ(reader.seen, (std::vector<i32>{120, 0}));
    i32 after = -1;
    EXPECT_TRUE(TDN_C_Input_GetMouseWheelDelta(&after));
    EXPECT_EQ(after, 0);
    // The window outlives this reader: give it back the fixture's plugin.
    tdn::window3d_set_script_plugin(&kernel(), window(id), tdn::SCRIPT_LANGUAGE_LUA, &plugin);
}

TEST_F(FrameTest, DroppedFilesReachTheDragAndDropPassOnce) {
    const tdc::u32 id = create_window();
    ASSERT_NE(id, 0u);
    add_script("drop", tdn::SCRIPT_RUN_MODE_DRAG_N_DROP, "x = 1");
    ASSERT_TRUE(engine.core3d_drop_files_add("a.png"));
    ASSERT_TRUE(engine.core3d_drop_files_notify());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.016f));
    EXPECT_EQ(runs_of("drop"), 1);
    EXPECT_FALSE(kernel().app_data->dropped_files.pending());
}

TEST_F(FrameTest, ASizeUpdateRunsTheSizeScriptsAtTheNextFrame) {
    const tdc::u32 id = create_window();
    ASSERT_NE(id, 0u);
    add_script("size", tdn::SCRIPT_RUN_MODE_SIZE, "x = 1");
    ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.016f));
    const long before = runs_of("size");
    ASSERT_TRUE(engine.core3d_update_window_size(static_cast<int>(id), 320, 200));
    EXPECT_EQ(runs_of("size"), before);  // not before the frame
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 0.016f));
    EXPECT_EQ(runs_of("size"), before + 1);
}

}  // namespace
