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
    const std::string file = std::string(TDN_DEMOS_DIR) + "/gui_widgets.xml";
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph(file.c_str(), 1280, 720));
    const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 1280, 720, 32,
                                                         24, nullptr, false, 0, 0, false, false, false, false,
                                                         false, false, false, false, 0, nullptr);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(engine.core3d_connect_window3d_with_scene3d(static_cast<int>(id), 0));
    ASSERT_TRUE(engine.core3d_compile_scene_window(static_cast<int>(id)));
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(engine.core3d_render_frame(static_cast<int>(id), 1.0f / 60.0f));
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    EXPECT_FALSE(traced("td_imgui")) << "a GUI entry was refused";
    tdc::PresentedImage img;
    tdn::Window3d* w = window(id);
    ASSERT_TRUE(w && w->renderer->read_presented_image(w->render_window, &img));
    // The settings panel covers its place; the clear colour shows beside it.
    const gui_layout_test::Rgb clear = gui_layout_test::rgb_at(img, 1200, 700);
    EXPECT_NE(gui_layout_test::rgb_at(img, 200, 300), clear);
}

}  // namespace
