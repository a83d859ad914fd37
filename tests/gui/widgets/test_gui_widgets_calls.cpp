// The td_imgui entries of widgets against the GUI layer's journal and answer seam: what each row
// reads, defaults and converts on the way to the layer, and what it pushes of the layer's answers.
// Then the exported forms with their own bodies, the clipboard, display formats and input sizes.

#include <cstring>

#include "gui/widgets/gui_widgets_fixture.h"
#include "tdc/clipboard.h"
#include "tdn/imgui.h"

namespace gui_widgets_test {
namespace {

// Runs script calls and exported functions against a GUI layer that writes its calls to a journal
// and takes its answers from the test. A table row names one script, the journal line it must
// leave and the values it must return, so one run checks what goes down to the layer and what
// comes back. Answers are set by operation name before the rows run and hold for the rows after
// them; an operation without one gives zeros, false or the value it was passed. The later tests
// call the exported functions directly and read the recorded addresses, the clipboard or the
// failure traces. Scripts need create() to have succeeded first.
struct Row {
    std::string what;
    std::string script;
    // Most prefixes end in a space, which keeps "imgui.text " from also matching a line of
    // "imgui.text_rgba".
    std::string journal_prefix;
    // Empty where no line of the prefix may exist, as in the row that looks for "imgui.none".
    std::string journalled;  // the last line of the prefix
    // The returned values as texts joined by a space: floats keep their decimal point ("2.0"), a
    // widget's truth value is 1 or 0, and a script without a return gives the empty text.
    std::string pushed;
};

// Adds the table runner and a shorthand for boolean answers. The base fixture empties the list of
// opened addresses and installs the recording launcher before each test, so a test here may
// compare the whole list.
class GuiWidgetsCalls : public GuiWidgetsTest {
protected:
    // Uses EXPECT checks, so a row that fails does not hide the rows after it; the scoped trace
    // names the row in the failure message.
    void expect(const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.what);
            // Neighbouring rows often share a prefix, as the three vslider_1f rows do. Without
            // this, a call that no longer reached the layer could be matched by the line of the
            // row before.
            tdc::Journal::get().clear();
            // The script has to run before the journal is read, since the line compared next is
            // the one it leaves.
            EXPECT_EQ(values(r.script), r.pushed);
            EXPECT_EQ(last_line(r.journal_prefix), r.journalled);
        }
    }
    // The key is the layer's operation without "imgui.", not the script's name for it:
    // tree_node_leaf_v2 is answered under "tree_node_ex", because that is the operation it
    // reaches.
    static void answer_true(const char* operation) {
        tdc::imgui::Answer a;
        a.boolean = true;
        tdc::imgui::set_answer(operation, a);
    }
};

