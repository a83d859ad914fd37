// Script misuse of windows, layout and style, each in a fresh engine: the process stays, the
// misuse is traced, and the next frame draws what a clean run draws. Then the toolkit's own
// answers through the entries, on the recording renderer.

#include <string>

#include "gui/layout/gui_layout_fixture.h"

namespace gui_layout_test {
namespace {

using GuiLayoutMisuse = GuiMisuseTest;

// A row passes only if its script raises no Lua error, its trace appears in exactly one line, and
// the clean frame that follows matches the clean run in vertices, indices and commands. The last
// condition catches misuse that leaks into later frames, such as a colour or clip rectangle that
// stays pushed.
TEST_F(GuiLayoutMisuse, MisuseIsTracedOnceAndTheNextFrameDrawsAsACleanOne) {
    // The fixture's template reads these fields by name, so renaming one breaks the helper, not
    // just this table.
    struct Row {
        const char* what;
        // It starts with the window 'clean' already open. Rows on other misuse close it with
        // window_end, so that no missing End() is mixed into their traces; rows on missing ends
        // leave it open for the end of the frame to find.
        const char* inside;  // between the window's begin and the frame's end
        // Matched as a part of a trace line, so it needs just enough text to be distinctive. An
        // empty text skips the count, and the row then checks only that the script runs and the
        // next frame is clean.
        const char* trace;
        // Left out, it is null and nothing is checked. The pop_style_var(99) row uses it to
        // require that the excess pops are not also reported under the name PopStyleVar.
        const char* not_traced = nullptr;
    };
    // The numbers in the expected traces follow from each script. pop_style_var(0) counts as one
    // pop, so after a single push the second call reports 1 to pop and 0 pushed; with two pushes,
    // 99 reports 2 pushed. Range rows sit just outside the limits: style variables -1 and 25
    // against 0 to 24, colour 53 against 0 to 52. The row that leaves a style variable, a colour,
    // a disabled block, a group and an item width open still expects a single "Recovered from
    // missing" line.
    const Row rows[] = {
        {"an extra window_end", "td_imgui.window_end() td_imgui.window_end()", "no window is open to end"},
        {"end_child without a child", "td_imgui.end_child() td_imgui.window_end()",
         "no child window is open"},
        {"window_end inside a child",
         "td_imgui.begin_child('c', 10, 10, 1, 0) td_imgui.window_end() td_imgui.end_child() "
         "td_imgui.window_end()",
         "the innermost open window is a child window, not a window"},
        {"group_end without a group", "td_imgui.group_end() td_imgui.window_end()", "no group is open"},
        {"pop_item_width without a push", "td_imgui.pop_item_width() td_imgui.window_end()", "no item width"},
        {"pop_style_color without a push", "td_imgui.pop_style_color() td_imgui.window_end()",
         "no style colour"},
        {"pop_clip_rect without a push", "td_imgui.pop_clip_rect() td_imgui.window_end()",
         "no clip rectangle"},
        {"end_disabled without a begin", "td_imgui.end_disabled() td_imgui.window_end()",
         "no disabled block"},
        {"pop_style_var(0) pops one",
         "td_imgui.push_style_var_1f(0, 0.5) td_imgui.pop_style_var(0) td_imgui.pop_style_var(0) "
         "td_imgui.window_end()",
         "1 style variables to pop, 0 are pushed"},
        {"pop_style_var(99) pops what is there",
         "td_imgui.push_style_var_1f(0, 0.5) td_imgui.push_style_var_2f(14, 1, 1) td_imgui.pop_style_var(99) "
         "td_imgui.window_end()",
         "99 style variables to pop, 2 are pushed", "PopStyleVar"},
        {"pop_style_var(math.maxinteger)", "td_imgui.pop_style_var(math.maxinteger) td_imgui.window_end()",
         "pops nothing"},
        {"a style variable out of range", "td_imgui.push_style_var_1f(-1, 1) td_imgui.window_end()",
         "style variable -1: 0 to 24"},
        {"a style variable past the last", "td_imgui.push_style_var_2f(25, 1, 1) td_imgui.window_end()",
         "style variable 25: 0 to 24"},
        {"two floats to a float", "td_imgui.push_style_var_2f(0, 1, 1) td_imgui.window_end()",
         "style variable 0 holds one float"},
        {"a float to two floats", "td_imgui.push_style_var_1f(2, 1) td_imgui.window_end()",
         "style variable 2 holds two floats"},
        {"a colour out of range", "td_imgui.set_color(53, 1, 1, 1, 1) td_imgui.window_end()",
         "colour 53: 0 to 52"},
        {"a pushed colour out of range", "td_imgui.push_style_color(-1, 1, 1, 1, 1) td_imgui.window_end()",
         "colour -1"},
        {"get_color out of range", "td_imgui.get_color(99) td_imgui.window_end()", "colour 99"},
        {"a window never ended", "", "missing End() for 'clean'"},
        {"a child never ended", "td_imgui.begin_child('c', 50, 50, 1, 0)", "missing EndChild()"},
        {"column calls without columns", "td_imgui.column_set_width(0, 10) td_imgui.window_end()",
         "no columns are open"},
        {"column_next without columns", "td_imgui.column_next() td_imgui.window_end()",
         "no columns are open"},
        {"a column past the columns",
         "td_imgui.columns(2, 1) td_imgui.column_set_width(5, 10) td_imgui.columns(1, 0) "
         "td_imgui.window_end()",
         "column 5 is not one of the 2 columns"},
        {"columns(math.maxinteger)", "td_imgui.columns(math.maxinteger) td_imgui.window_end()",
         "columns: 1 to 64"},
        {"an unindent past the indent", "td_imgui.indent(20) td_imgui.unindent(30) td_imgui.window_end()",
         "left of the window's start"},
        {"a condition that is none", "td_imgui.set_next_window_pos(1, 2, 3) td_imgui.window_end()",
         "3 is no window condition"},
        {"a mouse button past the last", "td_imgui.is_item_clicked(5) td_imgui.window_end()",
         "mouse button 5"},
        {"a focus offset below -1", "td_imgui.set_keyboard_focus_here(-2) td_imgui.window_end()",
         "focus offset -2"},
        {"constraints the wrong way round",
         "td_imgui.set_next_window_size_constraints(10, 10, 5, 5) td_imgui.window_end()", "size constraints"},
        {"constraints not finite",
         "td_imgui.set_next_window_size_constraints(0/0, 0, 5, 5) td_imgui.window_end()", "size constraints"},
        {"a scroll ratio past 1", "td_imgui.set_scroll_here_y(2) td_imgui.window_end()", "held to 0..1"},
        {"a size far past the screen", "td_imgui.set_next_window_size(1e308, -1e308) td_imgui.window_end()",
         ""},
        {"a size that is no coordinate", "td_imgui.set_scroll(1e308, 0/0) td_imgui.window_end()",
         "no usable position"},
        {"a panel that is none", "td_imgui.widget(9) td_imgui.window_end()", "no built-in panel"},
        {"a rounding that is none", "td_imgui.set_rounding('corner', 1) td_imgui.window_end()",
         "no rounding is named \"corner\""},
        {"a colour style that is none", "td_imgui.set_style_colors('pink') td_imgui.window_end()",
         "no colour style is named \"pink\""},
        {"a child flag not supported",
         "td_imgui.begin_child_v2('c', 10, 10, 4, 0) td_imgui.end_child() "
         "td_imgui.window_end()",
         "child flags 0x4"},
        {"a nameless child that scrolls",
         "td_imgui.begin_child('', 20, 3, 1, 0) td_imgui.text('a') td_imgui.text('b') td_imgui.end_child() "
         "td_imgui.window_end()",
         ""},
        {"a clip rectangle left open", "td_imgui.push_clip_rect(0, 0, 5, 5) td_imgui.window_end()", ""},
        {"a style left pushed",
         "td_imgui.push_style_var_1f(0, 0.5) td_imgui.push_style_color(2, 1, 0, 0, 1) "
         "td_imgui.begin_disabled(1) td_imgui.group_begin() td_imgui.push_item_width(5)",
         "Recovered from missing"},
        {"a nameless window and a long name",
         "td_imgui.window_end() td_imgui.window_begin(nil, 0, 0, 0, 0, 4096) td_imgui.window_end() "
         "td_imgui.window_begin(string.rep('x', 70000), 0, 0, 0, 0, 4096) td_imgui.window_end()",
         ""},
    };
    // The clean batch is drawn once, before the rows, and shared by all of them. It is the second
    // frame of its engine, just as the frame compared after each misuse is the second of its own,
    // so differences between a window's first and second frame cannot fail a row.
    expect_each_misuse_traced_once(rows);
}

// The same list runs twice. The first pass has a window but no td_imgui.init, and the helper calls
// init after it, so the second pass has a context but no frame_begin. Repeated traces are reset
// before each pass.
TEST_F(GuiLayoutMisuse, EveryEntryOutsideAFrameAndWithoutAContextIsTraced) {
    // Creates the window without td_imgui.init, since the first pass depends on there being no
    // context yet.
    ASSERT_NE(create(), 0u);
    // The helper puts "td_imgui." before each text, so the calls are written bare. A call that
    // raises a Lua error ends the helper at once, as misuse here must be traced and not thrown at
    // the script. The list mixes openers, enders, setters and a getter.
    expect_traced_outside_a_frame({
        "window_begin('w')",
        "window_end()",
        "begin_child('c')",
        "end_child()",
        "separator()",
        "pop_style_var(1)",
        "columns(2, 1)",
        "get_item_rect()",
        "set_color(1, 1, 1, 1, 1)",
        "widget(1)",
    });
}

}  // namespace
}  // namespace gui_layout_test
