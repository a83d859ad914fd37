// The list clipper's rows, the mouse queries, and script misuse of the clipper, the font stack and
// the mouse: each answers its failure value with one trace, and the next frame draws clean.

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdn/imgui.h"

namespace gui_draw_test {
namespace {

using GuiClipperMouse = GuiDrawTest;

// Lua snippets run inside one GUI frame each, and what they return comes back as text joined by
// spaces, which is compared with the expected values; the traces then show which calls were
// refused. Clipper ids and begun states carry through a snippet, so the order of create, begin,
// step, end and kill decides each result. A step answers three values: whether rows remain to be
// drawn, the first row, and the row after the last. The later tests cover the limit on live
// clippers, the mouse across successive frames, and calls made wrongly or outside a frame.
TEST_F(GuiClipperMouse, AThousandRowsStepThroughTheVisibleOnesThenStop) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    // The window of 300 pixels shows its rows of one text line (17 pixels) each from below its
    // padding of 8.
    const std::string steps = frame(
        "local c = td_imgui.list_clipper_create() local began = td_imgui.list_clipper_begin(c, 1000) "
        "local seen = {} local shown = 0 while true do "
        "  local more, first, last = td_imgui.list_clipper_step(c) "
        "  seen[#seen + 1] = more .. ':' .. first .. '-' .. last "
        "  if more == 0 then break end "
        "  for i = first, last - 1 do td_imgui.text('row ' .. i) shown = shown + 1 end "
        "end "
        "local rows = math.ceil((300 - 8) / 17) ",
        "c, began, table.concat(seen, ' '), shown == rows, rows");
    // 292 pixels hold 17 whole rows (289 pixels) and 3 pixels of another, so ceil(292 / 17) = 18
    // rows are drawn. The first step already gives the full range 0-18, with 18 excluded, and the
    // second answers 0 with an empty range, which ends the loop. The leading 1 1 are the clipper's
    // id and the success of begin.
    EXPECT_EQ(steps, "1 1 1:0-18 0:0-0 true 18");
    // An id past the last, and one after a kill.
    EXPECT_EQ(frame("local c = td_imgui.list_clipper_create() td_imgui.list_clipper_kill(c) "
                    "local r = table.pack(td_imgui.list_clipper_begin(c, 5)) "
                    "local s = table.pack(td_imgui.list_clipper_step(c))",
                    "r[1], s.n, s[1], s[2], s[3]"),
              "0 3 0 0 0");
    // The clipper of the first frame was stepped to its end but not killed, so it keeps id 1 and
    // the one made here gets 2. Once killed, that id is refused by begin and by step, and the
    // refused step still returns all three values.
    EXPECT_TRUE(traced("list clipper 2 is none"));
}

TEST_F(GuiClipperMouse, AtMost1024ClippersAreAlive) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    // The first 1024 creates succeed and the 1025th answers 0, which is what last holds. Killing
    // clipper 1 makes room for one more, and that one gets id 1025: the freed id is not handed out
    // again, and the refused create used none up.
    EXPECT_EQ(frame("local last for i = 1, 1025 do last = td_imgui.list_clipper_create() end "
                    "td_imgui.list_clipper_kill(1) local again = td_imgui.list_clipper_create()",
                    "last, again"),
              "0 1025");
    // Only the create over the limit is traced; the one after the kill succeeds.
    EXPECT_EQ(traced_count("at most 1024 list clippers"), 1u);
}

TEST_F(GuiClipperMouse, TheMouseIsReadInGuiPixels) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    // This frame holds the left button down at (30, 40), so the next one, with the button up at
    // (31, 42), must show the new position and no click.
    frame("", "", 30, 40, true);
    EXPECT_EQ(frame("local x, y = td_imgui.get_mouse_pos() local c = td_imgui.is_mouse_clicked(0) "
                    "local px, py = td_imgui.get_mouse_pos_on_opening_current_popup() "
                    "local c7 = td_imgui.is_mouse_clicked(7) local cm = td_imgui.is_mouse_clicked(-1)",
                    "x, y, c, px, py, c7, cm", 31, 42, false),
              "31.0 42.0 0 31.0 42.0 0 0");
    // A click is the change from up to down between two frames. The frame before had the button
    // up, so pressing it here answers 1.
    EXPECT_EQ(frame("local c = td_imgui.is_mouse_clicked(0)", "c", 31, 42, true), "1");
    EXPECT_TRUE(traced("mouse button 7: 0 to 4"));
    // Outside a frame every output a script gets is 0.
    EXPECT_EQ(values("return td_imgui.get_mouse_pos()"), "0.0 0.0");
    // A refused call keeps its number of results, so a script that unpacks three values gets zeros
    // and not nil.
    EXPECT_EQ(values("return td_imgui.list_clipper_step(1)"), "0 0 0");
    EXPECT_EQ(values("return td_imgui.get_cur_font_display_offset()"), "0.0 0.0");
    EXPECT_EQ(values("return td_imgui.get_font_size()"), "0.0");
    EXPECT_EQ(values("return td_imgui.list_clipper_create()"), "0");
}

