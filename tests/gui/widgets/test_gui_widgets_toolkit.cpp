// What the toolkit's widgets answer to the mouse and the keyboard through the entries, on the
// recording renderer with no answer set: frames driven with frame_begin_v2's mouse and the input
// feeds, each widget found by the rectangle the layer reports for it.

#include <sstream>

#include "gui/widgets/gui_widgets_fixture.h"
#include "tdc/clipboard.h"
#include "tdc/keyboard.h"
#include "tdn/imgui.h"

namespace gui_widgets_test {
namespace {

// The rectangle of the last item as "centre x, centre y" results of a frame.
constexpr const char* kCentre =
    " local x0, y0 = td_imgui.get_item_rect_min() local x1, y1 = td_imgui.get_item_rect_max() "
    "cx, cy = math.floor((x0 + x1) / 2), math.floor((y0 + y1) / 2) ";

class GuiWidgetsToolkit : public GuiWidgetsTest {
protected:
    void SetUp() override {
        GuiWidgetsTest::SetUp();
        ASSERT_NE(create(), 0u);
        ASSERT_EQ(lua.run("td_imgui.init()"), "");
    }

    // The centre the body's widget was drawn at, from the second of two frames with the mouse away
    // (a tab bar lays its tabs out at its first end).
    void find(const std::string& body, int flags = 1) {
        frame(-100, -100, false, body, "", flags);
        std::istringstream in(frame(-100, -100, false, body, "cx, cy", flags));
        in >> x_ >> y_;
        ASSERT_GT(x_, 0);
        ASSERT_GT(y_, 0);
    }

    // A click at the centre: a frame hovering it, one pressing, one releasing; the results of each.
    std::vector<std::string> click(const std::string& body, const std::string& results, int flags = 1) {
        return {frame(x_, y_, false, body, results, flags), frame(x_, y_, true, body, results, flags),
                frame(x_, y_, false, body, results, flags)};
    }

