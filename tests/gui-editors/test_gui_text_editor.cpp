// The colour text editor: its model's edits as a table, the texts it hands out, colouring by
// words, the words it takes, and its view driven with synthetic input.

#include <string>
#include <vector>

#include "gui-images-fonts/gui_draw_fixture.h"
#include "gui/gui_driver.h"
#include "tdc/clipboard.h"
#include "tdc/imgui_editors.h"
#include "tdn/imgui_editors.h"

namespace gui_draw_test {
namespace {

using tdc::imgui::TextColor;
using tdc::imgui::TextEditorModel;
using tdc::imgui::TextPos;

// The model is edited directly here, with no window or frame. Each case sets a text and a
// selection, runs one edit through a function pointer and compares text, cursor and changed flag,
// once writable and once read-only.
TEST(TextEditorModel, EditsGiveTheirTextCursorAndChangedFlag) {
    // Positions are line and column, both from 0, and a column counts bytes: typing the two-byte
    // character at {0, 2} leaves the cursor at {0, 4}. Equal anchor and cursor mean no selection.
    // The field changed is compared with both the edit's return value and the model's flag, and
    // lambdas fit the pointer only while they capture nothing.
    struct Case {
        const char* what;
        const char* text;
        TextPos anchor, cursor;
        bool (*edit)(TextEditorModel&);
        const char* expected;
        TextPos at;
        bool changed;
    };
    // Tab fills up to the next multiple of 4, so it adds two spaces at column 2 but four at column
    // 0. The selection over lines has its anchor {2, 2} after its cursor {0, 1}, which checks that
    // a backward selection is put in order first: "o" before it and "ree" after it remain.
    const Case cases[] = {
        {"typing",
         "ab",
         {0, 1},
         {0, 1},
         [](TextEditorModel& m) { return tdc::imgui::text_type(m, 'x'); },
         "axb",
         {0, 2},
         true},
        {"typing a two-byte character",
         "ab",
         {0, 2},
         {0, 2},
         [](TextEditorModel& m) { return tdc::imgui::text_type(m, 0xe9); },
         "ab\xc3\xa9",
         {0, 4},
         true},
        {"Enter in the middle of a line",
         "abcd",
         {0, 2},
         {0, 2},
         tdc::imgui::text_enter,
         "ab\ncd",
         {1, 0},
         true},
        {"Backspace at a line start",
         "ab\ncd",
         {1, 0},
         {1, 0},
         tdc::imgui::text_backspace,
         "abcd",
         {0, 2},
         true},
        {"Backspace at the text's start",
         "ab",
         {0, 0},
         {0, 0},
         tdc::imgui::text_backspace,
         "ab",
         {0, 0},
         false},
        {"Backspace over a two-byte character",
         "a\xc3\xa9",
         {0, 3},
         {0, 3},
         tdc::imgui::text_backspace,
         "a",
         {0, 1},
         true},
        {"Delete at a line end", "ab\ncd", {0, 2}, {0, 2}, tdc::imgui::text_delete, "abcd", {0, 2}, true},
        {"Tab to the next stop of 4", "ab", {0, 2}, {0, 2}, tdc::imgui::text_tab, "ab  ", {0, 4}, true},
        {"Tab at a line start", "ab", {0, 0}, {0, 0}, tdc::imgui::text_tab, "    ab", {0, 4}, true},
        {"a selection replaced by typing",
         "hello",
         {0, 1},
         {0, 4},
         [](TextEditorModel& m) { return tdc::imgui::text_type(m, 'X'); },
         "hXo",
         {0, 2},
         true},
        {"a selection over lines deleted",
         "one\ntwo\nthree",
         {2, 2},
         {0, 1},
         tdc::imgui::text_backspace,
         "oree",
         {0, 1},
         true},
        {"select-all then cut",
         "a\nb",
         {0, 0},
         {0, 0},
         [](TextEditorModel& m) {
             // The case starts with an empty selection, so the cut has something to take only
             // after this call.
             tdc::imgui::text_select_all(m);
             return tdc::imgui::text_clipboard_action(m, "cut");
         },
         "",
         {0, 0},
         true},
        {"a multi-line paste",
         "ab",
         {0, 1},
         {0, 1},
         [](TextEditorModel& m) {
             // The clipboard is filled inside the edit, so the case does not depend on what an
             // earlier case left there. The pasted \r\n must arrive as one line break, and the
             // cursor ends behind the pasted y at {1, 1}.
             tdc::clipboard::set_text("x\r\ny");
             return tdc::imgui::text_clipboard_action(m, "paste");
         },
         "ax\nyb",
         {1, 1},
         true},
        {"a paste of lines ending in a newline over a selection, lines below it",
         "ab\ncd\nef",
         {0, 1},
         {1, 1},
         [](TextEditorModel& m) {
             tdc::clipboard::set_text("1\n22\n\n");
             return tdc::imgui::text_clipboard_action(m, "paste");
         },
         "a1\n22\n\nd\nef",
         {3, 0},
         true},
    };
    for (const Case& c : cases) {
        for (bool read_only : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (read_only ? " (read-only)" : ""));
            // A new model for each run keeps the edits of one run out of the next.
            TextEditorModel m = tdc::imgui::text_model_make();
            ASSERT_TRUE(tdc::imgui::text_set(m, c.text));
            // The first placement, with false, sets the anchor; the second, with true, moves only
            // the cursor and so spans the selection between them.
            tdc::imgui::text_place(m, c.anchor, false);
            tdc::imgui::text_place(m, c.cursor, true);
            // Read-only is switched on only after the text and selection are in place, so that it
            // governs the edit alone.
            m.read_only = read_only;
            // Setting the text can raise this flag as well, so it is lowered here to make a later
            // true come from the edit.
            m.changed = false;
            const bool done = c.edit(m);
            if (read_only) {
                // The return value alone is left open for a read-only model; what must not happen
                // is an edit that reports success and marks the text changed.
                EXPECT_FALSE(done && m.changed);
                EXPECT_EQ(tdc::imgui::text_get(m), c.text);
                EXPECT_FALSE(m.changed);
            } else {
                // Backspace at the text's start is the case that expects false here: it is
                // writable, yet nothing is removed and the flag stays down.
                EXPECT_EQ(done, c.changed);
                EXPECT_EQ(tdc::imgui::text_get(m), c.expected);
                EXPECT_EQ(m.cursor, c.at);
                EXPECT_EQ(m.changed, c.changed);
            }
        }
    }
}

TEST(TextEditorModel, TheCutTextGoesToTheClipboard) {
    TextEditorModel m = tdc::imgui::text_model_make();
    tdc::imgui::text_set(m, "a\nb");
    tdc::imgui::text_select_all(m);
    EXPECT_TRUE(tdc::imgui::text_clipboard_action(m, "cut"));
    std::string got;
    ASSERT_TRUE(tdc::clipboard::get_text(&got));
    // The line break must reach the clipboard too, as a single newline.
    EXPECT_EQ(got, "a\nb");
    // An action has to match as a whole word, so a longer phrase that merely begins like one is
    // refused.
    EXPECT_FALSE(tdc::imgui::text_clipboard_action(m, "copy all"));
}

TEST(TextEditorModel, LuaIsColouredByItsWords) {
    TextEditorModel m = tdc::imgui::text_model_make();
    ASSERT_TRUE(tdc::imgui::text_set_language(m, "lua"));
    tdc::imgui::text_set(m, "local x = \"a\" -- c\n--[[ one\ntwo ]] y = 12");
    const std::vector<TextColor> first = tdc::imgui::text_colours(m, 0);
    ASSERT_EQ(first.size(), 18u);
    EXPECT_EQ(first[0], TextColor::keyword);
    EXPECT_EQ(first[4], TextColor::keyword);
    EXPECT_EQ(first[6], TextColor::identifier);
    EXPECT_EQ(first[8], TextColor::punctuation);
    EXPECT_EQ(first[10], TextColor::string);
    EXPECT_EQ(first[12], TextColor::string);
    EXPECT_EQ(first[14], TextColor::comment);
    EXPECT_EQ(first[17], TextColor::comment);
    // A block comment runs over the line break.
    const std::vector<TextColor> third = tdc::imgui::text_colours(m, 2);
    EXPECT_EQ(third[0], TextColor::comment);
    EXPECT_EQ(third[5], TextColor::comment);
    EXPECT_EQ(third[7], TextColor::identifier);
    EXPECT_EQ(third[11], TextColor::number);
    // C: a preprocessor line and a character literal.
    ASSERT_TRUE(tdc::imgui::text_set_language(m, "c"));
    tdc::imgui::text_set(m, "#include <x.h> // y\nchar c = 'a';");
    EXPECT_EQ(tdc::imgui::text_colours(m, 0)[3], TextColor::preprocessor);
    // Column 16 is the second slash: a comment ends the preprocessor colour within the same line.
    EXPECT_EQ(tdc::imgui::text_colours(m, 0)[16], TextColor::comment);
    EXPECT_EQ(tdc::imgui::text_colours(m, 1)[0], TextColor::keyword);
    EXPECT_EQ(tdc::imgui::text_colours(m, 1)[9], TextColor::char_literal);
    // Colourless when asked.
    ASSERT_TRUE(tdc::imgui::text_set_property_bool(m, "colorizer", false));
    // The same column was a keyword a moment ago, so the property must act on text that is already
    // set.
    EXPECT_EQ(tdc::imgui::text_colours(m, 1)[0], TextColor::default_text);
}

// Editors are kept by id outside the fixture, so they are freed after each test, and before the
// base class takes down what it set up. That keeps one test's texts from counting towards the
// total that another test fills.
class GuiTextEditor : public GuiDrawTest {
protected:
    void TearDown() override {
        tdc::imgui::editors_free_all();
        GuiDrawTest::TearDown();
    }
    // values gives the script's results as text. An answer that is no number, such as nil, makes
    // stoi throw, which fails the test.
    int integer(const std::string& code) { return std::stoi(values(code)); }
};

TEST_F(GuiTextEditor, TextsCursorAndWordsOfTheScriptEntries) {
    ASSERT_NE(create(), 0u);
    const int id = integer("return td_imgui.color_text_editor_create()");
    ASSERT_GT(id, 0);
    const std::string e = std::to_string(id);
    EXPECT_EQ(values("local e = " + e +
                     " td_imgui.color_text_editor_set_text(e, 'one\\ntwo\\nthree') "
                     "local l, c = td_imgui.color_text_editor_get_cursor_position(e) "
                     "td_imgui.color_text_editor_selection(e, 'select_line') "
                     "return td_imgui.color_text_editor_get_total_lines(e), l, c, "
                     "td_imgui.color_text_editor_get_selected_text(e), "
                     "td_imgui.color_text_editor_get_current_line_text(e), "
                     "td_imgui.color_text_editor_is_text_changed(e)"),
              "3 0 0 one\n two 1");
    EXPECT_EQ(values("local e = " + e +
                     " td_imgui.color_text_editor_selection(e, 'select_all') "
                     "td_imgui.color_text_editor_copy_paste_cut(e, 'delete') "
                     "return td_imgui.color_text_editor_get_text(e)"),
              "");
    // Colours by name: set, read back; an unknown name writes nothing.
    EXPECT_EQ(values("local e = " + e +
                     " td_imgui.color_text_editor_palette_set_color(e, 'keyword', 1, 0.5, 0, 1) "
                     "local a = table.pack(td_imgui.color_text_editor_palette_get_color(e, 'keyword')) "
                     "local b = table.pack(td_imgui.color_text_editor_palette_get_color(e, 'shade')) "
                     "return a[1], a[2], a[3], a[4], b[1], b[4]"),
              "1.0 0.5 0.0 1.0 0.0 0.0");
    // Unknown, empty and null words are refused, each traced.
    struct Word {
        // The end of the function's name, put after td_imgui.color_text_editor_ when the call is
        // built.
        const char* entry;
        const char* traced;
    };
    const Word words[] = {
        {"set_language", "is no language"},           {"set_palette", "is no palette"},
        {"set_property_bool", "is no bool property"}, {"copy_paste_cut", "is no clipboard action"},
        {"selection", "is no selection action"},
    };
    for (const Word& w : words)
        for (const char* arg : {"'klingon'", "''", "nil"}) {
            SCOPED_TRACE(std::string(w.entry) + " " + arg);
            // Without this reset, the trace left by 'klingon' would also satisfy the checks for
            // the empty word and nil.
            tdn::failure_traces_reset();
            // An empty result means that the script ran without an error: a refused word is traced
            // but does not stop the script.
            ASSERT_EQ(
                lua.run("td_imgui.color_text_editor_" + std::string(w.entry) + "(" + e + ", " + arg + ")"),
                "");
            EXPECT_TRUE(traced(w.traced));
        }
    // The two calls mark the upper limit from both sides: 9 is refused and 8 is taken.
    EXPECT_FALSE(tdn_imgui_color_text_editor_set_property_int(id, "tab_size", 9));
    EXPECT_TRUE(tdn_imgui_color_text_editor_set_property_int(id, "tab_size", 8));
    EXPECT_TRUE(tdn_imgui_color_text_editor_set_palette(id, "retro_blue"));
    EXPECT_TRUE(tdn_imgui_color_text_editor_set_language(id, "sql"));
    // A text past 16 MiB is refused and the text stays.
    ASSERT_TRUE(tdn_imgui_color_text_editor_set_text(id, "kept"));
    // 100 << 20 is 104857600 bytes, well past the limit for one editor.
    const std::string huge(size_t{100} << 20, 'x');
    EXPECT_FALSE(tdn_imgui_color_text_editor_set_text(id, huge.c_str()));
    EXPECT_STREQ(tdn_imgui_color_text_editor_get_text(id), "kept");
}

TEST_F(GuiTextEditor, AllEditorsTogetherHoldAtMost256MiBOfText) {
    ASSERT_NE(create(), 0u);
    const std::string full(tdc::imgui::kMaxEditorText, 'x');
    std::vector<int> ids;
    // The condition asks whether one more full text still fits. With texts of 16 MiB it holds for
    // 0 up to 15 texts held and stops at 16, when the total is exactly 268435456.
    for (size_t held = 0; held + full.size() <= tdc::imgui::kMaxEditorsText; held += full.size()) {
        int id = 0;
        ASSERT_TRUE(tdn_imgui_color_text_editor_create(&id));
        ASSERT_TRUE(tdn_imgui_color_text_editor_set_text(id, full.c_str()));
        ids.push_back(id);
    }
    EXPECT_EQ(ids.size(), 16u);
    int more = 0;
    // Creating an editor still succeeds at the full total, since the limit counts bytes of text
    // and an empty editor adds none.
    ASSERT_TRUE(tdn_imgui_color_text_editor_create(&more));
    // One byte is enough to be refused, so the sixteen texts fill the total exactly.
    EXPECT_FALSE(tdn_imgui_color_text_editor_set_text(more, "y"));
    EXPECT_TRUE(traced("past the 268435456 of all text editors together"));
    // A paste past the total changes nothing either; a text replaced by a shorter one makes room.
    tdc::clipboard::set_text("pasted");
    tdn_imgui_color_text_editor_copy_paste_cut(more, "paste");
    EXPECT_STREQ(tdn_imgui_color_text_editor_get_text(more), "");
    // The total must drop by the old text's size and rise by the new one's 5 bytes. That makes
    // room for the single byte and the six pasted ones that follow.
    ASSERT_TRUE(tdn_imgui_color_text_editor_set_text(ids[0], "short"));
    EXPECT_TRUE(tdn_imgui_color_text_editor_set_text(more, "y"));
    tdn_imgui_color_text_editor_copy_paste_cut(more, "paste");
    EXPECT_STREQ(tdn_imgui_color_text_editor_get_text(more), "pastedy");  // at the cursor, the start
}

TEST_F(GuiTextEditor, KilledAndForgedIdsFindNothing) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    const int id =
        integer("local e = td_imgui.color_text_editor_create() td_imgui.color_text_editor_kill(e) return e");
    // One id was real and then killed; the others were never handed out, among them zero and a
    // negative one.
    for (int gone : {id, 999, 0, -3}) {
        SCOPED_TRACE(gone);
        const std::string g = std::to_string(gone);
        tdn::failure_traces_reset();
        // Drawing and setting a text on such an id must do nothing, and the getters give their
        // failure values: nil for the text, 0 for the line count and two zeros for the cursor.
        EXPECT_EQ(frame("td_imgui.color_text_editor_render(" + g +
                            ", 't', 100, 100, 1) "
                            "td_imgui.color_text_editor_set_text(" +
                            g + ", 'x')",
                        "td_imgui.color_text_editor_get_text(" + g +
                            "), td_imgui.color_text_editor_get_total_lines(" + g +
                            "), td_imgui.color_text_editor_get_cursor_position(" + g + ")"),
                  "nil 0 0 0");
        EXPECT_TRUE(traced("text editor " + g + " is none"));
    }
    // The killed id is not handed out again, and the failed calls above used up none.
    EXPECT_EQ(integer("return td_imgui.color_text_editor_create()"), id + 1);
}

