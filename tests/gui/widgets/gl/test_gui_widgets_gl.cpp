// The GUI widget scene in the pixels of the core OpenGL renderer, and the widgets demo's frames.

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui/widgets/gui_widgets_pixels.h"

namespace {

using frame_test::FrameTest;

TEST_F(FrameTest, GuiTextButtonAndCheckBoxShowTheirColoursOnOpenGl) {
    const tdc::PresentedImage img = gui_widgets_test::render_widget_scene(engine, nullptr);
    EXPECT_EQ(gui_widgets_test::widget_scene_faults(img), std::vector<std::string>{});
}

// demos/gui_widgets.xml runs its frames with nothing refused by the GUI, and draws its panels.
TEST_F(FrameTest, TheWidgetsDemoDrawsItsPanelsWithoutAFault) {
    const tdc::PresentedImage img =
        gui_layout_test::render_demo(engine, std::string(TDN_DEMOS_DIR) + "/gui_widgets.xml", 1280, 720);
    ASSERT_EQ(img.width, 1280u);
    ASSERT_EQ(img.height, 720u);
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    EXPECT_FALSE(traced("td_imgui")) << "a GUI entry was refused";
    // The settings panel covers its place; the clear colour shows beside it.
    const gui_layout_test::Rgb clear = gui_layout_test::rgb_at(img, 1200, 700);
    EXPECT_NE(gui_layout_test::rgb_at(img, 200, 300), clear);
}

}  // namespace