// Text entries tell a number (12 gives "12.000000"), nil and a disallowed argument apart. Truth
// values are read as numbers, so 1 and '1' are true while Lua's own true counts as false. An
// integer argument given as 10.7 is read as 0, not 10, as the progress bar row shows. Counting
// with select('#', ...) proves that nothing was pushed, which a returned nil would not.
TEST_F(GuiWidgetsCalls, TextsLabelsAndTruthValuesReachTheLayerAsTheRulesSay) {
    ASSERT_NE(create(), 0u);
    // These operations answer true so that a pushed 1 can come from the layer alone; url and
    // selectable get no answer and their rows expect 0.
    answer_true("checkbox");
    answer_true("button");
    answer_true("tab_item_begin");
    answer_true("menu_item");
    answer_true("tree_node_ex");
    expect({
        {"text of a number", "td_imgui.text(12)", "imgui.text ", "imgui.text 12.000000", ""},
        {"text of nil", "td_imgui.text(nil)", "imgui.text ", "imgui.text [nil]", ""},
        {"text of nothing", "td_imgui.text()", "imgui.text ", "imgui.text [_NOT_ALLOWED_]", ""},
        {"text of a boolean", "td_imgui.text(true)", "imgui.text ", "imgui.text [_NOT_ALLOWED_]", ""},
        {"text_rgba of nil with its colour", "td_imgui.text_rgba(nil, 1, 0, 0, 1)", "imgui.text_rgba ",
         "imgui.text_rgba [nil] 1 0 0 1", ""},
        {"text_wrapped of a number", "td_imgui.text_wrapped(0.5)", "imgui.text_wrapped ",
         "imgui.text_wrapped 0.500000", ""},
        {"checkbox reads a boolean as false", "return td_imgui.checkbox('c', true)", "imgui.checkbox ",
         "imgui.checkbox c 0", "1"},
        {"checkbox reads 1 as true", "return td_imgui.checkbox('c', 1)", "imgui.checkbox ",
         "imgui.checkbox c 1", "1"},
        {"checkbox reads '1' as true", "return td_imgui.checkbox('c', '1')", "imgui.checkbox ",
         "imgui.checkbox c 1", "1"},
        {"a label 5 is the text 5", "return td_imgui.button(5, 1, 2)", "imgui.button ", "imgui.button 5 1 2",
         "1"},
        {"a label that is a table is null", "return td_imgui.button({})", "imgui.button ",
         "imgui.button (null) 0 0", "1"},
        {"text_unformatted_v1 passes no second text", "td_imgui.text_unformatted_v1('a', 'b')",
         "imgui.text_unformatted ", "imgui.text_unformatted a (null)", ""},
        {"text_unformatted_v2 passes both", "td_imgui.text_unformatted_v2('a', 'b')",
         "imgui.text_unformatted ", "imgui.text_unformatted a b", ""},
        {"url passes its texts in order", "return td_imgui.url('l', 'a', 't')", "imgui.url ",
         "imgui.url l a t", "0"},
        {"underline gathers four numbers", "td_imgui.underline(1, 0.5, 0, 1)", "imgui.underline ",
         "imgui.underline 1,0.5,0,1", ""},
        {"text_link_open_url pushes nothing", "return select('#', td_imgui.text_link_open_url('l', 'u'))",
         "imgui.text_link_open_url ", "imgui.text_link_open_url l u", "0"},
        {"progress_bar", "td_imgui.progress_bar(0.5, 10.7, 20, 'o')", "imgui.progress_bar ",
         "imgui.progress_bar 0.5 0 20 o", ""},
        {"tab_item_begin passes a flag that starts true and pushes the answer only",
         "return td_imgui.tab_item_begin('t', 1, 0)", "imgui.tab_item_begin ", "imgui.tab_item_begin t 1 0",
         "1"},
        {"tab_item_begin reads a boolean as false", "return td_imgui.tab_item_begin('t', true, 2)",
         "imgui.tab_item_begin ", "imgui.tab_item_begin t 0 2", "1"},
        {"tab_item_begin_v2 passes no flag", "return td_imgui.tab_item_begin_v2('t', 0)",
         "imgui.tab_item_begin ", "imgui.tab_item_begin t - 0", "1"},
        {"menu_item reads true as false and 1 as true", "return td_imgui.menu_item('m', 's', true, 1)",
         "imgui.menu_item ", "imgui.menu_item m s 0 1", "1"},
        {"tree_node_leaf_v2 is tree_node_ex", "return td_imgui.tree_node_leaf_v2('x', 4)",
         "imgui.tree_node_ex ", "imgui.tree_node_ex x 4", "1"},
        {"one function", "return rawequal(td_imgui.tree_node_ex, td_imgui.tree_node_leaf_v2)", "imgui.none",
         "", "true"},
        {"selectable passes no size", "return td_imgui.selectable('s', 1, 2)", "imgui.selectable ",
         "imgui.selectable s 1 2 -", "0"},
        {"popup_begin_context_item", "return td_imgui.popup_begin_context_item('p')",
         "imgui.popup_begin_context ", "imgui.popup_begin_context p", "0"},
        {"popup_begin_context_item without a label", "return td_imgui.popup_begin_context_item()",
         "imgui.popup_begin_context ", "imgui.popup_begin_context (null)", "0"},
    });
}

