// The same cell background and keyword in the pixels of the Vulkan renderer's plugin, under the
// validation layer.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui-editors/gui_editors_pixels.h"

namespace {

using frame_test::FrameTest;

TEST_F(FrameTest, ACellBackgroundAndAKeywordShowTheirColoursOnVulkan) {
    const tdc::PresentedImage img = gui_editors_test::render_editors_scene(engine, TDN_VK_PLUGIN);
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    EXPECT_EQ(gui_editors_test::editors_scene_faults(img), std::vector<std::string>{});
    EXPECT_FALSE(traced("Validation")) << "the validation layer";
}

}  // namespace