TEST_F(GuiTextEditor, TypedCharactersReachTheFocusedEditorOnly) {
    ASSERT_NE(create(), 0u);
    // A and B are Lua globals because each later frame runs a script of its own and could not see
    // locals.
    lua.run(
        "td_imgui.init() A = td_imgui.color_text_editor_create() B = td_imgui.color_text_editor_create()");
    const std::string both =
        "td_imgui.color_text_editor_render(A, 'A', 300, 100, 0) td_imgui.color_text_editor_render(B, 'B', "
        "300, 100, 0)";
    // Hover, press and release take a frame each, so that ImGui sees the button change. A is drawn
    // first and is 100 pixels high, so the point at y 30 lies in A and gives it the focus.
    frame(both, "", 100, 30, false);
    frame(both, "", 100, 30, true);
    frame(both, "", 100, 30, false);
    // The characters wait in the input queue until the next frame, where only the focused editor
    // may take them.
    for (char c : std::string("hi")) tdc::imgui::add_input_char(static_cast<unsigned>(c));
    // B's text is read by its length, 0, because an empty string would not show clearly in the
    // joined result.
    EXPECT_EQ(
        frame(both,
              "td_imgui.color_text_editor_get_text(A), #td_imgui.color_text_editor_get_text(B), "
              "td_imgui.color_text_editor_is_text_changed(A), td_imgui.color_text_editor_is_text_changed(B)",
              100, 30, false),
        "hi 0 1 0");
    // The next render edits nothing: the flag says so.
    EXPECT_EQ(frame(both, "td_imgui.color_text_editor_is_text_changed(A)", 100, 30, false), "0");
}