TEST_F(GuiClipperMouse, MisuseIsTracedOnceAndTheNextFrameDrawsAsACleanOne) {
    // One misuse: its label, the Lua run inside the frame, the trace expected from it and, where
    // set, a text that must not be traced. Rows that leave out the last field get nullptr.
    struct Row {
        const char* what;
        std::string inside;
        const char* trace;
        const char* not_traced = nullptr;
    };
    // Begun clippers nest like a stack: with a begun before b, a can be neither stepped nor ended
    // until b has ended. A step that finds no more rows also closes the clipper, so with 0 items
    // the first step ends it and the second is told it is not begun. Killing a begun clipper takes
    // it off the stack, hence that row forbids the left begun trace. Each snippet closes its
    // window itself, after the misuse.
    const Row rows[] = {
        {"pop_font without a push", "td_imgui.pop_font() td_imgui.window_end()", "no font is open to end"},
        {"a clipper begun and left open",
         "local c = td_imgui.list_clipper_create() td_imgui.list_clipper_begin(c, 100) td_imgui.window_end()",
         "1 list clipper(s) were left begun at frame end"},
        {"a clipper stepped once and left",
         "local c = td_imgui.list_clipper_create() td_imgui.list_clipper_begin(c, 100) "
         "td_imgui.list_clipper_step(c) td_imgui.window_end()",
         "were left begun at frame end"},
        {"a clipper killed while begun",
         "local c = td_imgui.list_clipper_create() td_imgui.list_clipper_begin(c, 100) "
         "td_imgui.list_clipper_kill(c) td_imgui.window_end()",
         "", "left begun"},
        {"an outer clipper ended before its inner one",
         "local a = td_imgui.list_clipper_create() local b = td_imgui.list_clipper_create() "
         "td_imgui.list_clipper_begin(a, 100) td_imgui.list_clipper_begin(b, 100) "
         "td_imgui.list_clipper_end(a) "
         "td_imgui.list_clipper_end(b) td_imgui.window_end()",
         "had others begun inside it"},
        {"an outer clipper stepped",
         "local a = td_imgui.list_clipper_create() local b = td_imgui.list_clipper_create() "
         "td_imgui.list_clipper_begin(a, 100) td_imgui.list_clipper_begin(b, 100) "
         "td_imgui.list_clipper_step(a) "
         "td_imgui.list_clipper_end(b) td_imgui.list_clipper_end(a) td_imgui.window_end()",
         "has another begun inside it"},
        {"a clipper begun twice",
         "local c = td_imgui.list_clipper_create() td_imgui.list_clipper_begin(c, 10) "
         "td_imgui.list_clipper_begin(c, 10) td_imgui.list_clipper_end(c) td_imgui.window_end()",
         "was begun already"},
        {"a step after the last",
         "local c = td_imgui.list_clipper_create() td_imgui.list_clipper_begin(c, 0) "
         "td_imgui.list_clipper_step(c) "
         "td_imgui.list_clipper_step(c) td_imgui.window_end()",
         "is not begun"},
        {"a step without a begin",
         "local c = td_imgui.list_clipper_create() td_imgui.list_clipper_step(c) "
         "td_imgui.window_end()",
         "is not begun"},
        {"an end without a begin",
         "td_imgui.list_clipper_end(td_imgui.list_clipper_create()) td_imgui.window_end()", "is not begun"},
        {"a clipper id that names nothing", "td_imgui.list_clipper_begin(77, 10) td_imgui.window_end()",
         "list clipper 77 is none"},
        {"a negative item count",
         "td_imgui.list_clipper_begin(td_imgui.list_clipper_create(), -1) td_imgui.window_end()", "-1 items"},
        {"mouse button 7", "td_imgui.is_mouse_clicked(7) td_imgui.window_end()", "mouse button 7"},
        {"a draw list that is none", "td_imgui.select_draw_list(9) td_imgui.window_end()",
         "draw list 9 is none"},
    };
    expect_each_misuse_traced_once(rows);
}

TEST_F(GuiClipperMouse, EveryEntryOutsideAFrameAndWithoutAContextIsTraced) {
    // Unlike the tests above, no td_imgui.init() is run here before the calls are handed over.
    ASSERT_NE(create(), 0u);
    // The entries are written without the td_imgui prefix that the rows of the misuse table carry.
    expect_traced_outside_a_frame({
        "add_line_to_drawlist(0, 0, 1, 1, 1, 1, 1, 1, 1)",
        "add_rect_filled_multicolor_to_drawlist(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, "
        "18, "
        "19, 20)",
        "add_text_to_drawlist(0, 5, 6, 'x', 1, 0, 0, 1, 0)",
        "imdrawlist_coding_party_demo('t', 'c', 100, 100, 0)",
        "push_font(1)",
        "pop_font()",
        "get_font_size()",
        "calc_text_size('x')",
        "set_cur_font_display_offset(1, 1)",
        "list_clipper_create()",
        "list_clipper_step(1)",
        "is_mouse_clicked(0)",
        "get_mouse_pos()",
    });
}

}  // namespace
}  // namespace gui_draw_test
