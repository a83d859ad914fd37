// What the plots keep: data-plot rings, rolling and scrolling items, resized items, plot2 values,
// the ticks of an axis, and plot-line offsets taken modulo the count.

#include <cmath>
#include <sstream>

#include "gui-plots/gui_plot_fixture.h"
#include "tdc/imgui_plot_objects.h"
#include "tdc/imgui_plots.h"

namespace gui_plot_test {
namespace {

using GuiPlotModels = GuiPlotTest;

// Each row feeds a new data plot more or fewer points than it holds and reads back its size and
// offset as text. The offset is where the oldest point lies once the ring has wrapped, and it
// stays 0 until then.
TEST_F(GuiPlotModels, ARingKeepsItsNewestPointsAndMovesItsOffset) {
    struct Row {
        int capacity;
        int fed;
        const char* size_offset;
    };
    // Capacity 4 fed 6 points: the 5th and 6th overwrite slots 0 and 1, so the oldest is in slot
    // 2. Exactly 4 fill the ring and bring the offset back to 0. Capacity 0 yields a ring of 2048
    // points, so the 2049th replaces the first and the offset becomes 1.
    const Row rows[] = {{4, 6, "4 2"}, {4, 4, "4 0"}, {4, 3, "3 0"}, {1, 5, "1 0"}, {0, 2049, "2048 1"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.capacity);
        EXPECT_EQ(frame("local d = td_imgui.implot_create_dataplot(" + std::to_string(r.capacity) +
                            ") for i = 1, " + std::to_string(r.fed) +
                            " do td_imgui.implot_add_data(d, i, i) end "
                            "s, o = td_imgui.implot_get_data_size_and_offset(d)",
                        "s, o"),
                  r.size_offset);
    }
    // set_data reaches the points held, counted from the oldest, and no further.
    const int d = tdc::imgui::implot_create_dataplot(4);
    ASSERT_NE(d, 0);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(tdc::imgui::implot_add_data(d, i, i));
    for (tdc::u64 i = 0; i < 5; ++i) EXPECT_EQ(tdc::imgui::implot_set_data(d, i, 0, 0), i < 4) << i;
    // Rewriting points in place leaves the offset where the six adds put it.
    EXPECT_EQ(tdc::imgui::implot_get_data_offset(d), 2);
}

TEST_F(GuiPlotModels, ItemsRollScrollAndResize) {
    // The closure n() appends the item's current size after a step, so one string records the
    // whole sequence and a failure shows which step went wrong.
    const std::string sizes = frame(
        "local p = td_imgui.plot_create('p') local i = td_imgui.plot_add_item(p, 'i', 0) local out = {} "
        "local function n() out[#out + 1] = td_imgui.plot_item_get_data_size(p, i) end "
        // A rolling series: x wraps at the span and the series starts again.
        "td_imgui.plot_item_roll_point(p, i, 0.5, 1, 2) td_imgui.plot_item_roll_point(p, i, 1.5, 1, 2) n() "
        "td_imgui.plot_item_roll_point(p, i, 2.5, 1, 2) n() td_imgui.plot_item_roll_point(p, i, 3.9, 1, 2) "
        "n() "
        // A scrolling series keeps its newest 3.
        "td_imgui.plot_item_clear_data(p, i) n() "
        "for k = 1, 5 do td_imgui.plot_item_buffer_point(p, i, k, k, 3) end n() "
        // Resizes grow with zeros and shrink; 0 points empties.
        "td_imgui.plot_item_resize_data(p, i, 10) n() td_imgui.plot_item_resize_data(p, i, 2) n() "
        "td_imgui.plot_item_resize_data(p, i, 0) n() td_imgui.plot_item_add_data(p, i, 1, 2) n() "
        "td_imgui.plot_item_set_data(p, i, 1, 5, 5) n() ",
        "table.concat(out, ' ')");
    // In order: x 0.5 and 1.5 fit the span of 2 (size 2); 2.5 wraps and starts again (1); 3.9
    // wraps to 1.9 and is appended (2); clear (0); five points buffered with a limit of 3 (3); the
    // resizes (10, 2, 0); one add (1); and a write to point 1, which is refused and leaves the
    // size at 1.
    EXPECT_EQ(sizes, "2 1 2 0 3 10 2 0 1 1");
    EXPECT_TRUE(traced("point 1 is past the item's 1 points"));

    // What stays is what the model says: the newest points of a buffer, the wrapped x of a roll.
    int p = tdc::imgui::imgui_plot_create("p");
    ASSERT_NE(p, 0);
    // The first item gets index 0, which the calls below pass directly.
    ASSERT_EQ(tdc::imgui::imgui_plot_add_item(p, "i", 1), 0u);
    for (int k = 1; k <= 5; ++k) ASSERT_TRUE(tdc::imgui::imgui_plot_item_buffer_point(p, 0, k, k * 10.0f, 3));
    tdc::u64 n = 0;
    EXPECT_TRUE(tdc::imgui::imgui_plot_item_get_size(p, 0, &n));
    EXPECT_EQ(n, 3u);
    // Overwriting the points one by one succeeds for 0 to 2 only.
    for (tdc::u64 k = 0; k < 4; ++k)
        EXPECT_EQ(tdc::imgui::imgui_plot_item_set_data(p, 0, k, 0, 0), k < 3) << k;
}

TEST_F(GuiPlotModels, Plot2ValuesAreAddressedBySeriesAndIndex) {
    const int q = tdc::imgui::imgui_plot2_create(2, 3);
    ASSERT_NE(q, 0);
    struct Row {
        int series, index;
        bool set;
    };
    // With 2 series of 3 values, series 0 to 1 and index 0 to 2 are accepted; one past either end
    // and -1 are refused.
    const Row rows[] = {{0, 0, true},   {1, 2, true},  {2, 0, false},
                        {-1, 0, false}, {0, 3, false}, {1, -1, false}};
    for (const Row& r : rows)
        EXPECT_EQ(tdc::imgui::imgui_plot2_set_value(q, r.series, r.index, 1, 1), r.set)
            << r.series << " " << r.index;
    EXPECT_TRUE(tdc::imgui::imgui_plot2_set_color(q, 1, 1, 0, 0, 1));
    EXPECT_FALSE(tdc::imgui::imgui_plot2_set_color(q, 2, 1, 0, 0, 1));
    // Two values from offset 1 reach indices 1 and 2, the last of the three; offset 3 already lies
    // past them.
    EXPECT_TRUE(tdc::imgui::imgui_plot2_set_count_and_offset(q, 2, 1));
    EXPECT_FALSE(tdc::imgui::imgui_plot2_set_count_and_offset(q, 2, 3));
    // The empty range 1 to 1 is refused when the last argument is 0 and accepted when it is 1.
    EXPECT_FALSE(tdc::imgui::imgui_plot2_set_scale(q, 1, 1, 0));
    EXPECT_TRUE(tdc::imgui::imgui_plot2_set_scale(q, 1, 1, 1));
    EXPECT_FALSE(tdc::imgui::imgui_plot2_set_state(q, "nope", true));
    EXPECT_TRUE(tdc::imgui::imgui_plot2_set_state(q, "legend", true));
}

TEST_F(GuiPlotModels, TicksAreOneTwoFiveStepsInsideTheRange) {
    struct Row {
        double lo, hi;
        int wished;
        bool log;
        std::vector<double> ticks;
    };
    // The wished count is a goal, not a limit: 0 to 1 with 5 wished gives six ticks 0.2 apart, and
    // -3 to 1000 gives three, 500 apart. Ticks are multiples of the step, so -3 itself gets none.
    // A log axis skips decades when fewer are wished, and 0.5 to 3, which holds just one power of
    // ten, gets even steps. Empty, reversed and NaN ranges give no ticks.
    const Row rows[] = {
        {0, 1, 5, false, {0, 0.2, 0.4, 0.6, 0.8, 1.0}},
        {-3, 1000, 5, false, {0, 500, 1000}},
        {-3, 1000, 10, false, {0, 200, 400, 600, 800, 1000}},
        {1e-6, 1e-5, 5, false, {2e-6, 4e-6, 6e-6, 8e-6, 1e-5}},
        {1, 1e6, 7, true, {1, 10, 100, 1e3, 1e4, 1e5, 1e6}},
        {1, 1e6, 5, true, {1, 100, 1e4, 1e6}},
        {0.5, 3, 5, true, {0.5, 1, 1.5, 2, 2.5, 3}},
        {-1, 1, 1, false, {-1, 0, 1}},
        {1, 1, 5, false, {}},
        {NAN, 1, 5, false, {}},
        {2, 1, 5, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lo) + " " + std::to_string(r.hi));
        const std::vector<double> got = tdc::imgui::plot_ticks(r.lo, r.hi, r.wished, r.log);
        // Stops here on a mismatch, as the loop indexes both vectors by the size of the first.
        ASSERT_EQ(got.size(), r.ticks.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // The tolerance is relative so that ticks near 1e-6 are still told apart; the added
            // 1e-15 covers a tick at 0, where the relative part vanishes.
            EXPECT_NEAR(got[i], r.ticks[i], std::fabs(r.ticks[i]) * 1e-9 + 1e-15) << i;
            EXPECT_GE(got[i], r.lo - std::fabs(r.lo) * 1e-9);
            EXPECT_LE(got[i], r.hi + std::fabs(r.hi) * 1e-9);
        }
    }
}

TEST_F(GuiPlotModels, PlotLineOffsetsAreTakenModuloTheCount) {
    lua.run(
        "h = td_imgui.plotline_create('values', 5) for i = 0, 4 do td_imgui.plotline_set_value1f(h, i, i + "
        "1) end");
    // Draws one frame and returns its batch, so that two ways of giving the offset can be compared
    // by what they draw.
    const auto drawn_with = [&](const std::string& offset, const std::string& shown) {
        frame("td_imgui.plotline_draw_v2(h, 1, 'o', " + offset + ", " + shown + ", 0, 5, 200, 100)");
        return drawn(id_);
    };
    drawn_with("0", "0");  // the window's first frame lays it out
    struct Row {
        const char* offset;
        const char* shown;
        const char* same_as;
        const char* same_shown;
    };
    // The modulus is the number of values shown, with 0 shown counting as all five: 4 with 3 shown
    // equals 1, and -1 equals 4. Showing 9 is capped at 5, so 7 equals 2. Both ends of the int
    // range leave 2 modulo 5, so a negative offset must wrap upward without overflowing.
    const Row rows[] = {{"5", "0", "0", "0"},           {"-1", "0", "4", "0"}, {"2147483647", "0", "2", "0"},
                        {"-2147483648", "0", "2", "0"}, {"4", "3", "1", "3"},  {"7", "9", "2", "5"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        const tdc::OverlayBatch a = drawn_with(r.offset, r.shown), b = drawn_with(r.same_as, r.same_shown);
        std::string why;
        EXPECT_TRUE(gui_layout_test::same_batch(a, b, &why)) << why;
    }
    // Offsets rotate: 1 draws otherwise than 0.
    std::string why;
    EXPECT_FALSE(gui_layout_test::same_batch(drawn_with("1", "0"), drawn_with("0", "0"), &why));
    // The first form draws every value; a plot line of an empty name draws as well.
    frame("td_imgui.plotline_draw(h, 0, 'o', 3, 0, 0, 200, 100)");
    EXPECT_FALSE(drawn(id_).lists.empty());
    // A null or empty overlay text and a size of 0 x 0 are accepted too.
    frame(
        "local e = td_imgui.plotline_create('', 3) td_imgui.plotline_draw(e, 0, nil, 0, 0, 0, 0, 0) "
        "td_imgui.plotline_draw_v2(e, 1, '', 0, 0, 0, 0, 0, 0)");
    EXPECT_FALSE(traced("tdc::imgui"));
}

}  // namespace
}  // namespace gui_plot_test