// Array widgets are given a zeroed result array ahead of the script's values, so slider_2f
// journals "0,0 0.25,0.5". What is pushed comes from the result array: slider_3f has no answer and
// returns three zeros, not its 1, 2, 3. The last number of vslider_1f is a float cut toward zero,
// so 2.9 gives 2, -2.9 gives -2 where rounding down would give -3, and NaN gives 0.
TEST_F(GuiWidgetsCalls, SlidersAndColourEditorsPassTheirArraysDefaultsAndFormat) {
    ASSERT_NE(create(), 0u);
    // The answer differs from the 0.25 and 0.5 passed in, so the row fails if the inputs are
    // pushed back in place of the result.
    answer_floats("slider_2f", {0.75f, 0.125f});
    answer_floats("color_edit_4f", {0.25f, 0.5f, 0.75f, 1.0f});
    answer_floats("slider_1f", {0.5f});
    answer_floats("vslider_1f", {0.25f});
    tdc::imgui::Answer seven;
    // Differs from the 5 the scripts pass, so the slider_1i rows show the layer's answer. The
    // vslider_1i rows have none set and get their 5 back.
    seven.integer = 7;
    tdc::imgui::set_answer("slider_1i", seven);
    expect({
        {"slider_2f passes a zeroed result, the values, its numbers and the format",
         "return td_imgui.slider_2f('s', 0.25, 0.5, 0, 1, 1)", "imgui.slider_2f ",
         "imgui.slider_2f s 0,0 0.25,0.5 0 1 1 %.3f", "0.75 0.125"},
        {"slider_3f with what the answer does not cover", "return td_imgui.slider_3f('s', 1, 2, 3, 0, 5, 0)",
         "imgui.slider_3f ", "imgui.slider_3f s 0,0,0 1,2,3 0 5 0 %.3f", "0.0 0.0 0.0"},
        {"slider_1f passes the format", "return td_imgui.slider_1f('f', 0.5, 0, 1, 2)", "imgui.slider_1f ",
         "imgui.slider_1f f 0.5 0 1 2 %.3f", "0.5"},
        {"vslider_1f truncates its last number", "return td_imgui.vslider_1f('v', 20, 100, 0.5, 0, 1, 2.9)",
         "imgui.vslider_1f ", "imgui.vslider_1f v 20 100 0.5 0 1 2", "0.25"},
        {"vslider_1f truncates toward zero", "return td_imgui.vslider_1f('v', 20, 100, 0.5, 0, 1, -2.9)",
         "imgui.vslider_1f ", "imgui.vslider_1f v 20 100 0.5 0 1 -2", "0.25"},
        {"vslider_1f with NaN flags", "return td_imgui.vslider_1f('v', 20, 100, 0.5, 0, 1, 0/0)",
         "imgui.vslider_1f ", "imgui.vslider_1f v 20 100 0.5 0 1 0", "0.25"},
        {"slider_1i passes 0 flags", "return td_imgui.slider_1i('i', 5, 0, 10)", "imgui.slider_1i ",
         "imgui.slider_1i i 5 0 10 0", "7"},
        {"slider_1i_v2 passes its flags", "return td_imgui.slider_1i_v2('i', 5, 0, 10, 16)",
         "imgui.slider_1i ", "imgui.slider_1i i 5 0 10 16", "7"},
        {"vslider_1i passes 0 flags", "return td_imgui.vslider_1i('v', 20, 100, 5, 0, 10)",
         "imgui.vslider_1i ", "imgui.vslider_1i v 20 100 5 0 10 0", "5"},
        {"vslider_1i_v2 passes its flags", "return td_imgui.vslider_1i_v2('v', 20, 100, 5, 0, 10, 32)",
         "imgui.vslider_1i ", "imgui.vslider_1i v 20 100 5 0 10 32", "5"},
        {"color_edit_rgba passes 0", "return td_imgui.color_edit_rgba('c', 1, 0.5, 0, 1)",
         "imgui.color_edit_4f ", "imgui.color_edit_4f c 0,0,0,0 1,0.5,0,1 0", "0.25 0.5 0.75 1.0"},
        {"color_edit_rgba_v2 passes its flags", "return td_imgui.color_edit_rgba_v2('c', 1, 0.5, 0, 1, 8)",
         "imgui.color_edit_4f ", "imgui.color_edit_4f c 0,0,0,0 1,0.5,0,1 8", "0.25 0.5 0.75 1.0"},
        {"color_picker_rgba without an answer pushes the zeroed result",
         "return td_imgui.color_picker_rgba('c', 1, 0.5, 0, 1)", "imgui.color_picker_4f ",
         "imgui.color_picker_4f c 0,0,0,0 1,0.5,0,1 0", "0.0 0.0 0.0 0.0"},
    });
}

