// The td_imgui entries of windows, layout and style against the GUI layer's journal and answer
// seam: what each entry shape reads, reorders and converts on the way to the layer, and what it
// pushes of the layer's answers. Then the exported window openers' flag.

#include <cmath>

#include "gui/layout/gui_layout_fixture.h"
#include "tdn/imgui.h"

namespace gui_layout_test {
namespace {

// Each row runs a script through the Lua entry, then compares two things: the values the entry
// pushed, and the call as the layer journalled it. In the begin lines the last field is the open
// flag, "-" when none is passed. The row for window_begin('w', 10, 20, 300, 200, 0, 0, 0) expects
// "w 300 200 10 20 0 0 0 -": the script gives position before size, the layer takes size before
// position.
TEST_F(GuiLayoutTest, EntriesReachTheLayerAsTheirRowsSay) {
    struct Row {
        const char* what;
        // A script needs its own return for pushed values to be seen. Without one, values() gives
        // an empty text whatever the entry pushed, so an empty pushed field in such a row says
        // nothing about results.
        const char* script;
        // The trailing space keeps "imgui.begin " from matching "imgui.begin_v2" or
        // "imgui.begin_child". It has to be left out where the journal line has no arguments, as
        // with "imgui.get_item_rect".
        const char* journal_prefix;
        const char* journalled;  // the last line of the prefix
        // The texts come from tostring, so they also tell Lua integers from floats: "10" is an
        // integer, "640.0" a float.
        const char* pushed;
    };
    // The conversions differ between entries, and the rows pin each one down. window_begin cuts
    // 300.5 to 300 and -20.9 to -20, while push_clip_rect reads 100.5 as 0 because it has no exact
    // integer value. The string '2' counts as 2 for the condition of set_next_window_pos but as 0
    // for that of set_next_window_size.
    const Row rows[] = {
        {"window_begin reorders its placement and gives no flag",
         "return td_imgui.window_begin('w', 10, 20, 300, 200, 0, 0, 0)", "imgui.begin ",
         "imgui.begin w 300 200 10 20 0 0 0 -", "1"},
        {"window_begin truncates its numbers",
         "return td_imgui.window_begin('w', 10.9, -20.9, 300.5, 200, 1, 2, 3)", "imgui.begin ",
         "imgui.begin w 300 200 10 -20 1 2 3 -", "1"},
        {"window_begin with nothing passes null and zeros", "return td_imgui.window_begin()", "imgui.begin ",
         "imgui.begin (null) 0 0 0 0 0 0 0 -", "1"},
        {"window_begin_v2 passes a flag that starts true",
         "return td_imgui.window_begin_v2('w', 10, 20, 300, 200, 0, 0, 0)", "imgui.begin ",
         "imgui.begin w 300 200 10 20 0 0 0 1", "1 1"},
        {"window_begin_v3", "return td_imgui.window_begin_v3('w', 5)", "imgui.begin_v2 ",
         "imgui.begin_v2 w 5 1", "0 1"},
        {"set_next_window_size truncates", "td_imgui.set_next_window_size(100.9, 50.2)",
         "imgui.set_next_window_size ", "imgui.set_next_window_size 100 50 0", ""},
        {"set_next_window_size's condition is read only from a number",
         "td_imgui.set_next_window_size(100, 50, '2')", "imgui.set_next_window_size ",
         "imgui.set_next_window_size 100 50 0", ""},
        {"set_next_window_pos's condition is an integer", "td_imgui.set_next_window_pos(1, 2, '2')",
         "imgui.set_next_window_pos ", "imgui.set_next_window_pos 1 2 2", ""},
        {"set_window_size with its optional condition", "td_imgui.set_window_size('w', 1.5, 2, 4)",
         "imgui.set_window_size ", "imgui.set_window_size w 1.5 2 4", ""},
        {"set_window_focus passes a null name", "td_imgui.set_window_focus()", "imgui.set_window_focus",
         "imgui.set_window_focus (null)", ""},
        {"columns reads a boolean as false", "td_imgui.columns(3, true)", "imgui.columns ",
         "imgui.columns 3 0", ""},
        {"columns reads 1 as true", "td_imgui.columns(3, 1)", "imgui.columns ", "imgui.columns 3 1", ""},
        {"push_clip_rect reads integers", "td_imgui.push_clip_rect(0, 0, 100.5, 50)", "imgui.push_clip_rect ",
         "imgui.push_clip_rect 0 0 0 50", ""},
        {"begin_child reads its border as a truth value", "td_imgui.begin_child('c', 10, 20, 2, 8)",
         "imgui.begin_child ", "imgui.begin_child c 10 20 1 8", ""},
        {"begin_child_v2 passes its child flags", "td_imgui.begin_child_v2('c', 10, 20, 129, 8)",
         "imgui.begin_child_v2 ", "imgui.begin_child_v2 c 10 20 129 8", ""},
        {"widget is add_widget", "td_imgui.widget(2)", "imgui.add_widget", "imgui.add_widget 2", ""},
        {"push_style_color gathers four numbers", "td_imgui.push_style_color(5, 0.25, 0.5, 0.75, 1)",
         "imgui.push_style_color ", "imgui.push_style_color 5 0.25 0.5 0.75 1", ""},
        {"get_window_pos asks for no size", "return td_imgui.get_window_pos()", "imgui.get_window_pos_size",
         "imgui.get_window_pos_size 1 0", "1.5 2.5"},
        {"get_window_pos_size asks for all four", "return td_imgui.get_window_pos_size()",
         "imgui.get_window_pos_size", "imgui.get_window_pos_size 1 1", "1.5 2.5 300.0 200.0"},
        {"get_window_size calls both getters", "return td_imgui.get_window_size()", "imgui.get_window_height",
         "imgui.get_window_height", "640.0 480.0"},
        {"get_item_rect truncates toward zero", "return td_imgui.get_item_rect()", "imgui.get_item_rect",
         "imgui.get_item_rect", "10 -20 30 0"},
        {"get_color pushes four numbers", "return td_imgui.get_color(3)", "imgui.get_color ",
         "imgui.get_color 3", "0.25 0.5 0.0 0.0"},
        {"set_rounding drops the layer's answer", "return select('#', td_imgui.set_rounding('frame', 2))",
         "imgui.set_rounding ", "imgui.set_rounding frame 2", "0"},
        {"pop_style_var reads its count", "td_imgui.pop_style_var()", "imgui.pop_style_var",
         "imgui.pop_style_var 0", ""},
        {"is_item_clicked answers an integer", "return td_imgui.is_item_clicked(1)", "imgui.is_item_clicked",
         "imgui.is_item_clicked 1", "1"},
        {"column_get_width answers a number", "return td_imgui.column_get_width(-1)",
         "imgui.column_get_width", "imgui.column_get_width -1", "12.5"},
    };
    ASSERT_NE(create(), 0u);
    tdc::imgui::Answer yes;
    yes.boolean = true;
    // Answers are keyed by the layer's operation, not the script's entry, so this one serves
    // window_begin and window_begin_v2 alike. begin_v2 gets none here, which is why the
    // window_begin_v3 row expects "0 1": not shown, flag still true.
    tdc::imgui::set_answer("begin", yes);
    // The layer answers true so that a pushed result would show: select('#') would then count 1
    // instead of the expected 0.
    tdc::imgui::set_answer("set_rounding", yes);
    tdc::imgui::set_answer("is_item_clicked", yes);
    answer_floats("get_window_pos_size", {1.5f, 2.5f, 300.0f, 200.0f});
    // get_window_size is made of two layer calls. Its row's journal line proves the height call,
    // and the pushed 640.0 proves the width call.
    answer_floats("get_window_width", {640.0f});
    answer_floats("get_window_height", {480.0f});
    // Truncation gives 10, -20 and 30. Infinity fits no integer, and the entry must push 0 for it.
    answer_floats("get_item_rect", {10.7f, -20.2f, 30.9f, INFINITY});
    // Two floats for four components: the two left unanswered must come out as 0.0.
    answer_floats("get_color", {0.25f, 0.5f});
    answer_floats("column_get_width", {12.5f});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Rows share prefixes, so a line left by an earlier row could pass for this row's call.
        tdc::Journal::get().clear();
        EXPECT_EQ(values(r.script), r.pushed);
        EXPECT_EQ(last_line(r.journal_prefix), r.journalled);
    }
}

TEST_F(GuiLayoutTest, WindowFlagsComeBackAsTheLayerLeftThem) {
    ASSERT_NE(create(), 0u);
    tdc::imgui::Answer closed;
    closed.boolean = true;
    // The boolean is the call's result, and the integer makes the layer clear the open flag, if it
    // was given one.
    closed.integer = 1;  // the close button's effect
    tdc::imgui::set_answer("begin", closed);
    tdc::imgui::set_answer("begin_v2", closed);
    // The first value is the layer's result, the second the flag after the call: still shown, but
    // closed.
    EXPECT_EQ(values("return td_imgui.window_begin_v2('w', 10, 20, 300, 200, 0, 0, 0)"), "1 0");
    EXPECT_EQ(values("return td_imgui.window_begin_v3('w', 0)"), "1 0");
    // Without a flag there is nothing to clear.
    EXPECT_EQ(values("return td_imgui.window_begin('w', 10, 20, 300, 200, 0, 0, 0)"), "1");

    // The export's int is not read: 0 before the call still passes a flag that starts true.
    int flag = 0;
    // Drops the closing answers, so that the next call leaves its flag as it started.
    tdc::imgui::clear_answers();
    tdc::imgui::Answer open;
    open.boolean = true;
    tdc::imgui::set_answer("begin", open);
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_imgui_begin("w", 1, 2, 3, 4, 0, 0, 0, &flag));
    EXPECT_EQ(flag, 1);
    // The export hands its four placement numbers on in the order given, unlike the script entry,
    // which swaps position and size.
    EXPECT_EQ(last_line("imgui.begin "), "imgui.begin w 1 2 3 4 0 0 0 1");
    tdc::imgui::set_answer("begin_v2", closed);
    // 7 is neither of the values the export writes back, so the 0 afterwards must come from the
    // call.
    flag = 7;
    EXPECT_TRUE(tdn_imgui_begin_v2("w", 0, &flag));
    EXPECT_EQ(flag, 0);
    // A null pointer is passed on as no flag, journalled as "-", and the call still gives the
    // layer's result.
    EXPECT_TRUE(tdn_imgui_begin("w", 1, 2, 3, 4, 0, 0, 0, nullptr));
    EXPECT_EQ(last_line("imgui.begin "), "imgui.begin w 1 2 3 4 0 0 0 -");
}

