// The mouse on a plot area: a drag pans, the wheel zooms about the mouse, a double-click fits the
// data, a click on a legend entry hides its series; and the mouse position queries of the plot.

#include <cmath>
#include <sstream>

#include "gui-plots/gui_plot_fixture.h"

namespace gui_plot_test {
namespace {

// The plot background as the plot area packs it.
constexpr tdc::u32 kPlotBackground = 0xff1f1a1au;

class GuiPlotMouse : public GuiPlotTest {
protected:
    void SetUp() override {
        GuiPlotTest::SetUp();
        lua.run(
            "d = td_imgui.implot_create_dataplot(16) td_imgui.implot_add_data(d, 0, 0) "
            "td_imgui.implot_add_data(d, 10, 10)");
    }

    // One frame of a red line plot of 300 x 200 with its legend in the upper-left corner, and no y tick
    // labels (whose width would move the plot's left edge as the limits change); the mouse in plot units.
    std::pair<double, double> at(int x, int y, bool left = false, float wheel = 0.0f) {
        const std::string out = mouse_frame(
            "td_imgui.implot_push_style_color(0, 1, 0, 0, 1) "
            "if td_imgui.implot_begin_plot('P', 'x', 'y', 300, 200, 0, 0, 2, 0, 0) == 1 then "
            "  td_imgui.implot_setup_legend(0, 0) td_imgui.implot_draw_plotline(d, 'line', 0, 0, 0) "
            "  td_imgui.implot_end_plot() end "
            "td_imgui.implot_pop_style_color(1) mx, my = td_imgui.implot_get_mouse_pos(1) "
            "hovered = td_imgui.implot_is_hovered()",
            "mx, my", x, y, left, wheel);
        std::istringstream in(out);
        double mx = 0, my = 0;
        in >> mx >> my;
        return {mx, my};
    }
};

TEST_F(GuiPlotMouse, ADragPansByTheDraggedDistanceAndADoubleClickFits) {
    const auto m1 = at(150, 100);
    const auto m2 = at(200, 130);
    EXPECT_GT(m2.first, m1.first);
    EXPECT_LT(m2.second, m1.second);  // y grows upward
    EXPECT_EQ(values("return hovered"), "1");
    at(150, 100);
    at(150, 100, true);
    // The point under the mouse follows it.
    const auto dragged = at(200, 130, true);
    EXPECT_NEAR(dragged.first, m1.first, 1e-3);
    EXPECT_NEAR(dragged.second, m1.second, 1e-3);
    const auto released = at(150, 100);
    EXPECT_NEAR(released.first, m1.first - (m2.first - m1.first), 1e-3);
    // The panned limits hold over the next frames.
    EXPECT_NEAR(at(150, 100).first, released.first, 1e-6);
    // Two clicks in a row fit the data again.
    at(150, 100, true);
    at(150, 100);
    at(150, 100, true);
    const auto fitted = at(150, 100);
    EXPECT_NEAR(fitted.first, m1.first, 1e-3);
    EXPECT_NEAR(fitted.second, m1.second, 1e-3);
}

TEST_F(GuiPlotMouse, TheWheelZoomsAboutTheMouse) {
    const auto m1 = at(150, 100);
    const auto m2 = at(200, 100);
    const auto zoomed = at(150, 100, false, 1.0f);
    EXPECT_NEAR(zoomed.first, m1.first, 1e-3);
    EXPECT_NEAR(zoomed.second, m1.second, 1e-3);
    const auto m4 = at(200, 100);
    EXPECT_NEAR(m4.first - m1.first, 0.8 * (m2.first - m1.first), 1e-3);
    // Away from the plot nothing zooms.
    at(390, 290, false, 3.0f);
    EXPECT_NEAR(at(200, 100).first, m4.first, 1e-6);
    EXPECT_EQ(values("return hovered"), "1");
    at(390, 290);
    EXPECT_EQ(values("return hovered"), "0");
}

// The wheel over a plot zooms it and leaves its window where it is; below the plot it scrolls the
// window.
TEST_F(GuiPlotMouse, TheWheelOverAPlotDoesNotScrollItsWindow) {
    const auto scrolled = [&](int x, int y, float wheel) {
        return mouse_frame(
            "if td_imgui.implot_begin_plot('P', 'x', 'y', 300, 200, 0, 0, 2, 0, 0) == 1 then "
            "  td_imgui.implot_draw_plotline(d, 'line', 0, 0, 0) td_imgui.implot_end_plot() end "
            "td_imgui.dummy(10, 600) sx, sy = td_imgui.get_scroll()",
            "sy", x, y, false, wheel);
    };
    // The window appears and the mouse comes to rest over the plot, then the wheel turns.
    for (int frame = 0; frame < 4; ++frame) scrolled(150, 100, frame < 2 ? 0.0f : -1.0f);
    EXPECT_EQ(scrolled(150, 100, 0.0f), "0.0");
    for (int frame = 0; frame < 4; ++frame) scrolled(150, 260, frame < 2 ? 0.0f : -1.0f);
    EXPECT_NE(scrolled(150, 260, 0.0f), "0.0");
}

TEST_F(GuiPlotMouse, AClickOnALegendEntryHidesItsSeries) {
    at(-100, -100);
    const tdc::OverlayBatch shown = drawn(id_);
    const auto [left, top] = least_of_colour(shown, kPlotBackground);
    ASSERT_LT(left, 1e8f);
    const size_t red = count_of_colour(shown, gui_draw_test::kRed);
    // The swatch's four vertices and the line's.
    ASSERT_GT(red, 4u);
    // The entry's swatch is 12 pixels in and 9 down from the plot's corner.
    const int x = static_cast<int>(left) + 16, y = static_cast<int>(top) + 13;
    at(x, y);
    EXPECT_EQ(count_of_colour(drawn(id_), gui_draw_test::kRed), red);
    at(x, y, true);
    EXPECT_EQ(count_of_colour(drawn(id_), gui_draw_test::kRed), 0u);
    at(x, y);
    at(-100, -100);
    EXPECT_EQ(count_of_colour(drawn(id_), gui_draw_test::kRed), 0u);
    at(x, y, true);
    at(-100, -100);
    EXPECT_EQ(count_of_colour(drawn(id_), gui_draw_test::kRed), red);
}

TEST_F(GuiPlotMouse, MouseQueriesCheckTheirAxes) {
    at(150, 100);
    const std::string q = mouse_frame(
        "local x0, y0 = td_imgui.implot_get_mouse_pos_v2(0, 1) local x1, y1 = "
        "td_imgui.implot_get_mouse_pos_v2(-1, -1) "
        "local x2, y2 = td_imgui.implot_get_mouse_pos_v2(1, 1) local x3, y3 = "
        "td_imgui.implot_get_mouse_pos(2) "
        "local px, py = td_imgui.plot_get_mouse_position()",
        "x0 == x1 and y0 == y1 and x0 == px and y0 == py, x2, y2, x3, y3", 150, 100, false);
    EXPECT_EQ(q, "true 0.0 0.0 0.0 0.0");
    EXPECT_TRUE(traced("x axis 1: 0 (or -1, the plot's)"));
    EXPECT_TRUE(traced("y axis 2: 1 (or -1, the plot's)"));
}

}  // namespace
}  // namespace gui_plot_test