// Each input pushes the text or value first and the report after it, except the input_1f to
// input_4f forms, which push values alone. The sizes count differently: input_text of size 2 keeps
// two characters, "ab", while input_text_multiline of size 4 keeps three, "abc", because its size
// includes the terminator. Size 0 selects 4096 in both.
TEST_F(GuiWidgetsCalls, InputsMakeTheirBuffersAndPushTheTextAndReport) {
    ASSERT_NE(create(), 0u);
    // An empty text still takes its place in the line, hence the two spaces in "t 8  0 1" and the
    // leading space in the pushed " 0".
    expect({
        {"input_text256 cuts 300 characters to 255",
         "local t, r = td_imgui.input_text256('t', string.rep('x', 300)) return #t, r",
         "imgui.input_text256 ", std::string("imgui.input_text256 t ").append(255, 'x').append(" 0 1"),
         "255 0"},
        {"input_text256_v2 passes its flags", "return td_imgui.input_text256_v2('t', 'abc', 32)",
         "imgui.input_text256 ", "imgui.input_text256 t abc 32 1", "abc 0"},
        {"input_text with size 0 has capacity 4096", "return td_imgui.input_text('t', 0, 'abc', 0)",
         "imgui.input_text ", "imgui.input_text t 4096 abc 0 1", "abc 0"},
        {"input_text cuts to its capacity", "return td_imgui.input_text('t', 2, 'abc', 0)",
         "imgui.input_text ", "imgui.input_text t 2 ab 0 1", "ab 0"},
        {"input_text with no text", "return td_imgui.input_text('t', 8)", "imgui.input_text ",
         "imgui.input_text t 8  0 1", " 0"},
        {"input_text_multiline keeps size - 1 characters",
         "return td_imgui.input_text_multiline('m', 'abcd', 4, 200, 100, 0)", "imgui.input_text_multiline ",
         "imgui.input_text_multiline m abc 4 200 100 0 1", "abc 0"},
        {"input_text_multiline of size 5",
         "return td_imgui.input_text_multiline('m', 'abcd', 5, 200, 100, 0)", "imgui.input_text_multiline ",
         "imgui.input_text_multiline m abcd 5 200 100 0 1", "abcd 0"},
        {"input_text_multiline with size 0 has 4096 bytes", "return td_imgui.input_text_multiline('m', 'x')",
         "imgui.input_text_multiline ", "imgui.input_text_multiline m x 4096 0 0 0 1", "x 0"},
        {"input_int pushes the value and the report", "return td_imgui.input_int('i', 7, 1, 10, 0)",
         "imgui.input_int ", "imgui.input_int i 7 1 10 0 1", "7 0"},
        {"input_int reads a numeric string", "return td_imgui.input_int('i', '7')", "imgui.input_int ",
         "imgui.input_int i 7 0 0 0 1", "7 0"},
        {"input_float passes its text unchanged", "return td_imgui.input_float('f', 1, '%s', 0.5, 2, 4)",
         "imgui.input_float ", "imgui.input_float f 1 %s 0.5 2 4 1", "1.0 0"},
        {"input_1f passes 0 and no format", "return td_imgui.input_1f('f', 2)", "imgui.input_1f ",
         "imgui.input_1f f 2 0 (null)", "2.0"},
        {"input_2f_v2 passes its flags and format", "return td_imgui.input_2f_v2('f', 1, 2, 3, '%.1f')",
         "imgui.input_2f ", "imgui.input_2f f 1,2 3 %.1f", "1.0 2.0"},
        {"input_4f", "return td_imgui.input_4f('f', 1, 2, 3, 4)", "imgui.input_4f ",
         "imgui.input_4f f 1,2,3,4 0 (null)", "1.0 2.0 3.0 4.0"},
        {"combo_box_draw passes -1", "return td_imgui.combo_box_draw(7, 2)", "imgui.combo_box_draw ",
         "imgui.combo_box_draw 7 2 -1", "2"},
        {"combo_box_draw_v2 passes its height", "return td_imgui.combo_box_draw_v2(7, 2, 5)",
         "imgui.combo_box_draw ", "imgui.combo_box_draw 7 2 5", "2"},
        {"list_box_draw reaches list_box_draw_v2", "return td_imgui.list_box_draw(7, 2)",
         "imgui.list_box_draw_v2 ", "imgui.list_box_draw_v2 7 2 -1", "2"},
        {"list_box_draw_v2", "return td_imgui.list_box_draw_v2(7, 2, 3)", "imgui.list_box_draw_v2 ",
         "imgui.list_box_draw_v2 7 2 3", "2"},
    });

    // What the answer writes comes back: the edited text cut to the buffer, and the report.
    tdc::imgui::Answer edited;
    // Longer than each buffer below, so every one of the three calls has to cut it: to 4096, 2 and
    // 255 characters.
    edited.text = std::string(5000, 'y');
    // For text inputs the integer of the answer is the report, pushed as the second value.
    edited.integer = 3;
    tdc::imgui::set_answer("input_text", edited);
    tdc::imgui::set_answer("input_text256", edited);
    // All 4096 characters of the default capacity are usable here, so the terminator is not taken
    // out of it.
    EXPECT_EQ(values("local t, r = td_imgui.input_text('t', 0, 'abc', 0) return #t, r"), "4096 3");
    EXPECT_EQ(values("local t, r = td_imgui.input_text('t', 2, 'abc', 0) return t, r"), "yy 3");
    // The fixed buffer of 256 bytes does count its terminator, which leaves 255.
    EXPECT_EQ(values("local t, r = td_imgui.input_text256('t', 'abc') return #t, r"), "255 3");
    tdc::imgui::Answer negative;
    // A negative report must reach the script with its sign. The value stays 7, since the integer
    // of this answer sets the report and not the edited number.
    negative.integer = -1;
    tdc::imgui::set_answer("input_int", negative);
    EXPECT_EQ(values("return td_imgui.input_int('i', 7)"), "7 -1");
}