TEST_F(GuiTextEditor, AClickPlacesTheCursorADragSelectsAndCtrlCCtrlVDuplicate) {
    ASSERT_NE(create(), 0u);
    lua.run(
        "td_imgui.init() E = td_imgui.color_text_editor_create() "
        "td_imgui.color_text_editor_set_text(E, 'hello world\\nsecond line')");
    const std::string draw = "td_imgui.color_text_editor_render(E, 'E', 380, 200, 0)";
    // The text starts after a gutter of five characters of 7 pixels at the window's padding of 8;
    // lines are 13 pixels. Column 6 of line 1:
    const int x = 8 + 35 + 6 * 7 + 1, y = 8 + 13 + 5;
    frame(draw, "", x, y, false);
    frame(draw, "", x, y, true);
    EXPECT_EQ(frame(draw, "td_imgui.color_text_editor_get_cursor_position(E)", x, y, false), "1 6");
    // A drag from the start of line 0 to its column 5 selects "hello".
    const int x0 = 8 + 35 + 1, y0 = 8 + 5;
    // The button stays down over three frames while the mouse moves from column 0 through 2 to 5,
    // which makes this a drag and not separate clicks. The selection is read in the frame of the
    // release, so it must outlast it.
    frame(draw, "", x0, y0, true);
    frame(draw, "", x0 + 2 * 7, y0, true);
    frame(draw, "", x0 + 5 * 7, y0, true);
    EXPECT_EQ(frame(draw, "td_imgui.color_text_editor_get_selected_text(E)", x0 + 5 * 7, y0, false), "hello");
    // Select "second", copy, go to the line's end and paste.
    lua.run(
        "td_imgui.color_text_editor_set_text(E, 'abc') td_imgui.color_text_editor_selection(E, "
        "'select_all')");
    tdc::imgui::set_key(tdc::KC_LCONTROL, 1);
    tdc::imgui::set_key(tdc::KC_C, 1);
    frame(draw, "", x, y, false);
    tdc::imgui::set_key(tdc::KC_C, 0);
    // Control is let go before End is pressed, so that End arrives alone and not as a shortcut
    // with Control.
    tdc::imgui::set_key(tdc::KC_LCONTROL, 0);
    tdc::imgui::set_key(tdc::KC_END, 1);
    // End also drops the selection. With "abc" still selected, the paste would replace it with
    // itself and the text would stay "abc".
    frame(draw, "", x, y, false);
    tdc::imgui::set_key(tdc::KC_END, 0);
    tdc::imgui::set_key(tdc::KC_LCONTROL, 1);
    tdc::imgui::set_key(tdc::KC_V, 1);
    frame(draw, "", x, y, false);
    tdc::imgui::set_key(tdc::KC_V, 0);
    tdc::imgui::set_key(tdc::KC_LCONTROL, 0);
    // The keys are already up in this frame, so the text shows exactly one paste.
    EXPECT_EQ(frame(draw, "td_imgui.color_text_editor_get_text(E)", x, y, false), "abcabc");
}

