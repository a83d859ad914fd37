// A table's cell background and a text editor's keyword colour in the pixels of the core OpenGL
// renderer.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui-editors/gui_editors_pixels.h"

namespace {

using frame_test::FrameTest;

TEST_F(FrameTest, ACellBackgroundAndAKeywordShowTheirColoursOnOpenGl) {
    const tdc::PresentedImage img = gui_editors_test::render_editors_scene(engine, nullptr);
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    EXPECT_EQ(gui_editors_test::editors_scene_faults(img), std::vector<std::string>{});
}

}  // namespace
