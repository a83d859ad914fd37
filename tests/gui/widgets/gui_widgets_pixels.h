#pragma once
// The scene of the GUI widget pixel cases and what its image must show, for every renderer: a line
// of text in a known colour, a button of a set colour and two check boxes, one checked, on a window
// of a known place and background.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/layout/gui_layout_pixels.h"

namespace gui_widgets_test {

// Window background red at 20, 20 sized 200 x 200 without title, border or rounding. At its first
// cursor (28, 28) a line "MMMM" in green (13 pixels high); under it (y 45) a blue button of 60 x 30;
// under that (y 79) a check box (19 pixels square, black frame) checked in yellow, and one more
// (y 102) unchecked. The mouse is away.
constexpr const char* kScene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="gui widgets" width="256" height="256" />
  <script name="gui_init" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[ td_imgui.init() ]]></raw_data>
  </script>
  <script name="gui_frame" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
td_renderer.clear_color_buffer(0, 0, 0, 1)
td_imgui.frame_begin(256, 256, -100, -100, false, false, 0.016)
td_imgui.set_window_rounding(0)
td_imgui.set_window_border_size(0)
td_imgui.set_frame_rounding(0)
td_imgui.set_color(2, 1, 0, 0, 1)
td_imgui.set_color(7, 0, 0, 0, 1)
td_imgui.set_color(18, 1, 1, 0, 1)
td_imgui.set_color(21, 0, 0, 1, 1)
td_imgui.window_begin('w', 20, 20, 200, 200, 1 + 2 + 4 + 8 + 32, 1, 0)
td_imgui.text_rgba('MMMM', 0, 1, 0, 1)
td_imgui.button('##b', 60, 30)
td_imgui.checkbox('##on', 1)
td_imgui.checkbox('##off', 0)
td_imgui.window_end()
td_imgui.frame_end()
]]></raw_data>
  </script>
</tordane>
)";

using gui_layout_test::Rgb;
using gui_layout_test::rgb_at;

inline bool green(Rgb c) { return c[0] < 60 && c[1] > 160 && c[2] < 60; }
inline bool yellow(Rgb c) { return c[0] > 160 && c[1] > 160 && c[2] < 60; }

// Whether a pixel passing `is` lies in x0..x1, y0..y1 (inclusive).
template <class Is>
bool any_in(const tdc::PresentedImage& img, int x0, int y0, int x1, int y1, Is is) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (is(rgb_at(img, x, y))) return true;
    return false;
}

// What the image gets wrong, a line a fault.
inline std::vector<std::string> widget_scene_faults(const tdc::PresentedImage& img) {
    constexpr int kSide = gui_layout_test::kSide;
    if (img.width != static_cast<tdc::u32>(kSide) || img.height != static_cast<tdc::u32>(kSide))
        return {"the image is not " + std::to_string(kSide) + " pixels square"};
    std::vector<std::string> faults;
    // The text: green inside its line, none outside the window nor below the line inside it.
    if (!any_in(img, 28, 28, 62, 41, green)) faults.push_back("no green text in its line");
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool in_line = x >= 28 && x <= 62 && y >= 28 && y <= 41;
            if (!in_line && green(rgb_at(img, x, y))) {
                faults.push_back("green outside the text's line at " + std::to_string(x) + ", " +
                                 std::to_string(y));
                y = kSide;
                break;
            }
        }
    // The button's colour away from its (empty) label, and the window around it.
    const Rgb blue{0, 0, 255}, red{255, 0, 0};
    if (rgb_at(img, 31, 48) != blue) faults.push_back("the button is not blue at 31, 48");
    if (rgb_at(img, 84, 72) != blue) faults.push_back("the button is not blue at 84, 72");
    if (rgb_at(img, 92, 60) != red) faults.push_back("the window is not red right of the button");
    // The checked box's mark near its centre (37, 88); none in the unchecked box (37, 111).
    if (!any_in(img, 34, 85, 41, 92, yellow)) faults.push_back("no check mark at the checked box's centre");
    if (any_in(img, 28, 102, 46, 120, yellow)) faults.push_back("a check mark in the unchecked box");
    if (rgb_at(img, 29, 80) != Rgb{0, 0, 0}) faults.push_back("the check box's frame is not black");
    return faults;
}

// The scene's third frame on a new window of the renderer plugin (null: the core OpenGL renderer).
inline tdc::PresentedImage render_widget_scene(tdn::AppEngine& engine, const char* plugin) {
    return gui_layout_test::render_scene(engine, plugin, kScene, "gui_widgets_pixels.xml");
}

}  // namespace gui_widgets_test