TEST_F(GuiTextEditor, AKeywordIsDrawnInThePalettesKeywordColour) {
    const tdc::u32 w = create();
    ASSERT_NE(w, 0u);
    // No language is chosen, so a new editor must already treat local as a keyword. Red is given
    // to the keyword colour alone, which lets the vertices be counted by colour.
    lua.run(
        "td_imgui.init() E = td_imgui.color_text_editor_create() "
        "td_imgui.color_text_editor_set_text(E, 'local x') "
        "td_imgui.color_text_editor_palette_set_color(E, 'keyword', 1, 0, 0, 1)");
    frame("td_imgui.color_text_editor_render(E, 'E', 300, 100, 0)");
    // The five glyphs of "local", four corners each.
    EXPECT_EQ(count_of_colour(drawn(w), kRed), 20u);
    // The palette still holds red for keywords, but with no language no word is one, so the colour
    // must vanish from the drawing.
    lua.run("td_imgui.color_text_editor_set_language(E, 'none')");
    frame("td_imgui.color_text_editor_render(E, 'E', 300, 100, 0)");
    EXPECT_EQ(count_of_colour(drawn(w), kRed), 0u);
}

TEST_F(GuiTextEditor, AHundredThousandLinesDrawOnlyTheVisibleOnes) {
    const tdc::u32 w = create();
    ASSERT_NE(w, 0u);
    // Each line is 12 bytes, so the long text has 1200000 and stays within the limit for one
    // editor. Both texts have far more lines than the view of 200 pixels can show at 13 pixels
    // each.
    lua.run(
        "td_imgui.init() S = td_imgui.color_text_editor_create() L = td_imgui.color_text_editor_create() "
        "td_imgui.color_text_editor_set_text(S, string.rep('local a = 1\\n', 100)) "
        "td_imgui.color_text_editor_set_text(L, string.rep('local a = 1\\n', 100000))");
    frame("td_imgui.color_text_editor_render(S, 'S', 300, 200, 0)");
    const size_t small = gui_test::vertex_count(drawn(w));
    frame("td_imgui.color_text_editor_render(L, 'L', 300, 200, 0)");
    const size_t large = gui_test::vertex_count(drawn(w));
    // A thousand times as many lines may cost at most a quarter more vertices than the short text,
    // which fails as soon as lines outside the view are drawn.
    EXPECT_LT(large, small + small / 4);
}

}  // namespace
}  // namespace gui_draw_test