namespace gui_plot_test {
namespace {

using GuiRetainedPlots = GuiPlotTest;

// A retained plot draws its shown items in their colours, keeps scrolled limits, and hides what
// its states and items say.
TEST_F(GuiRetainedPlots, ItemsDrawInTheirColoursAndAxesScroll) {
    lua.run(
        "p = td_imgui.plot_create('retained') a = td_imgui.plot_add_item(p, 'a', 0) "
        "b = td_imgui.plot_add_item(p, 'b', 2) td_imgui.plot_item_set_color(p, a, 1, 0, 0, 1) "
        "td_imgui.plot_item_set_color(p, b, 0, 1, 0, 1) for i = 0, 20 do "
        "td_imgui.plot_item_add_data(p, a, i, i % 3) td_imgui.plot_item_add_data(p, b, i, 1) end");
    const std::string draw =
        "td_imgui.plot_draw(p, 'overlay', 0, 300, 200) mx, my = td_imgui.plot_get_mouse_position()";
    mouse_frame(draw, "", 150, 100, false);
    tdc::OverlayBatch b = drawn(id_);
    EXPECT_GT(count_of_colour(b, gui_draw_test::kRed), 4u);
    EXPECT_GT(count_of_colour(b, gui_draw_test::kGreen), 4u);
    // Hidden items and a legend turned off draw nothing of theirs.
    lua.run("td_imgui.plot_item_show(p, a, 0) td_imgui.plot_set_state(p, 'legend', 0)");
    mouse_frame(draw, "", 150, 100, false);
    b = drawn(id_);
    EXPECT_EQ(count_of_colour(b, gui_draw_test::kRed), 0u);
    EXPECT_EQ(count_of_colour(b, gui_draw_test::kGreen), 4u * 21);
    // Scrolled to [90, 100] on x, and y limits set by name: the mouse reads inside them.
    lua.run(
        "td_imgui.plot_axis_scroll(p, 0, 100, 10) td_imgui.plot_set_axis_param_float(p, 1, 'min', -5) "
        "td_imgui.plot_set_axis_param_float(p, 1, 'max', 5)");
    const std::string m =
        mouse_frame(draw + " hovered = td_imgui.plot_is_hovered()",
                    "mx > 90 and mx < 100 and my > -5 and my < 5, hovered", 150, 100, false);
    EXPECT_EQ(m, "true 1");
    // The bars (from 0 to 1 at x 0 to 20) are scrolled out of sight.
    EXPECT_EQ(count_of_colour(drawn(id_), gui_draw_test::kGreen), 0u);
}

}  // namespace
}  // namespace gui_plot_test

