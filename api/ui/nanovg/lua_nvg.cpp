// Script library td_nvg: rows over the exported vector-graphics family, in registration order.
// Integers by the integer rule, numbers narrowed to single precision, texts a string or a number
// converted in place (anything else null), flags integers (a boolean reads 0), and each colour
// four numbers into a four-float array in argument order.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/nanovg.h"

namespace {

using namespace tdn::lua;

using in_colour = in_f32s<4>;
using out_bounds = out_f32s<4>;

// Each row gives entry the export to call and then one converter for each parameter of that
// export, in order. A converter may use several script arguments: check_box_draw takes four
// numbers, a flag, a text and two colours, so 6 + 2 * 4 = 14 script arguments for 8 parameters.
// fill_color uses four in_f32 instead of in_colour because its export takes four separate floats,
// not an array. In text_bounds, out_bounds holds the place of the bounds pointer between y and the
// text. Changing an export's parameter list means changing its row too.
const LibEntry entries[] = {
    {"init", entry<tdn_nanovg_init, in_flag>},
    {"terminate", entry<tdn_nanovg_terminate>},
    {"begin_frame", entry<tdn_nanovg_begin_frame, in_i32, in_i32, in_f32>},
    {"end_frame", entry<tdn_nanovg_end_frame>},
    {"load_font", entry<tdn_nanovg_load_font, in_string, in_string>},
    {"text_draw", entry<tdn_nanovg_text_draw, in_f32, in_string, in_i32, in_f32, in_f32, in_f32, in_f32,
                        in_f32, in_f32, in_string>},
    {"check_box_draw", entry<tdn_nanovg_check_box_draw, in_f32, in_f32, in_f32, in_f32, in_flag, in_string,
                             in_colour, in_colour>},
    {"button_draw",
     entry<tdn_nanovg_button_draw, in_i32, in_string, in_f32, in_f32, in_f32, in_f32, in_colour>},
    {"slider_draw", entry<tdn_nanovg_slider_draw, in_f32, in_f32, in_f32, in_f32, in_f32, in_colour>},
    {"label_draw", entry<tdn_nanovg_label_draw, in_string, in_f32, in_f32, in_f32, in_f32, in_colour>},
    {"window_draw",
     entry<tdn_nanovg_window_draw, in_string, in_f32, in_f32, in_f32, in_f32, no_f32s, no_f32s>},
    {"window_draw_v2",
     entry<tdn_nanovg_window_draw, in_string, in_f32, in_f32, in_f32, in_f32, in_colour, in_colour>},
    {"demo_draw", entry<tdn_nanovg_render_demo, in_i32, in_i32, in_i32, in_i32, in_f32>},
    {"demo_graph_draw", entry<tdn_nanovg_demo_graph_draw, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"demo_eyes_draw",
     entry<tdn_nanovg_demo_eyes_draw, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"begin_path", entry<tdn_nanovg_begin_path>},
    {"close_path", entry<tdn_nanovg_close_path>},
    {"path_winding", entry<tdn_nanovg_path_winding, in_i32>},
    {"move_to", entry<tdn_nanovg_move_to, in_f32, in_f32>},
    {"line_to", entry<tdn_nanovg_line_to, in_f32, in_f32>},
    {"bezier_to", entry<tdn_nanovg_bezier_to, in_f32, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"circle", entry<tdn_nanovg_circle, in_f32, in_f32, in_f32>},
    {"ellipse", entry<tdn_nanovg_ellipse, in_f32, in_f32, in_f32, in_f32>},
    {"rounded_rect", entry<tdn_nanovg_rounded_rect, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"rect", entry<tdn_nanovg_rect, in_f32, in_f32, in_f32, in_f32>},
    {"font_params", entry<tdn_nanovg_font_params, in_f32, in_string, in_f32>},
    {"text_params", entry<tdn_nanovg_text_params, in_i32, in_f32, in_f32>},
    {"text", entry<tdn_nanovg_text, in_f32, in_f32, in_string>},
    {"text_bounds", entry<tdn_nanovg_text_bounds, in_f32, in_f32, out_bounds, in_string>},
    {"stroke", entry<tdn_nanovg_stroke, in_f32, in_f32, in_f32, in_f32, in_f32>},
    {"fill_color", entry<tdn_nanovg_fill_color, in_f32, in_f32, in_f32, in_f32>},
    {"fill_paint_linear_gradient",
     entry<tdn_nanovg_fill_paint_linear_gradient, in_f32, in_f32, in_f32, in_f32, in_colour, in_colour>},
    {"fill_paint_box_gradient", entry<tdn_nanovg_fill_paint_box_gradient, in_f32, in_f32, in_f32, in_f32,
                                      in_f32, in_f32, in_colour, in_colour>},
    {"fill_paint_radial_gradient",
     entry<tdn_nanovg_fill_paint_radial_gradient, in_f32, in_f32, in_f32, in_f32, in_colour, in_colour>},
    {"reset", entry<tdn_nanovg_reset>},
    {"save", entry<tdn_nanovg_save>},
    {"restore", entry<tdn_nanovg_restore>},
    {"reset_transform", entry<tdn_nanovg_reset_transform>},
    {"translate", entry<tdn_nanovg_translate, in_f32, in_f32>},
    {"rotate", entry<tdn_nanovg_rotate, in_f32>},
    {"scale", entry<tdn_nanovg_scale, in_f32, in_f32>},
    {nullptr, nullptr},
};

}  // namespace

// Script names mostly follow the export names, with two exceptions: demo_draw calls
// tdn_nanovg_render_demo, and window_draw_v2 shares tdn_nanovg_window_draw with window_draw. Eight
// exports have no row here and so are not reachable through this table: text_prepare, text_render
// and the rounded_rect_draw_ and circle_draw_ functions.
bool luaopen_td_nvg(lua_State* L, const char* prefix) {
    // The table has static storage, so its rows and name strings stay valid for as long as scripts
    // can call them. The registration's own answer goes back to the caller unchanged.
    return tdn::lua::register_lua_lib(L, prefix, "nvg", entries);
}
