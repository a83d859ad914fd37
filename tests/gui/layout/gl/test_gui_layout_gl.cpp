// The GUI layout scene in the pixels of the core OpenGL renderer.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui/layout/gui_layout_pixels.h"

namespace {

using frame_test::FrameTest;

TEST_F(FrameTest, GuiWindowChildAndClipRectangleShowWhereTheyArePlacedOnOpenGl) {
    const tdc::PresentedImage img = gui_layout_test::render_layout_scene(engine, nullptr);
    EXPECT_EQ(gui_layout_test::layout_scene_faults(img), std::vector<std::string>{});
}

// demos/gui_layout.xml runs its frames with nothing refused by the GUI.
TEST_F(FrameTest, TheLayoutDemoDrawsItsWindowsWithoutAFault) {
    const tdc::PresentedImage img =
        gui_layout_test::render_demo(engine, std::string(TDN_DEMOS_DIR) + "/gui_layout.xml", 1280, 720);
    ASSERT_EQ(img.width, 1280u);
    ASSERT_EQ(img.height, 720u);
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    // The left window covers its place: not the clear colour there.
    const gui_layout_test::Rgb clear{26, 26, 38};
    EXPECT_NE(gui_layout_test::rgb_at(img, 300, 400), clear);
    EXPECT_NE(gui_layout_test::rgb_at(img, 900, 400), clear);
    EXPECT_EQ(gui_layout_test::rgb_at(img, 630, 700), clear);
}

}  // namespace
