// The GUI widget scene in the pixels of the Vulkan renderer's plugin, under the validation layer.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui/widgets/gui_widgets_pixels.h"

namespace {

using frame_test::FrameTest;

TEST_F(FrameTest, GuiTextButtonAndCheckBoxShowTheirColoursOnVulkan) {
    const tdc::PresentedImage img = gui_widgets_test::render_widget_scene(engine, TDN_VK_PLUGIN);
    EXPECT_EQ(gui_widgets_test::widget_scene_faults(img), std::vector<std::string>{});
    EXPECT_FALSE(traced("Validation")) << "the validation layer";
}

}  // namespace
