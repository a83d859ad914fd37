// Script misuse of widgets, each row in a fresh engine: the process stays, the misuse is traced
// once, and the next frame draws what a clean run draws.

#include <string>

#include "gui/widgets/gui_widgets_fixture.h"

namespace gui_widgets_test {
namespace {

using GuiWidgetsMisuse = GuiWidgetsTest;

// The clean frame's window, opened again after the context was made anew.
constexpr const char* kReopen =
    "td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) "
    "td_imgui.window_begin('clean', 10, 10, 200, 100, 0, 0, 0) td_imgui.separator() ";

// Each row is a script fragment run inside an open window, together with a piece of the message it
// must trace. Many rows turn on a widget that pushed nothing: a closed tree node, a menu bar or
// popup that answered false, or a second tab that is not the selected one. Ending such a widget
// has to be refused, because the matching begin opened nothing. The other rows pass arguments that
// the layer must refuse, such as NaN sizes, unknown flag bits, wrong display formats and handles
// it did not give out.
TEST_F(GuiWidgetsMisuse, MisuseIsTracedOnceAndTheNextFrameDrawsAsACleanOne) {
    // Own row type, unlike the journal rows of the calls tests: what counts here is the failure
    // trace and not what reaches the layer or what the script returns.
    struct Row {
        const char* what;
        // A fragment normally closes its window itself; the row that leaves a node and a tab bar
        // open until the frame's end omits that on purpose. The row with a handle of an earlier
        // context ends its frame, makes the context anew and opens a frame and window again
        // through kReopen, so that the frame's end that follows still has a frame to close.
        std::string inside;  // between the window's begin and the frame's end
        // A part of the message is enough, which lets rows leave out text that varies, such as the
        // NaN size in "an invisible button of".
        const char* trace;
        // A second message that must stay absent, null where there is nothing to rule out. With a
        // node left open inside a tab item, the open node is to be reported without a follow-on
        // "no tree node" from the cleanup.
        const char* not_traced = nullptr;
    };
    // The numbers follow from the bits. Slider flags of -1 are 0xffffffff, and taking away the
    // accepted bits 0xf0 leaves the 0xffffff0f in the message. 3145728 is 0x300000, two display
    // bits at once, while 1048576 is the single bit 0x100000. Button flag 8 lies past the three
    // mouse-button bits 1, 2 and 4. The bound -3e38 is a valid float but beyond half the range,
    // about 1.7e38, and -2147483647 likewise passes half the int range, about 1.07e9.
    const Row rows[] = {
        {"tree_pop without a node", "td_imgui.tree_pop() td_imgui.window_end()",
         "no tree node is open to end"},
        {"tree_pop after a node that pushed nothing",
         "td_imgui.tree_node_ex('n', 8 + 32) td_imgui.tree_pop() td_imgui.window_end()",
         "no tree node is open to end"},
        {"tree_pop after a collapsing header",
         "td_imgui.collapsing_header('h', 32) td_imgui.tree_pop() td_imgui.window_end()",
         "no tree node is open to end"},
        {"tree_pop after a closed node",
         "td_imgui.tree_node('closed') td_imgui.tree_pop() td_imgui.window_end()",
         "no tree node is open to end"},
        {"a node left open at window_end", "td_imgui.tree_node_ex('n', 32) td_imgui.window_end()", "TreePop"},
        {"a node and a tab bar left open at frame end",
         "td_imgui.tab_bar_begin('b') td_imgui.tab_item_begin('t', 1, 0) td_imgui.tree_node_leaf('n')",
         "a tree node was left open", "no tree node"},
        {"tab_bar_end without a bar", "td_imgui.tab_bar_end() td_imgui.window_end()",
         "no tab bar is open to end"},
        {"tab_bar_end with its tab item open",
         "td_imgui.tab_bar_begin('b') td_imgui.tab_item_begin('t', 1, 0) td_imgui.tab_bar_end() "
         "td_imgui.tab_item_end() td_imgui.tab_bar_end() td_imgui.window_end()",
         "the tab bar's open tab item is ended first"},
        {"tab_item_end without a tab item", "td_imgui.tab_item_end() td_imgui.window_end()",
         "no tab item is open to end"},
        {"tab_item_end after a tab that answered false",
         "td_imgui.tab_bar_begin('b') td_imgui.tab_item_begin('one', 1, 0) td_imgui.tab_item_end() "
         "td_imgui.tab_item_begin('two', 1, 0) td_imgui.tab_item_end() td_imgui.tab_bar_end() "
         "td_imgui.window_end()",
         "the innermost tab bar has no tab item open"},
        {"a tab item outside a tab bar", "td_imgui.tab_item_begin('t', 1, 0) td_imgui.window_end()",
         "no tab bar is open here"},
        {"tab_item_set_closed outside a tab bar", "td_imgui.tab_item_set_closed('t') td_imgui.window_end()",
         "no tab bar is open here"},
        {"menu_end without a menu", "td_imgui.menu_end() td_imgui.window_end()", "no menu is open to end"},
        {"menu_end_bar without a bar", "td_imgui.menu_end_bar() td_imgui.window_end()",
         "no menu bar is open"},
        {"menu_end_bar after a bar that answered false",
         "td_imgui.menu_begin_bar() td_imgui.menu_end_bar() td_imgui.window_end()", "no menu bar is open"},
        {"menu_end_main_bar without a bar", "td_imgui.menu_end_main_bar() td_imgui.window_end()",
         "no main menu bar is open"},
        {"popup_end after a popup that answered false",
         "td_imgui.popup_begin('never') td_imgui.popup_end() td_imgui.window_end()",
         "no popup is open to end"},
        {"list_box_end without a list box", "td_imgui.list_box_end() td_imgui.window_end()",
         "no list box is open to end"},
        {"a context popup for an item without an id",
         "td_imgui.text('t') td_imgui.popup_begin_context_item() td_imgui.window_end()",
         "the last item has no id"},
        {"an arrow direction past 3", "td_imgui.button_arrow('a', 7) td_imgui.window_end()",
         "arrow direction 7"},
        {"an arrow direction below 0", "td_imgui.button_arrow('a', -1) td_imgui.window_end()",
         "arrow direction -1"},
        {"an invisible button of no size", "td_imgui.invisible_button('b', 0, 0) td_imgui.window_end()",
         "an invisible button of 0 x 0"},
        {"an invisible button of NaN size", "td_imgui.invisible_button('b', 0/0, 5) td_imgui.window_end()",
         "an invisible button of"},
        {"invisible-button flags past the mouse buttons",
         "td_imgui.invisible_button('b', 5, 5, 8) td_imgui.window_end()", "mouse-button flags 0x8"},
        {"slider bounds that are NaN", "td_imgui.slider_1f('f', 0.5, 0/0, 1, 1) td_imgui.window_end()",
         "slider bounds"},
        {"slider bounds past half the float range",
         "td_imgui.slider_2f('f', 0, 0, -3e38, 1, 1) td_imgui.window_end()", "slider bounds"},
        {"integer slider bounds past half the range",
         "td_imgui.slider_1i('i', 0, -2147483647, 1) td_imgui.window_end()", "slider bounds"},
        {"every slider flag bit", "td_imgui.slider_1i_v2('i', 5, 0, 10, -1) td_imgui.window_end()",
         "slider flags 0xffffff0f are not ImGui's"},
        {"every colour-edit flag bit",
         "td_imgui.color_edit_rgba_v2('c', 1, 1, 1, 1, -1) td_imgui.window_end()",
         "colour-edit flags 0xe000f801 are not ImGui's"},
        {"two display options of a colour edit",
         "td_imgui.color_edit_rgba_v2('c', 1, 1, 1, 1, 3145728) td_imgui.window_end()",
         "more than one option"},
        {"an input-text callback flag", "td_imgui.input_text256_v2('t', 'x', 64) td_imgui.window_end()",
         "input-text callback flags 0x40"},
        {"input-text flags ImGui does not define",
         "td_imgui.input_text('t', 8, 'x', 1048576) td_imgui.window_end()",
         "input-text flags 0x100000 are not ImGui's"},
        {"input_float with %s", "td_imgui.input_float('f', 1, '%s') td_imgui.window_end()",
         "is no display format"},
        {"input_1f_v2 with %n", "td_imgui.input_1f_v2('f', 1, 0, '%n') td_imgui.window_end()",
         "is no display format"},
        {"a combo handle never given", "td_imgui.combo_box_draw(12345) td_imgui.window_end()",
         "12345 is no combo or list box"},
        {"a combo handle of 0", "td_imgui.combo_box_add_item(0, 'x') td_imgui.window_end()",
         "0 is no combo or list box"},
        {"a list box of a forged handle", "td_imgui.list_box_begin(-1, 10, 10) td_imgui.window_end()",
         "is no combo or list box"},
        {"a handle of the context before",
         "local h = td_imgui.combo_box_create('c') td_imgui.window_end() td_imgui.frame_end() "
         "td_imgui.terminate() td_imgui.init() " +
             std::string(kReopen) + "td_imgui.combo_box_draw(h, 0) td_imgui.window_end()",
         "is no combo or list box"},
        {"a progress bar of NaN", "td_imgui.progress_bar(0/0, 50, 10) td_imgui.window_end()",
         "a fraction that is not finite"},
        {"a coloured text of NaN", "td_imgui.text_rgba('t', 0/0, 1, 1, 1) td_imgui.window_end()",
         "a colour part that is not finite"},
        {"a wrapped text longer than a draw list holds",
         "td_imgui.begin_child('c', 50, 20, 0, 0) td_imgui.text_wrapped(string.rep('w ', 35000)) "
         "td_imgui.end_child() td_imgui.window_end()",
         "is shown cut"},
        {"a text of many lines longer than a draw list holds",
         "td_imgui.begin_child('c', 50, 20, 0, 0) td_imgui.text_unformatted_v2(string.rep('t\\n', 20000), "
         "'x') "
         "td_imgui.end_child() td_imgui.window_end()",
         "is shown cut"},
        {"labels null, empty, numbers and long",
         "td_imgui.button() td_imgui.same_line(0, -1) td_imgui.checkbox('', 1) td_imgui.same_line(0, -1) "
         "td_imgui.tree_node(5) td_imgui.same_line(0, -1) td_imgui.text(string.rep('y', 70000)) "
         "td_imgui.same_line(0, -1) td_imgui.radio_button(string.rep('x', 70000), 1) td_imgui.window_end()",
         ""},
    };
    // The loop lives in the shared fixture, so a new case needs no more than a row in the table
    // above.
    expect_each_misuse_traced_once(rows);
}

// Covers the state around the calls instead of their arguments: these would be ordinary calls
// inside an open frame. The list takes entries from each group of widgets, with begins, ends and
// plain draws among them, since an end with no frame has no stack to look at.
TEST_F(GuiWidgetsMisuse, EveryEntryOutsideAFrameAndWithoutAContextIsTraced) {
    // The engine has to exist even though no frame is open, because the calls are made from its
    // scripts.
    ASSERT_NE(create(), 0u);
    // The entries are written without the "td_imgui." in front. Arguments are valid in form where
    // that is possible, so that the missing frame or context is what gets reported.
    expect_traced_outside_a_frame({
        "text('t')",
        "button('b')",
        "checkbox('c', 1)",
        "slider_2f('s', 0, 0, 0, 1, 1)",
        "color_edit_rgba('c', 1, 1, 1, 1)",
        "input_text('t', 8, 'x')",
        "input_int('i', 1)",
        "combo_box_create('c')",
        "combo_box_draw(1, 0)",
        "tree_node('n')",
        "tree_pop()",
        "tab_bar_begin('b')",
        "tab_item_end()",
        "menu_begin_main_bar()",
        "popup_open('p')",
        "popup_end()",
        "text_link_open_url('l', 'u')",
    });
    // The list contains text_link_open_url with an address, and a refused call must not go on to
    // the launcher. The fixture emptied the list at the start of the test, so anything in it would
    // come from here.
    EXPECT_TRUE(opened_addresses().empty());
}

}  // namespace
}  // namespace gui_widgets_test
