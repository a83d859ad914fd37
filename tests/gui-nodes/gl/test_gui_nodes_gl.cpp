// The node editor's scene in the pixels of the core OpenGL renderer.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui-nodes/gui_nodes_pixels.h"

namespace {

using frame_test::FrameTest;

TEST_F(FrameTest, TwoLinkedNodesShowTheirBackgroundAndARedLinkOnOpenGl) {
    const tdc::PresentedImage img = gui_nodes_test::render_nodes_scene(engine, nullptr);
    EXPECT_EQ(gui_nodes_test::scene_faults(img), std::vector<std::string>{});
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
}

}  // namespace