// The return value of the link function is true with no engine, with no click and with a launcher
// that fails, so a caller cannot learn from it whether an address was opened. The recorded
// addresses show that instead.
TEST_F(GuiWidgetsCalls, ExportsWithTheirOwnBodies) {
    // Whatever the toolkit did, also without a window.
    EXPECT_TRUE(tdn_imgui_text_link_open_url("label", "https://example.org/"));
    ASSERT_NE(create(), 0u);
    EXPECT_TRUE(tdn_imgui_text_link_open_url("label", "https://example.org/"));
    // With no answer set the link counts as not clicked, so neither of the two calls above may
    // reach the launcher.
    EXPECT_TRUE(opened_addresses().empty());
    tdc::imgui::Answer clicked;
    // A true answer stands for a click, for both the link and the url operation.
    clicked.boolean = true;
    tdc::imgui::set_answer("text_link_open_url", clicked);
    tdc::imgui::set_answer("url", clicked);
    g_launcher_answer = false;  // a launcher that cannot start: traced, still true
    // Drops earlier traces so that the text looked for below can come from the next call alone.
    tdn::failure_traces_reset();
    EXPECT_TRUE(tdn_imgui_text_link_open_url("label", "https://example.org/"));
    EXPECT_TRUE(traced("could not be opened"));
    g_launcher_answer = true;
    // Without an address the label is opened in its place, so "docs/readme.txt" appears in the
    // list; url does the same with "label" two lines on.
    EXPECT_TRUE(tdn_imgui_text_link_open_url("docs/readme.txt", nullptr));
    EXPECT_TRUE(tdn_imgui_url("label", "mailto:a@b.c", "tip"));
    EXPECT_TRUE(tdn_imgui_url("label", nullptr, nullptr));
    // Four entries in call order. The first is from the call whose launcher answered false,
    // because the recorder stores the address before it answers.
    EXPECT_EQ(opened_addresses(),
              (std::vector<std::string>{"https://example.org/", "docs/readme.txt", "mailto:a@b.c", "label"}));

    tdc::Journal::get().clear();
    tdc::imgui::Answer three;
    three.integer = 3;
    // Set under the v2 name because the exported list_box_draw reaches that operation; under its
    // own name the answer would not be used.
    tdc::imgui::set_answer("list_box_draw_v2", three);
    EXPECT_EQ(tdn_imgui_list_box_draw(5, 1, 2), 3);
    EXPECT_EQ(last_line("imgui.list_box_draw_v2"), "imgui.list_box_draw_v2 5 1 2");
    // The flags arrive as a float and are cut to an integer, 33.9 to 33.
    tdn_imgui_vslider_1f("v", 1, 2, 0.5f, 0, 1, 33.9f);
    EXPECT_EQ(last_line("imgui.vslider_1f"), "imgui.vslider_1f v 1 2 0.5 0 1 33");
    // 1e30 does not fit an int, and C++ leaves such a conversion undefined, so the range must be
    // tested before the cast; the result is 0 flags.
    tdn_imgui_vslider_1f("v", 1, 2, 0.5f, 0, 1, 1e30f);
    EXPECT_EQ(last_line("imgui.vslider_1f"), "imgui.vslider_1f v 1 2 0.5 0 1 0");
}

