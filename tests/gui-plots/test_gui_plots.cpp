// The plot entries and exports as the GUI sees their arguments (the journal), the answers scripts
// get, and misuse: killed and forged handles, formats, counts, null outputs and plot scopes.

#include <cmath>

#include "gui-plots/gui_plot_fixture.h"
#include "tdc/imgui_plots.h"
#include "tdn/imgui.h"

namespace gui_plot_test {
namespace {

using GuiPlots = GuiPlotTest;

// Runs Lua snippets through the fixture's frame helper and calls the tdn_imgui exports directly,
// then compares what comes out: the journal line of a GUI call, the values a script returns, or
// the failure traces. Handles made in one script reach a later one through Lua globals, while
// locals end with their script. The count and format tests reset the traces between steps, because
// a text left by an earlier step would satisfy a later check. This constant ends in a space so
// that Lua statements can follow it, and as a char pointer it needs a std::string operand to be
// joined.
constexpr const char* kPlotBegin = "td_imgui.implot_begin_plot('T', 'x', 'y', 300, 200, 0, 0, 0, 0, 0) ";

TEST_F(GuiPlots, ArgumentsReachTheGuiAsTheScriptGaveThem) {
    // The prefixes end in a space so that a call whose name merely starts the same way does not
    // match.
    struct Row {
        const char* what;
        std::string code;    // run inside a frame
        const char* prefix;  // of the journal line
        const char* line;
    };
    // Two conversions are easy to miss. A script's 0.1 becomes the nearest float and prints as
    // 0.10000000149011612 once widened to double. A script's -1 in a u64 place keeps its bits and
    // reads as 2^64 - 1, 18446744073709551615, while 2.5 in such a place arrives as 0 and not as
    // 2. The empty title of the second row stays an empty string, which is why its expected line
    // has two spaces in a row.
    const Row rows[] = {
        {"empty axis labels are none, the title unchanged",
         "td_imgui.implot_begin_plot('T', '', '', 300, 200, 0, 0, 0, 0, 0) td_imgui.implot_end_plot()",
         "imgui.implot_begin_plot ", "imgui.implot_begin_plot T (null) (null) 300 200 0 0 0 0 0"},
        {"a number as label is its text",
         "td_imgui.implot_begin_plot('', 2.5, 7, 300, 200, 1, 2, 3, 4, 5) td_imgui.implot_end_plot()",
         "imgui.implot_begin_plot ", "imgui.implot_begin_plot  2.5 7 300 200 1 2 3 4 5"},
        {"limits are narrowed to float and widened back",
         kPlotBegin +
             std::string("td_imgui.implot_setup_axis_limits(0, 0.1, 1, 0) td_imgui.implot_end_plot()"),
         "imgui.implot_setup_axis_limits ", "imgui.implot_setup_axis_limits 0 0.10000000149011612 1 0"},
        {"u64 handles take the integer's 64 bits", "td_imgui.plotline_set_value1f(-1, 2.5, 3)",
         "imgui.plotline_set_value1f ", "imgui.plotline_set_value1f 18446744073709551615 0 3"},
        {"the item's u64 of the script names", "td_imgui.plot_item_resize_data(7, 3, -1)",
         "imgui.imgui_plot_item_resize ", "imgui.imgui_plot_item_resize 7 3 18446744073709551615"},
        {"plot2_set_color takes six arguments", "td_imgui.plot2_set_color(9, 2, 0.5, 0.25, 1, 1)",
         "imgui.imgui_plot2_set_color ", "imgui.imgui_plot2_set_color 9 2 0.5 0.25 1 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        frame(r.code);
        // The last match is taken because several rows make the same call, and rows that start
        // with kPlotBegin also write a begin line of their own.
        EXPECT_EQ(last_line(r.prefix), r.line);
    }
    // The exported forms: only the axis labels become none; doubles pass unchanged.
    tdn_imgui_implot_begin_plot(nullptr, "", "y", 300, 200, 0, 0, 0, 0, 0);
    // A null title stays null here, and the empty x label becomes null as it does for a script,
    // while the y label passes through.
    EXPECT_EQ(last_line("imgui.implot_begin_plot "),
              "imgui.implot_begin_plot (null) (null) y 300 200 0 0 0 0 0");
    tdn_imgui_implot_setup_axis_limits(0, 0.1, 1.0, 1);
    // The export takes doubles, so 0.1 prints with the digits of the nearest double, where the
    // script's path above shows those of the nearest float.
    EXPECT_EQ(last_line("imgui.implot_setup_axis_limits "),
              "imgui.implot_setup_axis_limits 0 0.10000000000000001 1 1");
}

// The expected strings also fix the Lua number type: counts, indices and hover answers print as
// integers, mouse positions and line values as floats with a decimal point. For the ring, six
// points go into a capacity of 4, so the size stays at 4 and the offset, where the oldest point
// now stands, is 6 mod 4 = 2. For the plot line of 8 values, index 8 is the first one past the
// end.
TEST_F(GuiPlots, ScriptsGetTheResultsTheirTablesShow) {
    // The ring's size then its offset; an item's index and its size without points; the mouse of a
    // context that drew no plot yet.
    EXPECT_EQ(
        frame(
            "local d = td_imgui.implot_create_dataplot(4) for i = 1, 6 do td_imgui.implot_add_data(d, i, i) "
            "end "
            "local it = td_imgui.plot_create('p') local a = td_imgui.plot_add_item(it, 'a', 0) "
            "local b = td_imgui.plot_add_item(it, 'b', 1) local n = td_imgui.plot_item_get_data_size(it, b) "
            "local mx, my = td_imgui.plot_get_mouse_position() local px, py = "
            "td_imgui.implot_get_mouse_pos(1) "
            "local s, o = td_imgui.implot_get_data_size_and_offset(d)",
            "s, o, a, b, n, mx, my, px, py, td_imgui.implot_is_hovered(), td_imgui.plot_is_hovered()"),
        "4 2 0 1 0 0.0 0.0 0.0 0.0 0 0");
    // A plot line reads back what was set; past its values, and for a handle that names nothing, 0.
    EXPECT_EQ(
        frame(
            "local h = td_imgui.plotline_create('sine', 8) td_imgui.plotline_set_value1f(h, 3, 0.5) "
            "local v = td_imgui.plotline_get_value1f(h, 3) local past = td_imgui.plotline_get_value1f(h, 8) "
            "local none = td_imgui.plotline_get_value1f(0, 0)",
            "h > 0, v, past, none"),
        "true 0.5 0.0 0.0");
    // Every export of a create writes the id and answers true; a null output makes nothing.
    int id = -1;
    // The id starts at -1, so the check below can tell a written handle from an untouched output.
    // A capacity of 0 is accepted.
    EXPECT_TRUE(tdn_imgui_implot_create_dataplot(&id, 0));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(tdn_imgui_implot_create_dataplot(nullptr, 0));
    int plot = -1, plot2 = -1;
    EXPECT_TRUE(tdn_imgui_plot_create(nullptr, &plot));
    EXPECT_TRUE(tdn_imgui_plot2_create(1, 8, &plot2));
    EXPECT_GT(plot, 0);
    EXPECT_GT(plot2, 0);
    // The answer is true even though 0 series are refused; the refusal shows in the id, which is
    // overwritten with 0. Callers have to test the id and not the result.
    EXPECT_TRUE(tdn_imgui_plot2_create(0, 8, &plot2));
    EXPECT_EQ(plot2, 0);
}

TEST_F(GuiPlots, TheDemoWindowAnswersClosedOnceItsCloseButtonIsClicked) {
    // The state is a Lua global, so the value the demo call returns in one frame is what the next
    // frame passes in.
    lua.run("open = 1");
    const std::string body = "open = td_imgui.implot_show_demo_window(open)";
    // A pointer far outside the display touches nothing, which gives the answer of an untouched
    // open window.
    EXPECT_EQ(mouse_frame(body, "open", -100, -100, false), "1");
    // The demo window stands at 40, 40 and is 520 wide: its close button is at the title bar's right.
    const float font =
        std::stof(values("td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) "
                         "local f = td_imgui.get_font_size() td_imgui.frame_end() return f"));
    // Aims at the middle of the close button: the window's right edge at 560 less a margin of 4
    // and half a font height, and its top at 40 plus 3 and half a font height. With a font of 13
    // that is 549.5 and 49.5, cut to 549 and 49. The font size is read from the GUI so that the
    // point follows a change of font.
    const int x = static_cast<int>(40 + 520 - 4 - font * 0.5f), y = static_cast<int>(40 + 3 + font * 0.5f);
    // The pointer first rests on the button, then presses, then releases. The window still answers
    // 1 during the press and turns to 0 in the frame of the release.
    EXPECT_EQ(mouse_frame(body, "open", x, y, false), "1");
    EXPECT_EQ(mouse_frame(body, "open", x, y, true), "1");
    EXPECT_EQ(mouse_frame(body, "open", x, y, false), "0");
    // With 0 passed in, the window stays closed although the pointer is still where the button
    // was.
    EXPECT_EQ(mouse_frame(body, "open", x, y, false), "0");
}

TEST_F(GuiPlots, KilledAndForgedHandlesFindNothing) {
    // The handles are globals on purpose: the loop below uses their names in later scripts, after
    // the kills in this one.
    const std::string made = frame(
        "h = td_imgui.plotline_create('l', 4) d = td_imgui.implot_create_dataplot(8) p = "
        "td_imgui.plot_create('p') "
        "q = td_imgui.plot2_create(1, 4) td_imgui.plot_add_item(p, 'i', 0) "
        "td_imgui.implot_kill_dataplot(d) td_imgui.plot_kill(p) td_imgui.plot2_kill(q)",
        "h > 0 and d > 0 and p > 0 and q > 0");
    // Had a create failed, its handle would be 0 and the rounds on killed handles would merely
    // repeat the one for handle 0.
    ASSERT_EQ(made, "true");
    // Data plots, plots and plot2s after their kill, and handles 0, -1 and 2^63 of every kind.
    for (const char* handle : {"d", "0", "-1", "math.mininteger"}) {
        SCOPED_TRACE(handle);
        const std::string h = handle;
        // In the round for killed handles the plot and plot2 calls need their own variables, p and
        // q; the forged numbers serve for every kind.
        const std::string p = h == "d" ? "p" : h, q = h == "d" ? "q" : h;
        EXPECT_EQ(
            frame(kPlotBegin +
                      ("td_imgui.implot_draw_plotline(" + h +
                       ", 'l', 0, 0, 0) td_imgui.implot_end_plot() "
                       "td_imgui.implot_add_data(" +
                       h + ", 1, 1) td_imgui.implot_set_data(" + h + ", 0, 1, 1) td_imgui.plot_draw(" + p +
                       ", 'o', 0, 100, 100) "
                       "td_imgui.plot_item_add_data(" +
                       p + ", 0, 1, 1) td_imgui.plot2_draw(" + q + ", 'x') td_imgui.plot2_set_value(" + q +
                       ", 0, 0, 1, 1) "
                       "local s, o = td_imgui.implot_get_data_size_and_offset(" +
                       h +
                       ") "
                       "local n = td_imgui.plot_item_get_data_size(" +
                       p +
                       ", 0) "
                       "local v = td_imgui.plotline_get_value1f(" +
                       (h == "d" ? "0" : h) + ", 0)"),
                  "s, o, n, v"),
            "0 0 0 0.0");
    }
    // The exports answer false, a u64 index past the items included.
    EXPECT_FALSE(tdn_imgui_implot_add_data(1 << 30, 1, 1));
    EXPECT_FALSE(tdn_imgui_plot_set_title(-1, "t"));
    EXPECT_FALSE(tdn_imgui_plot2_set_scale(0, 0, 1, 0));
    int p = 0;
    ASSERT_TRUE(tdn_imgui_plot_create("p", &p));
    EXPECT_EQ(tdn_imgui_plot_add_item(p, "i", 0), 0u);
    // Index 1 equals the item count and is thus the first one past the end.
    EXPECT_FALSE(tdn_imgui_plot_item_show(p, 1, true));
    // All 64 bits set: an index narrowed to a signed 32-bit integer would turn into -1 and slip
    // under a check against the upper bound alone.
    EXPECT_FALSE(tdn_imgui_plot_item_show(p, ~0ull, true));
    // The valid index succeeds on the same plot, so the two refusals above are due to the index
    // and not to the plot.
    EXPECT_TRUE(tdn_imgui_plot_item_show(p, 0, true));
    EXPECT_TRUE(traced("plot -1 is none"));
    EXPECT_TRUE(traced("is past the plot's 1 items"));
}

TEST_F(GuiPlots, NullOutputsWriteNothing) {
    int p = 0;
    ASSERT_TRUE(tdn_imgui_plot_create("p", &p));
    ASSERT_EQ(tdn_imgui_plot_add_item(p, "i", 0), 0u);
    // The item exists and has a size, so the null output alone makes this answer false.
    EXPECT_FALSE(tdn_imgui_plot_item_get_size(p, 0, nullptr));
    // Starting at 7 shows that the 0 of an item without points is really written.
    unsigned long long size = 7;
    EXPECT_TRUE(tdn_imgui_plot_item_get_size(p, 0, &size));
    EXPECT_EQ(size, 0u);
    // These calls return nothing to compare; the test is that they come back with null outputs,
    // whether or not handle 1 names an object.
    tdn_imgui_plotline_get_value1f(1, 0, nullptr);
    tdn_imgui_implot_get_data_size_and_offset(1, nullptr, nullptr);
    tdn_imgui_plot_get_mouse_position(nullptr, nullptr);
    float x = 5, y = 5;
    // Outside a frame the mouse is not read: the outputs keep what they held.
    tdn_imgui_plot_get_mouse_position(&x, &y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 5.0f);
}

// The bounds are 1 to 1048576 values for a plot line, at most 1048576 points for an item or a data
// plot, and 1 to 64 series for a plot2, so 1048577 and 65 are the first values refused. Refused
// creates answer 0, a nil name included, and refused resizes leave the item at the 0 points it
// had, hence ten zeros.
TEST_F(GuiPlots, CountsPastTheirBoundsMakeNothing) {
    // -1 as a u64 count reads as the largest integer.
    EXPECT_EQ(
        frame(
            "local p = td_imgui.plot_create('p') local i = td_imgui.plot_add_item(p, 'i', 0) "
            "td_imgui.plot_item_resize_data(p, i, -1) local n = td_imgui.plot_item_get_data_size(p, i) "
            "td_imgui.plot_item_resize_data(p, i, 1048577) local m = td_imgui.plot_item_get_data_size(p, i) "
            "td_imgui.plot_item_buffer_point(p, i, 1, 1, -1)",
            "td_imgui.plotline_create('l', -1), td_imgui.plotline_create('l', 0), "
            "td_imgui.plotline_create('l', 1048577), td_imgui.plotline_create(nil, 4), "
            "td_imgui.implot_create_dataplot(1048577), td_imgui.plot2_create(65, 1), "
            "td_imgui.plot2_create(1, -1), td_imgui.plot2_create(1, 1048577), n, m"),
        "0 0 0 0 0 0 0 0 0 0");
    EXPECT_TRUE(traced("18446744073709551615 values: 1 to 1048576"));
    EXPECT_TRUE(traced("18446744073709551615 points: at most 1048576"));
    EXPECT_TRUE(traced("65 series: 1 to 64"));
    // The items of one plot hold at most four times an item's points together.
    tdn::failure_traces_reset();
    // Four items of 1048576 points use up the shared limit of 4194304, so the fifth resize is
    // refused and its item stays at 0 while the earlier four keep their points.
    EXPECT_EQ(
        frame(
            "local p = td_imgui.plot_create('p') for k = 1, 5 do local i = td_imgui.plot_add_item(p, 'i', 0) "
            "td_imgui.plot_item_resize_data(p, i, 1048576) end local n = {} for k = 0, 4 do "
            "n[#n + 1] = td_imgui.plot_item_get_data_size(p, k) end",
            "table.concat(n, ' ')"),
        "1048576 1048576 1048576 1048576 0");
    EXPECT_TRUE(traced("a plot's items hold at most 4194304 points together"));
    // One plot of one frame holds at most 1,024 series.
    tdn::failure_traces_reset();
    frame(
        "local d = td_imgui.implot_create_dataplot(2) td_imgui.implot_add_data(d, 1, 1) " +
        std::string(kPlotBegin) +
        "for i = 1, 1025 do td_imgui.implot_draw_plotline(d, '##l', 0, 0, 0) end td_imgui.implot_end_plot()");
    // Of the 1025 draws the first 1024 fit and the last is refused, which gives exactly one trace.
    // The series share one label, so the limit counts draws and not distinct names.
    EXPECT_EQ(traced_count("a plot holds at most 1024 series a frame"), 1u);
    // Pops of more than the depth pop what there is.
    tdn::failure_traces_reset();
    // One style colour, one style variable and one colour map are pushed, and each is popped with
    // a count that does not match.
    frame(kPlotBegin +
          std::string("td_imgui.implot_push_style_color(0, 1, 0, 0, 1) td_imgui.implot_pop_style_color(-1) "
                      "td_imgui.implot_push_style_var_1f(0, 2) td_imgui.implot_pop_style_var(1000000) "
                      "td_imgui.implot_push_colormap(2) td_imgui.implot_pop_colormap(5) "
                      "td_imgui.implot_end_plot()"));
    EXPECT_TRUE(traced("-1 style colour(s) popped of 1 pushed"));
    EXPECT_TRUE(traced("1000000 style variable(s) popped of 1 pushed"));
    EXPECT_TRUE(traced("5 colour map(s) popped of 1 pushed"));
    // Nothing remains at the end of the frame, so a count of -1 also emptied its stack instead of
    // being ignored.
    EXPECT_FALSE(traced("left at frame end"));
}

TEST_F(GuiPlots, FormatsAreCheckedBeforeTheyReachPrintf) {
    struct Row {
        std::string format;
        bool accepted;
    };
    // An accepted format holds exactly one floating conversion. The doubled percent sign is
    // literal text, so the fifth row has one conversion and passes, as does text after the
    // conversion. The row of 200 letters also has one but is refused for its length.
    const Row rows[] = {{"%s", false},    {"%n", false},     {"%d", false},
                        {"%f %f", false}, {"%5.2f%%", true}, {std::string(200, 'a') + "%f", false},
                        {"%.3e s", true}, {"", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        for (const char* entry : {"axis", "pie"}) {
            tdn::failure_traces_reset();
            const size_t before = traced_count("is no format of 1 floating conversion(s)");
            const std::string call =
                std::string(entry) == "axis"
                    ? "td_imgui.implot_setup_axis_format(0, '" + r.format + "')"
                    : "td_imgui.implot_draw_plotpiechart(d, 0.5, 0.5, 0.4, 1, '" + r.format + "', 90)";
            // The global d is made in the first pass and reused afterwards, so the loop does not
            // create a data plot for each format.
            frame(
                "d = d or td_imgui.implot_create_dataplot(4) td_imgui.implot_add_pie_chart_data(d, 'a', 1) " +
                std::string(kPlotBegin) + call + " td_imgui.implot_end_plot()");
            // An empty pie format shows no labels; for an axis it is no format.
            const bool expect_trace = !r.accepted && !(r.format.empty() && std::string(entry) == "pie");
            EXPECT_EQ(traced_count("is no format of 1 floating conversion(s)") > before, expect_trace)
                << entry;
        }
        tdn::failure_traces_reset();
        const size_t before = traced_count("is no format of 2 floating conversion(s)");
        // The tooltip takes two conversions, so adding one to the row's format lets the same
        // accepted column serve: one plus one is right, two plus one is too many, and the empty
        // format leaves just one, which is refused.
        frame("local q = td_imgui.plot2_create(1, 4) td_imgui.plot2_set_tooltip_format(q, '" + r.format +
              " %g')");
        EXPECT_EQ(traced_count("is no format of 2 floating conversion(s)") > before, !r.accepted);
    }
}

// Each misuse is refused with one trace, and the next frame draws as a clean one.
TEST_F(GuiPlots, ScopeMisuseIsRefusedAndTheNextFrameIsClean) {
    // A row with an empty trace is legal use: its not_traced text must stay away from the traces.
    struct Row {
        const char* what;
        std::string inside;
        const char* trace;
        const char* not_traced;
    };
    // Plots that fit the misuse frame's window, which would otherwise scroll in the next frame.
    constexpr const char* kSmallPlot = "td_imgui.implot_begin_plot('T', 'x', 'y', 150, 50, 0, 0, 0, 0, 0) ";
    // Declared local in the script, so a row that starts with it gets a data plot of its own.
    const std::string d = "local d = td_imgui.implot_create_dataplot(4) td_imgui.implot_add_data(d, 1, 1) ";
    // In the clipped row the child is 20 high and a dummy of 100 pushes the plot below its visible
    // part; the script still calls the end, which must be accepted quietly. In the log scale row
    // neither -1 nor NaN has a logarithm, yet the draws have to go through without a trace. Rows
    // with several mistakes, such as axes 2 and -1, name the trace of the first.
    const Row rows[] = {
        {"a begin inside an open plot", kSmallPlot + std::string(kSmallPlot) + "td_imgui.implot_end_plot()",
         "a plot is open already", nullptr},
        {"an end without a begin", "td_imgui.implot_end_plot()", "no plot is open", nullptr},
        {"an end after a clipped begin",
         "td_imgui.begin_child('c', 100, 20, 0, 0) td_imgui.dummy(10, 100) " + std::string(kSmallPlot) +
             "td_imgui.implot_end_plot() td_imgui.end_child()",
         "", "no plot is open"},
        {"set-up after the first draw",
         d + kSmallPlot +
             "td_imgui.implot_draw_plotline(d, 'l', 0, 0, 0) td_imgui.implot_setup_axis('a', 0, 0) "
             "td_imgui.implot_end_plot()",
         "set-up comes before the plot's first draw", nullptr},
        {"set-up after setup_finish",
         kSmallPlot + std::string("td_imgui.implot_setup_finish() td_imgui.implot_setup_axis_scale(1, 1) "
                                  "td_imgui.implot_end_plot()"),
         "set-up comes before the plot's first draw", nullptr},
        {"a draw outside a plot", d + "td_imgui.implot_draw_plotscatter(d, 'l', 0, 0, 0)", "no plot is open",
         nullptr},
        {"axes 2 and -1",
         kSmallPlot +
             std::string("td_imgui.implot_setup_axis('a', 2, 0) "
                         "td_imgui.implot_setup_axis_limits(-1, 0, 1, 0) td_imgui.implot_end_plot()"),
         "axis 2: 0 x or 1 y", nullptr},
        {"a plot left open", d + kSmallPlot + "td_imgui.implot_draw_plotline(d, 'l', 0, 0, 0)",
         "a plot was left open at frame end", nullptr},
        {"style pushes left",
         "td_imgui.implot_push_style_color(3, 1, 1, 1, 1) td_imgui.implot_push_colormap(1)",
         "plot style push(es) were left at frame end", nullptr},
        {"log scales over negative and NaN data",
         "local d = td_imgui.implot_create_dataplot(1) td_imgui.implot_add_data(d, -1, 0/0) " +
             std::string(kSmallPlot) +
             "td_imgui.implot_setup_axis_scale(0, 1) td_imgui.implot_setup_axis_scale(1, 1) "
             "td_imgui.implot_draw_plotline(d, 'l', 0, 0, 0) td_imgui.implot_draw_plotbars(d, 'b', 0, 0, "
             "0.5, 1) "
             "td_imgui.implot_draw_plotshaded(d, 's', 0, 0, 0) td_imgui.implot_end_plot()",
         "", "implot_"},
        {"unknown names and numbers",
         "local p = td_imgui.plot_create('p') td_imgui.plot_set_state(p, 'nope', 1) "
         "td_imgui.plot_set_color(p, 7, 1, 1, 1, 1) "
         "td_imgui.plot_set_axis_param_bool(p, 2, 'grid', 1) td_imgui.plot_add_item(p, 'i', 5) "
         "td_imgui.plot_draw(p, 'o', 0, 150, 50)",
         "\"nope\" is no plot state", nullptr},
    };
    expect_each_misuse_traced_once(rows);
}

TEST_F(GuiPlots, EveryEntryIsRefusedWithoutAContextAndDrawsAreRefusedOutsideAFrame) {
    // The context is ended before the helper runs, so even the creates, which need no frame, have
    // nothing to work on. The handle 1 in the draws is a bare number: this test makes no object.
    lua.run("td_imgui.terminate()");
    expect_traced_outside_a_frame({"plotline_create('l', 4)", "implot_create_dataplot(4)", "plot_create('p')",
                                   "plot2_create(1, 4)",
                                   "implot_begin_plot('T', 'x', 'y', 300, 200, 0, 0, 0, 0, 0)",
                                   "implot_end_plot()", "plot_draw(1, 'o', 0, 0, 0)", "plot2_draw(1, 'x')",
                                   "plotline_draw(1, 0, 'o', 0, 0, 0, 0, 0)", "implot_push_colormap(1)"});
}

}  // namespace
}  // namespace gui_plot_test
