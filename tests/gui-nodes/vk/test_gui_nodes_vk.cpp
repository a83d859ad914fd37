// The node editor's scene in the pixels of the Vulkan renderer's plugin, under the validation layer.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui-nodes/gui_nodes_pixels.h"

namespace {

using frame_test::FrameTest;

TEST_F(FrameTest, TwoLinkedNodesShowTheirBackgroundAndARedLinkOnVulkan) {
    const tdc::PresentedImage img = gui_nodes_test::render_nodes_scene(engine, TDN_VK_PLUGIN);
    EXPECT_EQ(gui_nodes_test::scene_faults(img), std::vector<std::string>{});
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    EXPECT_FALSE(traced("Validation")) << "the validation layer";
}

}  // namespace