// Copies at most size - 1 characters, ends them with a zero and fills the rest of the given size
// with zeros. For "ab" and size 4 that is a, b, 0, 0, with the last two bytes of the six
// untouched.
TEST_F(GuiWidgetsCalls, TheClipboardCopiesBoundedAndTerminated) {
    struct ClipRow {
        const char* what;
        const char* text;  // null: nothing set
        // The size told to the function, kept below the real six bytes so that a write past it
        // shows in the comparison.
        size_t size;
        std::vector<char> written;  // the buffer of 6 bytes of 0x7f afterwards
    };
    // Not zero, so padding written by the copy can be told from bytes it left alone.
    const char x = 0x7f;
    const ClipRow rows[] = {
        {"a long text is cut and terminated", "abcdef", 4, {'a', 'b', 'c', 0, x, x}},
        {"a short text is followed by zeros", "ab", 4, {'a', 'b', 0, 0, x, x}},
        {"a text that fills the buffer but for its terminator", "abc", 4, {'a', 'b', 'c', 0, x, x}},
        {"a size of 1 holds the terminator", "abc", 1, {0, x, x, x, x, x}},
        {"a size of 0 writes nothing", "abc", 0, {x, x, x, x, x, x}},
        {"nothing set leaves the buffer", nullptr, 4, {x, x, x, x, x, x}},
        {"the empty text", "", 3, {0, 0, 0, x, x, x}},
    };
    for (const ClipRow& r : rows) {
        SCOPED_TRACE(r.what);
        // Clearing is not the same as setting an empty text: after a clear the copy leaves the
        // buffer as it was, while the empty text still writes its zeros.
        if (r.text)
            tdn_imgui_clipboard_set_text(r.text);
        else
            tdc::clipboard::clear();
        // A new buffer for each row, so bytes written for an earlier row cannot satisfy this one.
        std::vector<char> buffer(6, x);
        tdn_imgui_clipboard_get_text(buffer.data(), r.size);
        EXPECT_EQ(buffer, r.written);
    }
    tdn_imgui_clipboard_get_text(nullptr, 8);  // nothing to write to

    ASSERT_NE(create(), 0u);
    tdc::clipboard::clear();
    // The script form returns an empty text both for nothing set and for an empty text; only
    // get_text tells the two apart.
    EXPECT_EQ(values("return td_imgui.clipboard_get_text_64k()"), "");
    EXPECT_EQ(values("td_imgui.clipboard_set_text('') return td_imgui.clipboard_get_text_64k()"), "");
    // 70000 characters are cut to 65535, which is 64 KiB less the terminator.
    EXPECT_EQ(
        values(
            "td_imgui.clipboard_set_text(string.rep('z', 70000)) return #td_imgui.clipboard_get_text_64k()"),
        "65535");
    // A number is stored as its text, which the direct read below confirms without going through
    // the script.
    EXPECT_EQ(values("td_imgui.clipboard_set_text(42) return td_imgui.clipboard_get_text_64k()"), "42");
    std::string held;
    ASSERT_TRUE(tdc::clipboard::get_text(&held));
    EXPECT_EQ(held, "42");
    // A table is no text: the clipboard goes back to nothing set.
    EXPECT_EQ(values("td_imgui.clipboard_set_text({}) return td_imgui.clipboard_get_text_64k()"), "");
    // The call returning false proves that the earlier "42" is gone and that no empty text was
    // stored in its place.
    EXPECT_FALSE(tdc::clipboard::get_text(&held));
}

