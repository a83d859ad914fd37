// GUI tables: the script rows and their defaults, cells where the table puts them, the angled
// header row, and every misuse ImGui would abort on refused with one trace.

#include <cmath>

#include "gui-images-fonts/gui_draw_fixture.h"

namespace gui_draw_test {
namespace {

using GuiTables = GuiDrawTest;

// The journal holds one line per call with its arguments as they arrived, so the test reads back
// what the script layer passed on instead of what ImGui drew.
TEST_F(GuiTables, AliasesAreOneFunctionAndLeftOutArgumentsReadZero) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    EXPECT_EQ(values("return td_imgui.begin_table == td_imgui.table_begin, td_imgui.end_table == "
                     "td_imgui.table_end, td_imgui.file_browser_open ~= nil"),
              "true true true");
    EXPECT_EQ(frame("local b = td_imgui.begin_table('t', 3, 0) td_imgui.end_table()", "b"), "1");
    // The script gave only the label, 3 columns and flags 0. The size 0,0 and the closing 0 stand
    // for arguments it left out.
    EXPECT_EQ(last_line("imgui.begin_table"), "imgui.begin_table t 3 0 0,0 0");
    frame(
        "td_imgui.table_begin('u', 2, 4, 10, 20, 0) td_imgui.table_next_row() td_imgui.table_next_column() "
        "td_imgui.table_set_column_enabled(0, true) td_imgui.table_set_column_enabled(1, 1) "
        "td_imgui.table_end()");
    // Here every argument is given, which fixes the order of the journal line: label, columns,
    // flags, width and height, last number. The flags 4 also matter to the calls that follow,
    // since table_set_column_enabled on a table begun without them is refused for lack of the
    // hideable flag.
    EXPECT_EQ(last_line("imgui.begin_table"), "imgui.begin_table u 2 4 10,20 0");
    // A Lua boolean reads 0 by the integer rule: true hides the column, 1 shows it.
    const auto& lines = tdc::Journal::get().entries();
    // Both lines are needed and in call order, so the whole journal is filtered by its prefix;
    // last_line would give only the second call.
    std::vector<std::string> enabled;
    for (const std::string& l : lines)
        if (l.rfind("imgui.table_set_column_enabled", 0) == 0) enabled.push_back(l);
    // An assertion and not an expectation, because the next two lines index the vector.
    ASSERT_EQ(enabled.size(), 2u);
    EXPECT_EQ(enabled[0], "imgui.table_set_column_enabled 0 0");
    EXPECT_EQ(enabled[1], "imgui.table_set_column_enabled 1 1");
    frame("td_imgui.file_browser_set_title(12)");
    // The title was passed as a Lua number, and it arrives as the text 12 because Lua converts
    // numbers to strings where a string is read.
    EXPECT_EQ(last_line("imgui.file_browser_set_title"), "imgui.file_browser_set_title 12");
}

// The script walks a grid of 3 by 3 cells and records the cursor in each, so cell (r, c) is entry
// r * 3 + c + 1 of xs and ys. Entry 4 is then row 1, column 0, and must share its x with entry 1,
// while entries 1, 4 and 7 must go down the screen.
TEST_F(GuiTables, CellsAreWhereTheColumnsAndRowsSay) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    const std::string cells = frame(
        "local out = {} local xs, ys = {}, {} "
        "if td_imgui.begin_table('grid', 3, 0) == 1 then "
        "  out[#out + 1] = td_imgui.table_get_column_count() "
        "  for r = 0, 2 do td_imgui.table_next_row() "
        "    for c = 0, 2 do td_imgui.table_next_column() "
        "      local x, y = td_imgui.get_cursor_screen_pos() xs[#xs + 1] = x ys[#ys + 1] = y "
        "      out[#out + 1] = td_imgui.table_get_row_index() .. ':' .. td_imgui.table_get_column_index() "
        "      td_imgui.text('c') end end "
        "  out[#out + 1] = td_imgui.table_get_column_name(0) == '' and 'unnamed' or 'named' "
        "end td_imgui.end_table() "
        "local ordered = xs[1] < xs[2] and xs[2] < xs[3] and xs[1] == xs[4] and ys[1] == ys[3] and ys[1] < "
        "ys[4] "
        "  and ys[4] < ys[7] ",
        "table.concat(out, ' '), ordered");
    // The first 3 is the column count, then come nine row:column pairs counted from 0. The name is
    // empty because no column was set up.
    EXPECT_EQ(cells, "3 0:0 0:1 0:2 1:0 1:1 1:2 2:0 2:1 2:2 unnamed true");
    // Outside a table the getters answer their failure values.
    EXPECT_EQ(frame("local n = td_imgui.table_get_column_count() local c = td_imgui.table_get_column_index() "
                    "local r = td_imgui.table_get_row_index() local s = td_imgui.table_get_column_name(0) "
                    "local f = td_imgui.table_get_column_flags(0) local nc = td_imgui.table_next_column()",
                    "n, c, r, s, f, nc"),
              "0 -1 -1 nil 0 0");
}