// An entry must push its full number of results even when the layer fills in none of them, or a
// script would read nil where it expects a number.
TEST_F(GuiLayoutTest, GettersPushZerosWhenTheLayerWritesNothing) {
    ASSERT_NE(create(), 0u);
    // An answer without floats writes nothing; outside a frame the layer writes nothing either.
    for (const char* op : {"get_color", "get_item_rect", "get_scroll"}) answer_floats(op, {});
    // Zeros keep the type of the entry: floats here, integers for get_item_rect.
    EXPECT_EQ(values("return td_imgui.get_color(3)"), "0.0 0.0 0.0 0.0");
    EXPECT_EQ(values("return td_imgui.get_item_rect()"), "0 0 0 0");
    EXPECT_EQ(values("return td_imgui.get_scroll()"), "0.0 0.0");
    // No answer is set for this getter or the next one; they get nothing because no frame is open.
    EXPECT_EQ(values("return td_imgui.get_cursor_pos()"), "0.0 0.0");
    EXPECT_EQ(values("return td_imgui.get_content_region_available_width()"), "0.0");
    // Both names must hold the very same function, not two that behave alike; rawequal compares
    // without metamethods.
    EXPECT_EQ(values("return rawequal(td_imgui.dummy, td_imgui.add_dummy)"), "true");
}

}  // namespace
}  // namespace gui_layout_test
