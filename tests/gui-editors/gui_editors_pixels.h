#pragma once
// The editors' pixel scene: a table's cell background and a text editor's keyword, rendered by a
// renderer plugin (null: the core OpenGL renderer), and what its image must show.

#include <string>
#include <vector>

#include "gui/layout/gui_layout_pixels.h"

namespace gui_editors_test {

using gui_layout_test::Rgb;
using gui_layout_test::rgb_at;

// On a black frame of 256 x 256, in windows without title, border or padding: a table of three
// columns of 80 pixels whose middle cell of its one row of 30 pixels is red; below it a text
// editor showing "local x" with the keyword colour green.
inline constexpr const char* kScene = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="gui editors" width="256" height="256" />
  <script name="gui_init" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[
td_imgui.init()
editor = td_imgui.color_text_editor_create()
td_imgui.color_text_editor_set_text(editor, "local x")
td_imgui.color_text_editor_palette_set_color(editor, "keyword", 0, 1, 0, 1)
td_imgui.color_text_editor_palette_set_color(editor, "background", 0, 0, 0, 1)
]]></raw_data>
  </script>
  <script name="gui_frame" run_mode="FRAME" language="LUA">
    <raw_data><![CDATA[
td_renderer.clear_color_buffer(0, 0, 0, 1)
td_imgui.frame_begin(256, 256, -100, -100, false, false, 0.016)
td_imgui.set_window_border_size(0)
td_imgui.push_style_var_2f(2, 0, 0)
td_imgui.push_style_color(2, 0, 0, 0, 1)
td_imgui.window_begin('t', 0, 0, 256, 100, 1 + 2 + 4 + 8 + 32, 1, 0)
if td_imgui.begin_table('cells', 3, 0, 240, 0, 0) == 1 then
  td_imgui.table_next_row(0, 30)
  for c = 0, 2 do
    td_imgui.table_next_column()
    if c == 1 then td_imgui.table_set_bg_color(3, 1, 0, 0, 1, -1) end
  end
end
td_imgui.end_table()
td_imgui.window_end()
td_imgui.window_begin('e', 0, 120, 256, 100, 1 + 2 + 4 + 8 + 32, 1, 0)
td_imgui.color_text_editor_render(editor, 'source', 0, 0, 0)
td_imgui.window_end()
td_imgui.pop_style_color(1)
td_imgui.pop_style_var(1)
td_imgui.frame_end()
]]></raw_data>
  </script>
</tordane>
)";

inline tdc::PresentedImage render_editors_scene(tdn::AppEngine& engine, const char* plugin) {
    return gui_layout_test::render_scene(engine, plugin, kScene, "gui_editors_pixels.xml");
}

// What the image shows wrongly; empty when it shows the scene.
inline std::vector<std::string> editors_scene_faults(const tdc::PresentedImage& img) {
    std::vector<std::string> faults;
    if (img.width != 256u) return {"no image of 256 pixels"};
    const Rgb red{255, 0, 0}, green{0, 255, 0};
    // The middle cell only: red inside it, not in its neighbours or below the row.
    if (rgb_at(img, 120, 15) != red || rgb_at(img, 83, 2) != red)
        faults.push_back("the middle cell is not red");
    if (rgb_at(img, 40, 15) == red || rgb_at(img, 200, 15) == red || rgb_at(img, 120, 50) == red)
        faults.push_back("red outside the middle cell");
    // "local" in green on the editor's first line, after its gutter; nothing green elsewhere.
    int in_line = 0, elsewhere = 0;
    for (int y = 120; y < 220; ++y)
        for (int x = 0; x < 256; ++x)
            if (rgb_at(img, x, y) == green) ++(y < 133 && x >= 35 && x < 35 + 5 * 7 ? in_line : elsewhere);
    if (in_line <= 20) faults.push_back("the keyword is not green");
    if (elsewhere) faults.push_back("green outside the keyword");
    return faults;
}

}  // namespace gui_editors_test