namespace gui_plot_test {
namespace {

class GuiPlotLimits : public GuiPlotTest {
protected:
    // The mouse in plot units over a data plot of two points whose x limits are set by `setup`.
    double x_at(const std::string& setup, int x, bool left) {
        const std::string out = mouse_frame(
            setup + " if td_imgui.implot_begin_plot('L', 'x', 'y', 300, 200, 0, 0, 2, 0, 0) == 1 then " +
                limits_ +
                " td_imgui.implot_draw_plotline(d, 'line', 0, 0, 0) td_imgui.implot_end_plot() end "
                "mx = td_imgui.implot_get_mouse_pos(1)",
            "mx", x, 100, left);
        return std::stod(out);
    }
    std::string limits_;
};

// Limits set once hold until the user moves them; limits set always come back every frame; the
// next plot's limits apply to the next begin only.
TEST_F(GuiPlotLimits, OnceHoldsWhatTheUserMovedAlwaysDoesNot) {
    lua.run(
        "d = td_imgui.implot_create_dataplot(4) td_imgui.implot_add_data(d, 0, 0) "
        "td_imgui.implot_add_data(d, 1, 1)");
    for (int condition : {0, 1}) {
        SCOPED_TRACE(condition);
        limits_ = "td_imgui.implot_setup_axis_limits(0, 100, 200, " + std::to_string(condition) + ")";
        lua.run("td_imgui.terminate() td_imgui.init()");
        const double start = x_at("", 150, false);
        EXPECT_GT(start, 100.0);
        EXPECT_LT(start, 200.0);
        x_at("", 150, true);
        x_at("", 200, true);
        const double after = x_at("", 150, false);
        if (condition == 0)
            EXPECT_LT(after, start - 1.0) << "panned by the drag";
        else
            EXPECT_NEAR(after, start, 1e-3) << "set again";
    }
    limits_.clear();
    lua.run("td_imgui.terminate() td_imgui.init()");
    const double fitted = x_at("", 150, false);
    EXPECT_GT(fitted, 0.0);
    EXPECT_LT(fitted, 1.0);
    const double next = x_at("td_imgui.implot_set_next_plot_limits(-50, -40, 0, 1, 1)", 150, false);
    EXPECT_GT(next, -50.0);
    EXPECT_LT(next, -40.0);
}

// A plot2 draws its series in their colours from the offset on, and shows its tooltip when hovered.
TEST_F(GuiPlotTest, Plot2SeriesDrawInTheirColoursAndItsTooltipShows) {
    lua.run(
        "q = td_imgui.plot2_create(2, 10) td_imgui.plot2_set_color(q, 0, 1, 0, 0, 1) "
        "td_imgui.plot2_set_color(q, 1, 0, 1, 0, 1) for i = 0, 9 do "
        "td_imgui.plot2_set_value(q, 0, i, i, i) td_imgui.plot2_set_value(q, 1, i, i, 9 - i) end "
        "td_imgui.plot2_set_frame_size(q, 300, 200) td_imgui.plot2_set_scale(q, 0, 9, 0) "
        "td_imgui.plot2_set_grid_size_and_subticks(q, 4, 3, 2) td_imgui.plot2_set_overlay_text(q, 'ovl') "
        "td_imgui.plot2_set_tooltip_format(q, 'x %.0f y %.1f')");
    mouse_frame("td_imgui.plot2_draw(q, 'values')", "", -100, -100, false);
    const tdc::OverlayBatch plain = drawn(id_);
    EXPECT_GT(count_of_colour(plain, gui_draw_test::kRed), 4u);
    EXPECT_GT(count_of_colour(plain, gui_draw_test::kGreen), 4u);
    // Hovered, a tooltip window joins the frame's lists.
    mouse_frame("td_imgui.plot2_draw(q, 'values')", "", 150, 100, false);
    mouse_frame("td_imgui.plot2_draw(q, 'values')", "", 150, 100, false);
    EXPECT_GT(drawn(id_).lists.size(), plain.lists.size());
    // Two values from the 8th: the first series' line is two points of it.
    lua.run("td_imgui.plot2_set_count_and_offset(q, 2, 8)");
    mouse_frame("td_imgui.plot2_draw(q, 'values')", "", -100, -100, false);
    EXPECT_LT(count_of_colour(drawn(id_), gui_draw_test::kRed), count_of_colour(plain, gui_draw_test::kRed));
    EXPECT_GT(count_of_colour(drawn(id_), gui_draw_test::kRed), 0u);
}

}  // namespace
}  // namespace gui_plot_test
