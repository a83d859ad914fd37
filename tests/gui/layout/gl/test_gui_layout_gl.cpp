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

}  // namespace
