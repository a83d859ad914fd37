#pragma once
// Plots in pixels, the same on every renderer: a data plot with a red line from the lower-left to
// the upper-right corner of its area, and a plot line's histogram of 0 and 1 alternating.
// TDN_PLOT_RENDERER names the renderer plugin (null: the core OpenGL renderer).

#include <gtest/gtest.h>

#include "frame/frame_fixture.h"
#include "gui/layout/gui_layout_pixels.h"

namespace gui_plot_pixels {

using gui_layout_test::Rgb;
using gui_layout_test::rgb_at;

// A plot of 256 x 256 filling a window without padding, without title, legend, mouse text, grid or
// tick labels: its area spans (6, 6) to (250, 250), its limits 0 to 1 on both axes.
constexpr const char* kLineScene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="gui plots" width="256" height="256" />
  <script name="gui_init" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[
td_imgui.init()
d = td_imgui.implot_create_dataplot(2)
td_imgui.implot_add_data(d, 0, 0)
td_imgui.implot_add_data(d, 1, 1)
]]></raw_data>
  </script>
  <script name="gui_frame" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
td_renderer.clear_color_buffer(0, 0, 0, 1)
td_imgui.frame_begin(256, 256, -100, -100, false, false, 0.016)
td_imgui.push_style_var_2f(2, 0, 0)
td_imgui.window_begin('w', 0, 0, 256, 256, 1 + 2 + 4 + 8 + 32, 1, 0)
td_imgui.implot_push_style_color(0, 1, 0, 0, 1)
td_imgui.implot_push_style_var_1f(0, 3)
if td_imgui.implot_begin_plot('line', '', '', 256, 256, 1 + 2 + 4, 3, 3, 0, 0) == 1 then
  td_imgui.implot_setup_axis_limits(0, 0, 1, 1)
  td_imgui.implot_setup_axis_limits(1, 0, 1, 1)
  td_imgui.implot_draw_plotline(d, 'red', 0, 0, 0)
  td_imgui.implot_end_plot()
end
td_imgui.implot_pop_style_var(1)
td_imgui.implot_pop_style_color(1)
td_imgui.window_end()
td_imgui.pop_style_var(1)
td_imgui.frame_end()
]]></raw_data>
  </script>
</tordane>
)";

// Eight values 0, 1, 0, 1, ... as a histogram of 256 x 100 from 0 to 1 in the same window.
constexpr const char* kHistogramScene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="gui plots" width="256" height="256" />
  <script name="gui_init" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[
td_imgui.init()
h = td_imgui.plotline_create('##bars', 8)
for i = 0, 7 do td_imgui.plotline_set_value1f(h, i, i % 2) end
]]></raw_data>
  </script>
  <script name="gui_frame" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
td_renderer.clear_color_buffer(0, 0, 0, 1)
td_imgui.frame_begin(256, 256, -100, -100, false, false, 0.016)
td_imgui.push_style_var_2f(2, 0, 0)
td_imgui.window_begin('w', 0, 0, 256, 256, 1 + 2 + 4 + 8 + 32, 1, 0)
td_imgui.plotline_draw(h, 1, '', 0, 0, 1, 256, 100)
td_imgui.window_end()
td_imgui.pop_style_var(1)
td_imgui.frame_end()
]]></raw_data>
  </script>
</tordane>
)";

constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kPlotBackground = {26, 26, 31};
constexpr Rgb kFrameBackground = {41, 41, 46};
// The dark style's histogram colour.
constexpr Rgb kHistogram = {230, 179, 0};

class GuiPlotPixels : public frame_test::FrameTest {};

TEST_F(GuiPlotPixels, ADiagonalLineIsRedNearBothCornersOverThePlotBackground) {
    const tdc::PresentedImage img =
        gui_layout_test::render_scene(engine, TDN_PLOT_RENDERER, kLineScene, "gui_plot_line.xml");
    ASSERT_EQ(img.width, 256u);
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    for (const auto& [x, y] : {std::pair{12, 244}, {20, 236}, {236, 20}, {244, 12}, {128, 128}})
        EXPECT_EQ(rgb_at(img, x, y), kRed) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{60, 150}, {200, 200}, {30, 60}, {200, 100}, {240, 240}})
        EXPECT_EQ(rgb_at(img, x, y), kPlotBackground) << x << ", " << y;
    EXPECT_EQ(rgb_at(img, 2, 128), kFrameBackground);
}

TEST_F(GuiPlotPixels, AHistogramOfZerosAndOnesShowsEveryOtherBar) {
    const tdc::PresentedImage img =
        gui_layout_test::render_scene(engine, TDN_PLOT_RENDERER, kHistogramScene, "gui_plot_histogram.xml");
    ASSERT_EQ(img.width, 256u);
    EXPECT_FALSE(traced("tdc::imgui")) << "a GUI call was refused";
    // Along a row through the bars: four runs of the histogram colour, each inside an odd value's
    // eighth of the frame.
    int runs = 0;
    bool in_run = false;
    for (int x = 0; x < 256; ++x) {
        const bool bar = rgb_at(img, x, 50) == kHistogram;
        if (bar && !in_run) {
            ++runs;
            const int eighth = (x - 4) * 8 / 248;
            EXPECT_EQ(eighth % 2, 1) << x;
        }
        in_run = bar;
    }
    EXPECT_EQ(runs, 4);
    EXPECT_NE(rgb_at(img, 10, 50), kHistogram);
}

}  // namespace gui_plot_pixels