    int x_ = 0, y_ = 0;
};

TEST_F(GuiWidgetsToolkit, AButtonPressedAndReleasedOverItAnswersOnce) {
    const std::string body = std::string("b = td_imgui.button('press me', 100, 30)") + kCentre;
    find(body);
    EXPECT_EQ(click(body, "b"), (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ(frame(x_, y_, false, body, "b"), "0");
    // Released elsewhere: no press.
    frame(x_, y_, true, body, "b");
    EXPECT_EQ(frame(390, 290, false, body, "b"), "0");
}

TEST_F(GuiWidgetsToolkit, ACheckBoxTogglesItsState) {
    ASSERT_EQ(lua.run("state = 0"), "");
    const std::string body = std::string("state = td_imgui.checkbox('check', state)") + kCentre;
    find(body);
    EXPECT_EQ(click(body, "state"), (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ(frame(x_, y_, false, body, "state"), "1");
    EXPECT_EQ(click(body, "state").back(), "0");
}

TEST_F(GuiWidgetsToolkit, DraggingASliderToItsRightEndAnswersTheMaximum) {
    ASSERT_EQ(lua.run("v = 5"), "");
    const std::string body = std::string("v = td_imgui.slider_1f('slide', v, 0, 10, 1)") + kCentre;
    find(body);
    frame(x_, y_, false, body);
    frame(x_, y_, true, body);
    frame(x_ + 300, y_, true, body);
    EXPECT_EQ(frame(x_ + 300, y_, true, body, "v"), "10.0");
    EXPECT_EQ(frame(x_ + 300, y_, false, body, "v"), "10.0");
}

TEST_F(GuiWidgetsToolkit, TypingIntoATextInputAndEnter) {
    ASSERT_EQ(lua.run("t = ''"), "");
    const std::string body = std::string("t, r = td_imgui.input_text('field', 32, t, 0)") + kCentre;
    find(body);
    click(body, "t");
    const auto type = [&](unsigned int c) {
        tdn_imgui_add_input_char(c);
        return frame(x_, y_, false, body, "t, r");
    };
    EXPECT_EQ(type('h'), "h 1");
    EXPECT_EQ(type('i'), "hi 1");
    EXPECT_EQ(frame(x_, y_, false, body, "t, r"), "hi 0");

    // Select all and copy: the engine's clipboard holds the text; a paste over the selection puts
    // the clipboard's text in.
    tdc::clipboard::clear();
    const auto keys = [&](std::initializer_list<tdc::KeyCode> down, int state) {
        for (tdc::KeyCode k : down) tdn_imgui_set_key(k, state);
    };
    keys({tdc::KC_LCONTROL, tdc::KC_A}, 1);
    frame(x_, y_, false, body);
    keys({tdc::KC_A}, 0);
    keys({tdc::KC_C}, 1);
    frame(x_, y_, false, body);
    keys({tdc::KC_C}, 0);
    std::string copied;
    ASSERT_TRUE(tdc::clipboard::get_text(&copied));
    EXPECT_EQ(copied, "hi");
    EXPECT_EQ(values("return td_imgui.clipboard_get_text_64k()"), "hi");
    ASSERT_EQ(lua.run("td_imgui.clipboard_set_text('pasted')"), "");
    keys({tdc::KC_V}, 1);
    EXPECT_EQ(frame(x_, y_, false, body, "t, r"), "pasted 1");
    keys({tdc::KC_V, tdc::KC_LCONTROL}, 0);
    frame(x_, y_, false, body);

    keys({tdc::KC_RETURN}, 1);
    EXPECT_EQ(frame(x_, y_, false, body, "t, r"), "pasted 2");
    keys({tdc::KC_RETURN}, 0);
    EXPECT_EQ(frame(x_, y_, false, body, "t, r"), "pasted 0");
}

TEST_F(GuiWidgetsToolkit, AComboOpenedAndItsSecondItemClickedAnswersOne) {
    ASSERT_EQ(
        lua.run("h = td_imgui.combo_box_create('scenes') for _, n in ipairs({'first', 'second', 'third'}) "
                "do td_imgui.combo_box_add_item(h, n) end cur = 0 "
                "g = td_imgui.combo_box_create('a') return"),
        "");
    EXPECT_NE(values("return h"), "0");
    EXPECT_NE(values("return h == g"), "true");
    const std::string body = std::string("cur = td_imgui.combo_box_draw(h, cur)") + kCentre +
                             " bottom, left = math.floor(y1), math.floor(x0)";
    find(body);
    click(body, "cur");
    frame(x_, y_, false, body);  // the popup fits itself to its items
    // The second item: below the box, past the popup's padding and the first line.
    const int bottom = std::stoi(frame(-100, -100, false, body, "bottom"));
    const int left = std::stoi(frame(-100, -100, false, body, "left"));
    x_ = left + 20;
    y_ = bottom + 8 + 17 + 6;
    EXPECT_EQ(click(body, "cur").back(), "1");
    EXPECT_EQ(frame(-100, -100, false, body, "cur"), "1");
}

TEST_F(GuiWidgetsToolkit, ATreeNodeClickedOpenAnswersOneAndOwesItsPop) {
    const std::string body = std::string("n = td_imgui.tree_node('node')") + kCentre +
                             " if n == 1 and pop then td_imgui.tree_pop() end";
    ASSERT_EQ(lua.run("pop = true"), "");
    find(body);
    EXPECT_EQ(frame(x_, y_, false, body, "n"), "0");
    click(body, "n");
    EXPECT_EQ(frame(-100, -100, false, body, "n"), "1");
    // Without its pop, the window's end closes the node and says so.
    ASSERT_EQ(lua.run("pop = false"), "");
    tdn::failure_traces_reset();
    EXPECT_EQ(frame(-100, -100, false, body, "n"), "1");
    EXPECT_TRUE(traced("TreePop"));
}

TEST_F(GuiWidgetsToolkit, ATabBarSwitchesTabsByAClick) {
    const std::string body =
        "td_imgui.tab_bar_begin('bar') "
        "a = td_imgui.tab_item_begin_v2('one', 0) if a == 1 then td_imgui.text('first') "
        "td_imgui.tab_item_end() end "
        "b = td_imgui.tab_item_begin_v2('two', 0)" +
        std::string(kCentre) +
        " if b == 1 then td_imgui.text('second') td_imgui.tab_item_end() end "
        "td_imgui.tab_bar_end()";
    find(body);
    EXPECT_EQ(frame(-100, -100, false, body, "a, b"), "1 0");
    click(body, "a, b");
    EXPECT_EQ(frame(-100, -100, false, body, "a, b"), "0 1");
}

TEST_F(GuiWidgetsToolkit, AMenuItemInsideAnOpenedMenuAnswersWhenClicked) {
    constexpr int kMenuBarWindow = 1 | 1024;
    ASSERT_EQ(lua.run("chosen = 0"), "");
    const std::string body =
        "if td_imgui.menu_begin_bar() == 1 then "
        "  m = td_imgui.menu_begin('File', 1) if m == 0 then " +
        std::string(kCentre) +
        " end "
        "  if m == 1 then if td_imgui.menu_item('Go', 'Ctrl+G', false, 1) == 1 then chosen = chosen + 1 "
        "end " +
        kCentre + " td_imgui.menu_end() end td_imgui.menu_end_bar() end";
    find(body, kMenuBarWindow);
    click(body, "m", kMenuBarWindow);
    EXPECT_EQ(frame(-100, -100, false, body, "m", kMenuBarWindow), "1");
    // The centre is now the item's.
    std::istringstream in(frame(-100, -100, false, body, "cx, cy", kMenuBarWindow));
    in >> x_ >> y_;
    click(body, "m", kMenuBarWindow);
    EXPECT_EQ(values("return chosen"), "1");
}

TEST_F(GuiWidgetsToolkit, APopupOpenedByPopupOpenAnswersFromPopupBegin) {
    const std::string body =
        "if not opened then td_imgui.popup_open('pop') opened = true end "
        "p = td_imgui.popup_begin('pop') if p == 1 then td_imgui.text('inside') td_imgui.popup_end() end";
    EXPECT_EQ(frame(-100, -100, false, body, "p"), "1");
    EXPECT_EQ(frame(-100, -100, false, body, "p"), "1");
    // A click outside closes it.
    frame(600, 450, true, body);
    frame(600, 450, false, body);
    EXPECT_EQ(frame(600, 450, false, body, "p"), "0");
}

TEST_F(GuiWidgetsToolkit, ALinkClickedOpensItsAddress) {
    const std::string body =
        std::string("td_imgui.text_link_open_url('the site', 'https://example.org/')") + kCentre;
    find(body);
    click(body, "");
    EXPECT_EQ(opened_addresses(), (std::vector<std::string>{"https://example.org/"}));
    const std::string url = std::string("u = td_imgui.url('mail', nil, 'a tip')") + kCentre;
    find(url);
    EXPECT_EQ(click(url, "u"), (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ(opened_addresses().back(), "mail");
}

// The second text of text_unformatted follows the first in one item, never read as its end.
TEST_F(GuiWidgetsToolkit, TwoUnformattedTextsShowAsOne) {
    const std::string width =
        " local x0 = td_imgui.get_item_rect_min() local x1 = td_imgui.get_item_rect_max() w = x1 - x0";
    EXPECT_EQ(frame(-100, -100, false, "td_imgui.text_unformatted_v2('ab', 'cd')" + width, "w"),
              frame(-100, -100, false, "td_imgui.text('abcd')" + width, "w"));
    EXPECT_EQ(frame(-100, -100, false, "td_imgui.text_unformatted_v1('ab', 'cd')" + width, "w"),
              frame(-100, -100, false, "td_imgui.text('ab')" + width, "w"));
    EXPECT_NE(frame(-100, -100, false, "td_imgui.text('ab')" + width, "w"),
              frame(-100, -100, false, "td_imgui.text('abcd')" + width, "w"));
}

TEST_F(GuiWidgetsToolkit, AColourEditorUntouchedAnswersItsInput) {
    EXPECT_EQ(
        frame(-100, -100, false, "r, g, b, a = td_imgui.color_edit_rgba('c', 1, 0.5, 0.25, 1)", "r, g, b, a"),
        "1.0 0.5 0.25 1.0");
    EXPECT_EQ(frame(-100, -100, false, "x, y = td_imgui.slider_2f('s', 0.25, 0.5, 0, 1, 1)", "x, y"),
              "0.25 0.5");
    EXPECT_EQ(frame(-100, -100, false, "t, r = td_imgui.input_text256('t', 'abc')", "t, r"), "abc 0");
    EXPECT_EQ(frame(-100, -100, false, "v, r = td_imgui.input_float('f', 1.5, '%s')", "v, r"), "1.5 0");
}

}  // namespace
}  // namespace gui_widgets_test