TEST_F(GuiTables, TheAngledHeaderRowTurnsEachLabelByFortyFiveDegrees) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    // The text colour is red only around the header row and is popped before the cell's 'x' is
    // drawn, so the red glyphs found below are the header labels alone.
    frame(
        "if td_imgui.begin_table('h', 3, 1) == 1 then "
        "  td_imgui.table_setup_column('alpha') td_imgui.table_setup_column('b') "
        "  td_imgui.table_setup_column('gamma ray') "
        "  td_imgui.push_style_color(0, 1, 0, 0, 1) td_imgui.table_angled_headers_row() "
        "td_imgui.pop_style_color(1) "
        "  td_imgui.table_next_row() td_imgui.table_next_column() td_imgui.text('x') "
        "end td_imgui.end_table()");
    const tdc::OverlayBatch b = drawn(id);
    size_t quads = 0;
    for (const auto& list : of_colour(b, kRed)) {
        // Glyphs are read four corners at a time. A list that is no multiple of 4 would shift
        // every later glyph onto the wrong corners.
        ASSERT_EQ(list.size() % 4, 0u);
        for (size_t q = 0; q + 3 < list.size(); q += 4) {
            // A glyph's corners in ImGui's order: upper left, upper right, lower right, lower left.
            const auto &a = list[q], &r = list[q + 1], &d = list[q + 3];
            // The vector w runs along the glyph's top edge and h down its left side. Screen y
            // grows downwards, so a label turned by 45 degrees has w like (5, -5) and h like (9,
            // 9); upright text would give a wy of 0 and an hx of 0.
            const float wx = r.x - a.x, wy = r.y - a.y, hx = d.x - a.x, hy = d.y - a.y;
            EXPECT_GT(wx, 0.0f);
            EXPECT_NEAR(wy, -wx, 0.01f);  // the glyph's top edge rises to the right
            EXPECT_NEAR(hx, hy, 0.01f);   // its side edge runs down to the right
            ++quads;
        }
    }
    // "alpha", "b" and "gamma" plus "ray": the glyphs drawn (the space has none).
    EXPECT_EQ(quads, 5u + 1u + 8u);
}

TEST_F(GuiTables, AnEndAfterABeginThatAnsweredFalseEndsNothingElse) {
    // The scripts end the inner table although its begin answered 0. The outer table must survive
    // that end, so its column count is read afterwards and still has to be 2, and it drops to 0
    // only after the outer end.
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    // A scrolling table far below the window is clipped: its begin answers false.
    EXPECT_EQ(frame("local inner, count = -1, -1 "
                    "if td_imgui.begin_table('outer', 2) == 1 then td_imgui.table_next_row() "
                    "  td_imgui.table_next_column() td_imgui.dummy(10, 2000) "
                    "  inner = td_imgui.begin_table('inner', 3, 33554432, 50, 50) td_imgui.end_table() "
                    "  count = td_imgui.table_get_column_count() end td_imgui.end_table() "
                    "local after = td_imgui.table_get_column_count()",
                    "inner, count, after"),
              "0 2 0");
    // The one trace belongs to the inner end. A second one would mean that the outer end had lost
    // its table too.
    EXPECT_EQ(traced_count("nothing to end"), 1u);
    EXPECT_FALSE(traced("no table is begun"));
}

