#pragma once
// The node editor's pixel scene for every renderer: two nodes with a blue background linked by a
// red link over a black grid, and what its image must show.

#include <string>
#include <vector>

#include "gui/layout/gui_layout_pixels.h"

namespace gui_nodes_test {

// A GUI window filling the 256 x 256 display, its editor at the window padding (8, 8). Node 1 at
// grid 10, 60 and node 2 at 150, 60, each 56 pixels square (one attribute of 40 x 40 and the
// padding): node 1 spans 18..74 x 68..124 with its output pin at 74, 96; node 2 spans 158..214
// with its input pin at 158, 96. The link between them runs level at y 96, 3 pixels thick.
constexpr const char* kScene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="gui nodes" width="256" height="256" />
  <script name="gui_init" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[ td_imgui.init() ]]></raw_data>
  </script>
  <script name="gui_frame" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
td_renderer.clear_color_buffer(0, 0, 0, 1)
td_imgui.frame_begin(256, 256, -100, -100, false, false, 0.016)
td_imgui.window_begin('w', 0, 0, 256, 256, 1 + 2 + 4 + 8 + 32, 1, 0)
td_imgui.imnodes_push_color_style(14, 0, 0, 0, 1)
td_imgui.imnodes_push_color_style(15, 0, 0, 0, 0)
td_imgui.imnodes_push_color_style(0, 0, 0, 1, 1)
td_imgui.imnodes_push_color_style(3, 0, 0, 1, 1)
td_imgui.imnodes_push_color_style(7, 1, 0, 0, 1)
td_imgui.imnodes_set_node_grid_space_pos(1, 10, 60)
td_imgui.imnodes_set_node_grid_space_pos(2, 150, 60)
td_imgui.imnodes_begin_node_editor()
td_imgui.imnodes_begin_node(1)
td_imgui.imnodes_begin_output_attribute(11, 1) td_imgui.dummy(40, 40) td_imgui.imnodes_end_output_attribute()
td_imgui.imnodes_end_node()
td_imgui.imnodes_begin_node(2)
td_imgui.imnodes_begin_input_attribute(21, 1) td_imgui.dummy(40, 40) td_imgui.imnodes_end_input_attribute()
td_imgui.imnodes_end_node()
td_imgui.imnodes_link(1, 11, 21)
for i = 1, 5 do td_imgui.imnodes_pop_color_style() end
td_imgui.imnodes_end_node_editor()
td_imgui.window_end()
td_imgui.frame_end()
]]></raw_data>
  </script>
</tordane>
)";

using gui_layout_test::Rgb;
using gui_layout_test::rgb_at;

inline bool red(Rgb c) { return c[0] > 180 && c[1] < 60 && c[2] < 60; }
inline bool blue(Rgb c) { return c[0] < 60 && c[1] < 60 && c[2] > 180; }
inline bool black(Rgb c) { return c[0] < 30 && c[1] < 30 && c[2] < 30; }

// What the image gets wrong, a line a fault.
inline std::vector<std::string> scene_faults(const tdc::PresentedImage& img) {
    std::vector<std::string> faults;
    const auto check = [&](int x, int y, bool ok, const char* what) {
        if (!ok) faults.push_back(std::string(what) + " at " + std::to_string(x) + ", " + std::to_string(y));
    };
    for (int x = 90; x <= 142; x += 4) check(x, 96, red(rgb_at(img, x, 96)), "no red link");
    for (int x : {30, 46, 62})
        for (int y : {80, 104, 118}) check(x, y, blue(rgb_at(img, x, y)), "no node background in node 1");
    for (int x : {170, 186, 202}) check(x, 110, blue(rgb_at(img, x, 110)), "no node background in node 2");
    check(116, 40, black(rgb_at(img, 116, 40)), "no grid background above the link");
    check(116, 200, black(rgb_at(img, 116, 200)), "no grid background below the link");
    check(116, 88, black(rgb_at(img, 116, 88)), "the link is not 3 pixels thick");
    return faults;
}

inline tdc::PresentedImage render_nodes_scene(tdn::AppEngine& engine, const char* plugin) {
    return gui_layout_test::render_scene(engine, plugin, kScene, "gui_nodes_pixels.xml");
}

}  // namespace gui_nodes_test
