// What the toolkit answers through the entries of windows, layout and style, on the recording
// renderer with no answer set.

#include "gui/layout/gui_layout_fixture.h"

namespace gui_layout_test {
namespace {

// Runs Lua snippets against a real GUI context and compares what the layout and style entries
// answer, as text or as drawn vertices. SetUp() makes one window and its GUI for each test.
// in_window() wraps a snippet in a complete frame and renders it, and last_batch() then reads back
// what that render gave the recording renderer, so it must follow the in_window() call it is
// about. Style changes are checked outside a frame.
class GuiLayoutToolkit : public GuiLayoutTest {
protected:
    void SetUp() override {
        GuiLayoutTest::SetUp();
        // The window must exist before td_imgui.init(), which answers 0 without one.
        id_ = create();
        ASSERT_NE(id_, 0u);
        ASSERT_EQ(lua.run("td_imgui.init()"), "");
    }
    // The values of `code` run inside a frame and a window placed at 40, 30 and sized 200 x 100.
    std::string in_window(const std::string& code) {
        // EXPECT, not ASSERT: an ASSERT returns without a value, which a function returning a
        // string cannot do.
        EXPECT_EQ(lua.run("td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) "
                          "td_imgui.window_begin('w', 40, 30, 200, 100, 0, 1, 0)"),
                  "");
        const std::string out = values(code);
        // Rendering here hands the batch to the renderer without waiting for the window's own
        // frame end.
        EXPECT_EQ(lua.run("td_imgui.window_end() td_imgui.frame_end() td_imgui.frame_render()"), "");
        return out;
    }
    tdc::OverlayBatch last_batch() {
        tdc::OverlayBatch drawn;
        EXPECT_TRUE(renderer_of(id_)->last_overlay(&drawn));
        return drawn;
    }
    tdc::u32 id_ = 0;
};

TEST_F(GuiLayoutToolkit, AWindowAnswersItsPlacement) {
    EXPECT_EQ(in_window("return td_imgui.get_window_pos_size()"), "40.0 30.0 200.0 100.0");
    EXPECT_EQ(in_window("return td_imgui.get_window_pos()"), "40.0 30.0");
    EXPECT_EQ(in_window("return td_imgui.get_window_size()"), "200.0 100.0");
}

TEST_F(GuiLayoutToolkit, ASizeSetOnFirstUseStaysWhenLaterFramesAskAgain) {
    const char* frame =
        "td_imgui.frame_begin(640, 480, 0, 0, false, false, 0.02) td_imgui.set_next_window_size(%d, %d, 4) "
        "td_imgui.window_begin_v3('s', 0) local w, h = td_imgui.get_window_size() td_imgui.window_end() "
        "td_imgui.frame_end() return w, h";
    char code[512];
    std::snprintf(code, sizeof(code), frame, 300, 150);
    EXPECT_EQ(values(code), "300.0 150.0");
    // The same window now asks for 120 x 80 and must still answer 300 x 150.
    std::snprintf(code, sizeof(code), frame, 120, 80);
    EXPECT_EQ(values(code), "300.0 150.0");
}

TEST_F(GuiLayoutToolkit, TheCursorMovesAsTheLayoutSays) {
    // Spacing moves the cursor down by the item spacing; an item of one text line by the line
    // height with spacing.
    EXPECT_EQ(
        in_window(
            "local _, y0 = td_imgui.get_cursor_pos() td_imgui.spacing() "
            "local _, y1 = td_imgui.get_cursor_pos() local _, sy = td_imgui.get_item_spacing() "
            "td_imgui.dummy(0, td_imgui.get_text_line_height()) local _, y2 = td_imgui.get_cursor_pos() "
            "return y1 - y0 == sy, y2 - y1 == td_imgui.get_text_line_height_with_spacing()"),
        "true true");
    // The available width runs from the cursor to the right edge, so an indent of 20 takes exactly
    // 20 from it.
    EXPECT_EQ(in_window("local w0 = td_imgui.get_content_region_available_width() td_imgui.indent(20) "
                        "local w1 = td_imgui.get_content_region_available_width() td_imgui.unindent(20) "
                        "return w0 - w1, td_imgui.get_content_region_available_width() == w0"),
              "20.0 true");
    // Two different numbers, so swapped axes would show.
    EXPECT_EQ(in_window("td_imgui.set_item_spacing(7, 9) return td_imgui.get_item_spacing()"), "7.0 9.0");
    // Back to one column before the window ends.
    EXPECT_EQ(
        in_window("td_imgui.columns(2, 1) local n = td_imgui.column_get_offset(1) td_imgui.columns(1, 0) "
                  "return n > 0"),
        "true");
}

TEST_F(GuiLayoutToolkit, ColourStylesAndRoundingsChangeTheStyle) {
    // Colour 2 is the window background.
    const std::string dark = values("td_imgui.set_style_colors('dark') return td_imgui.get_color(2)");
    // The upper-case name must take effect too, or both colours would be equal.
    const std::string light = values("td_imgui.set_style_colors('LIGHT') return td_imgui.get_color(2)");
    EXPECT_NE(dark, light);
    EXPECT_EQ(values("td_imgui.set_color(2, 0.25, 0.5, 0.75, 1) return td_imgui.get_color(2)"),
              "0.25 0.5 0.75 1.0");
    // An unknown name changes nothing: the colour set just above remains.
    EXPECT_EQ(values("td_imgui.set_style_colors('pink') return td_imgui.get_color(2)"), "0.25 0.5 0.75 1.0");
}

TEST_F(GuiLayoutToolkit, ADisabledBlockDimsItsItems) {
    const auto last_alpha = [](const tdc::OverlayBatch& b) {
        // Alpha is the top byte of the packed colour; the last vertex is taken as the separator's.
        return b.lists.at(0).vertices.back().rgba8 >> 24;
    };
    in_window("td_imgui.separator()");
    const tdc::u32 normal = last_alpha(last_batch());
    in_window("td_imgui.begin_disabled(1) td_imgui.separator() td_imgui.end_disabled()");
    const tdc::u32 dimmed = last_alpha(last_batch());
    // With 0 the block is opened and closed but must not dim, so alpha returns to the normal
    // value.
    in_window("td_imgui.begin_disabled(0) td_imgui.separator() td_imgui.end_disabled()");
    EXPECT_GT(normal, 0u);
    EXPECT_LT(dimmed, normal);
    EXPECT_EQ(last_alpha(last_batch()), normal);
}

}  // namespace
}  // namespace gui_layout_test