TEST_F(GuiTables, MisuseIsRefusedWithOneTraceAndTheNextFrameDrawsClean) {
    // Each row is a script for the inside of a window and a part of the trace it must leave.
    // not_traced is a text that must stay absent; only the table left open when its window ends
    // sets it, to tell that case from a table still open at frame end.
    struct Row {
        const char* what;
        std::string inside;
        const char* trace;
        const char* not_traced = nullptr;
    };
    // Most rows end their window themselves. The row for a table left open with its window omits
    // this, so both are still open when the frame ends.
    const std::string end = " td_imgui.window_end()";
    // Limits are tried one step past their end: 65 columns where 64 are allowed, column 3 of 3, a
    // freeze of 64 columns or 128 rows. Flag clashes are made by adding values: 5 * 8192 is 1 *
    // 8192 plus 4 * 8192, two sizing policies, and 24 is 8 plus 16, two width policies. A row that
    // needs an earlier state, such as a begun row, builds it first so that only the intended fault
    // is met.
    const Row rows[] = {
        {"an end with no table", "td_imgui.end_table()" + end, "no table is begun"},
        {"no columns", "td_imgui.begin_table('t', 0) td_imgui.end_table()" + end, "0 columns: 1 to 64"},
        {"65 columns", "td_imgui.begin_table('t', 65) td_imgui.end_table()" + end, "65 columns: 1 to 64"},
        {"a null label", "td_imgui.begin_table(nil, 2) td_imgui.end_table()" + end, "a table needs a label"},
        {"two sizing policies", "td_imgui.begin_table('t', 2, 5 * 8192) td_imgui.end_table()" + end,
         "more than one sizing policy"},
        {"one label begun again with another column count",
         "td_imgui.begin_table('t', 2) td_imgui.end_table() td_imgui.begin_table('t', 3) "
         "td_imgui.end_table()" +
             end,
         "was begun in this frame with 2 columns"},
        {"column 7 of 3",
         "td_imgui.begin_table('t', 3) td_imgui.table_set_column_index(7) td_imgui.end_table()" + end,
         "column 7 of a table of 3 columns"},
        {"column name past the count",
         "td_imgui.begin_table('t', 3) td_imgui.table_get_column_name(3) td_imgui.end_table()" + end,
         "column 3 of a table of 3 columns"},
        {"set-up after the first row",
         "td_imgui.begin_table('t', 2) td_imgui.table_next_row() td_imgui.table_setup_column('a') "
         "td_imgui.end_table()" +
             end,
         "before the table's first row"},
        {"set-up past the column count",
         "td_imgui.begin_table('t', 1) td_imgui.table_setup_column('a') td_imgui.table_setup_column('b') "
         "td_imgui.end_table()" +
             end,
         "all 1 columns of the table are set up"},
        {"two width policies",
         "td_imgui.begin_table('t', 2) td_imgui.table_setup_column('a', 24) td_imgui.end_table()" + end,
         "two width or two indent policies"},
        {"a freeze past 63 columns",
         "td_imgui.begin_table('t', 2) td_imgui.table_setup_scroll_freeze(64, 0) td_imgui.end_table()" + end,
         "64 columns and 0 rows"},
        {"a freeze past 127 rows",
         "td_imgui.begin_table('t', 2) td_imgui.table_setup_scroll_freeze(0, 128) td_imgui.end_table()" + end,
         "0 columns and 128 rows"},
        {"a header before a row",
         "td_imgui.begin_table('t', 2) td_imgui.table_header('h') td_imgui.end_table()" + end,
         "no row is begun"},
        {"background target 0",
         "td_imgui.begin_table('t', 2) td_imgui.table_next_row() td_imgui.table_next_column() "
         "td_imgui.table_set_bg_color(0, 1, 0, 0, 1, 0) td_imgui.end_table()" +
             end,
         "background target 0"},
        {"a cell background past the count",
         "td_imgui.begin_table('t', 2) td_imgui.table_next_row() td_imgui.table_next_column() "
         "td_imgui.table_set_bg_color(3, 1, 0, 0, 1, 2) td_imgui.end_table()" +
             end,
         "column 2 of a table of 2 columns"},
        {"hiding a column of a table that cannot hide one",
         "td_imgui.begin_table('t', 2) td_imgui.table_set_column_enabled(0, 0) td_imgui.end_table()" + end,
         "hideable flag"},
        {"hiding a column past the count",
         "td_imgui.begin_table('t', 2, 4) td_imgui.table_set_column_enabled(2, 1) td_imgui.end_table()" + end,
         "column 2 of a table of 2 columns"},
        {"a row outside a table", "td_imgui.table_next_row()" + end, "no table is being built here"},
        {"a row after a failed begin",
         "td_imgui.begin_table('t', 0) td_imgui.table_next_row() td_imgui.end_table()" + end,
         "no table is being built here"},
        {"a table left open with its window", "td_imgui.begin_table('t', 2) td_imgui.table_next_row()",
         "table(s) were left open at frame end"},
        {"a table left open when its window ends",
         "td_imgui.begin_table('t', 2) td_imgui.table_next_row()" + end, "EndTable",
         "table(s) were left open at frame end"},
        {"an end inside a window begun in a cell",
         "td_imgui.begin_table('t', 2) td_imgui.table_next_row() td_imgui.table_next_column() "
         "td_imgui.begin_child('c', 50, 50, 0, 0) td_imgui.end_table() td_imgui.end_child() "
         "td_imgui.end_table()" +
             end,
         "a window begun inside the table is still open"},
    };
    expect_each_misuse_traced_once(rows);
}

TEST_F(GuiTables, EveryEntryOutsideAFrameIsTraced) {
    ASSERT_NE(create(), 0u);
    // The arguments are plausible ones, such as a label with 2 columns or background target 3,
    // which leaves the missing frame as the fault under test.
    expect_traced_outside_a_frame(
        {"begin_table('t', 2)", "end_table()", "table_next_row()", "table_next_column()",
         "table_set_column_index(0)", "table_setup_column('a')", "table_setup_scroll_freeze(1, 1)",
         "table_headers_row()", "table_angled_headers_row()", "table_header('h')", "table_get_column_count()",
         "table_get_column_index()", "table_get_row_index()", "table_get_column_name(0)",
         "table_get_column_flags(0)", "table_set_bg_color(3, 1, 1, 1, 1, 0)",
         "table_set_column_enabled(0, 1)"});
}

}  // namespace
}  // namespace gui_draw_test
