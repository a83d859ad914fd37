// The GUI layout scene in the pixels of the Vulkan renderer's plugin, under the validation layer.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui/layout/gui_layout_pixels.h"

namespace {

using frame_test::FrameTest;

TEST_F(FrameTest, GuiWindowChildAndClipRectangleShowWhereTheyArePlacedOnVulkan) {
    const tdc::PresentedImage img = gui_layout_test::render_layout_scene(engine, TDN_VK_PLUGIN);
    EXPECT_EQ(gui_layout_test::layout_scene_faults(img), std::vector<std::string>{});
    EXPECT_FALSE(traced("Validation")) << "the validation layer";
}

}  // namespace