namespace gui_plot_test {
namespace {

// The engine's cleanup frees every plot; their handles name nothing afterwards and are not handed
// out again.
TEST_F(GuiPlotTest, TheEnginesCleanupFreesEveryPlotAndItsHandlesStayUnknown) {
    // One plot of each kind is made, and three of them get data, so that a handle still alive
    // after the restart would show a value or a size other than zero.
    const std::string made = frame(
        "h = td_imgui.plotline_create('l', 4) d = td_imgui.implot_create_dataplot(4) p = "
        "td_imgui.plot_create('p') "
        "q = td_imgui.plot2_create(1, 4) td_imgui.plot_add_item(p, 'i', 0) td_imgui.implot_add_data(d, 1, 1) "
        "td_imgui.plotline_set_value1f(h, 0, 7)",
        "h, d, p, q");
    std::istringstream in(made);
    long long h = 0, d = 0, p = 0, q = 0;
    in >> h >> d >> p >> q;
    // A handle that is 0 or cannot be parsed makes the product 0.
    ASSERT_GT(h * d * p * q, 0);
    lua.reset();
    restart();
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    // The old handles are written into the next script as numbers, so the check does not rely on
    // Lua globals outliving the reset.
    const std::string ids =
        std::to_string(h) + ", " + std::to_string(d) + ", " + std::to_string(p) + ", " + std::to_string(q);
    // The old plot line held 7, yet reads 0.0, and both sizes read 0. Each new handle must be
    // greater than the old one of its kind, which shows that numbering goes on across the restart.
    EXPECT_EQ(frame("local h, d, p, q = " + ids +
                        " local v = td_imgui.plotline_get_value1f(h, 0) "
                        "local s = td_imgui.implot_get_data_size_and_offset(d) "
                        "local n = td_imgui.plot_item_get_data_size(p, 0) "
                        "local h2, d2, p2, q2 = td_imgui.plotline_create('l', 4), "
                        "td_imgui.implot_create_dataplot(4), "
                        "td_imgui.plot_create('p'), td_imgui.plot2_create(1, 4)",
                    "v, s, n, h2 > h, d2 > d, p2 > p, q2 > q"),
              "0.0 0 0 true true true true");
    // The script above reads nothing through the old plot2 handle, so its kill being refused is
    // what shows it is unknown.
    EXPECT_FALSE(tdc::imgui::imgui_plot2_kill(static_cast<int>(q)));
}

}  // namespace
}  // namespace gui_plot_test