// A display format is handed one float, so it must hold exactly one complete floating-point
// conversion. Anything more would make a printf-style function read an argument that was not
// passed.
TEST_F(GuiWidgetsCalls, DisplayFormatsOfOneFloatOnly) {
    // "%%" prints a percent sign and takes no argument, so "x = %.1f %%" still counts as one
    // conversion. Flags, width and precision may be combined, as in "%-+8.3G".
    for (const char* ok : {"%.3f", "%10.2f", "%e", "x = %.1f %%", "%-+8.3G", "%a"})
        EXPECT_TRUE(tdc::imgui::float_format_ok(ok, 1)) << ok;
    // Refused for different reasons: a conversion of another type, two conversions, a percent sign
    // with nothing after it, no conversion at all, a width of three digits, and a precision
    // without its letter.
    for (const char* refused : {"%s", "%n", "%d", "%f%f", "%", "%.3f%", "", "%100f", "%.3"})
        EXPECT_FALSE(tdc::imgui::float_format_ok(refused, 1)) << refused;
}

// The size is checked in full width before any buffer is made: 2^40 would become 0 if first cut to
// 32 bits, and 0 means the default capacity. The limit is 1048576, so 1048577 is the first size
// refused.
TEST_F(GuiWidgetsCalls, SizesPastTheLimitAllocateNothing) {
    ASSERT_NE(create(), 0u);
    // The trace is a part of the message and repeats the size as the script gave it.
    struct SizeRow {
        const char* script;
        const char* trace;
    };
    // AddressSanitizer's allocation limit would abort the process on any of these buffers.
    const SizeRow rows[] = {
        {"return td_imgui.input_text('t', -1, 'x', 0)", "a text size of -1"},
        {"return td_imgui.input_text('t', math.maxinteger, 'x', 0)", "a text size of 9223372036854775807"},
        {"return td_imgui.input_text('t', 1048577, 'x', 0)", "a text size of 1048577"},
        {"return td_imgui.input_text_multiline('m', 'x', 2^40)", "a text size of 1099511627776"},
        {"return td_imgui.input_text_multiline('m', 'x', -5)", "a text size of -5"},
    };
    for (const SizeRow& r : rows) {
        SCOPED_TRACE(r.script);
        tdn::failure_traces_reset();
        tdc::Journal::get().clear();
        // A refused call still pushes both values, an empty text and a report of 0, so scripts
        // that unpack two results keep working.
        EXPECT_EQ(values(r.script), " 0");
        EXPECT_TRUE(traced(r.trace));
        // No space after the prefix here, so lines of input_text_multiline would be found as well.
        EXPECT_EQ(last_line("imgui.input_text"), "");  // nothing reached the layer
    }
    // The largest size is taken.
    tdc::Journal::get().clear();
    EXPECT_EQ(values("local t, r = td_imgui.input_text('t', 1048576, 'x', 0) return t, r"), "x 0");
    EXPECT_EQ(last_line("imgui.input_text "), "imgui.input_text t 1048576 x 0 1");

    // The exported forms refuse what no buffer holds.
    char buffer[8] = "abc";
    // Starts at a value no refusal gives, so the 0 below shows that the report was written and not
    // just left.
    int report = 9;
    // The exported form takes size 0 as no buffer, unlike the script entry, where 0 asks for 4096.
    EXPECT_FALSE(tdn_imgui_input_text("t", 0, buffer, 0, &report));
    EXPECT_EQ(report, 0);
    EXPECT_FALSE(tdn_imgui_input_text_multiline("t", buffer, 0, 0, 0, 0, &report));
    EXPECT_FALSE(tdn_imgui_input_text("t", 7, nullptr, 0, &report));
    // Neither refusal that was given this buffer may have changed it.
    EXPECT_STREQ(buffer, "abc");
}

}  // namespace
}  // namespace gui_widgets_test
