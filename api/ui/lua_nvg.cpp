// Script library td_nvg: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_init(lua_State*) { return 0; }
int l_terminate(lua_State*) { return 0; }
int l_begin_frame(lua_State*) { return 0; }
int l_end_frame(lua_State*) { return 0; }
int l_load_font(lua_State*) { return 0; }
int l_text_draw(lua_State*) { return 0; }
int l_check_box_draw(lua_State*) { return 0; }
int l_button_draw(lua_State*) { return 0; }
int l_slider_draw(lua_State*) { return 0; }
int l_label_draw(lua_State*) { return 0; }
int l_window_draw(lua_State*) { return 0; }
int l_window_draw_v2(lua_State*) { return 0; }
int l_demo_draw(lua_State*) { return 0; }
int l_demo_graph_draw(lua_State*) { return 0; }
int l_demo_eyes_draw(lua_State*) { return 0; }
int l_begin_path(lua_State*) { return 0; }
int l_close_path(lua_State*) { return 0; }
int l_path_winding(lua_State*) { return 0; }
int l_move_to(lua_State*) { return 0; }
int l_line_to(lua_State*) { return 0; }
int l_bezier_to(lua_State*) { return 0; }
int l_circle(lua_State*) { return 0; }
int l_ellipse(lua_State*) { return 0; }
int l_rounded_rect(lua_State*) { return 0; }
int l_rect(lua_State*) { return 0; }
int l_font_params(lua_State*) { return 0; }
int l_text_params(lua_State*) { return 0; }
int l_text(lua_State*) { return 0; }
int l_text_bounds(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_stroke(lua_State*) { return 0; }
int l_fill_color(lua_State*) { return 0; }
int l_fill_paint_linear_gradient(lua_State*) { return 0; }
int l_fill_paint_box_gradient(lua_State*) { return 0; }
int l_fill_paint_radial_gradient(lua_State*) { return 0; }
int l_reset(lua_State*) { return 0; }
int l_save(lua_State*) { return 0; }
int l_restore(lua_State*) { return 0; }
int l_reset_transform(lua_State*) { return 0; }
int l_translate(lua_State*) { return 0; }
int l_rotate(lua_State*) { return 0; }
int l_scale(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"init", l_init},
    {"terminate", l_terminate},
    {"begin_frame", l_begin_frame},
    {"end_frame", l_end_frame},
    {"load_font", l_load_font},
    {"text_draw", l_text_draw},
    {"check_box_draw", l_check_box_draw},
    {"button_draw", l_button_draw},
    {"slider_draw", l_slider_draw},
    {"label_draw", l_label_draw},
    {"window_draw", l_window_draw},
    {"window_draw_v2", l_window_draw_v2},
    {"demo_draw", l_demo_draw},
    {"demo_graph_draw", l_demo_graph_draw},
    {"demo_eyes_draw", l_demo_eyes_draw},
    {"begin_path", l_begin_path},
    {"close_path", l_close_path},
    {"path_winding", l_path_winding},
    {"move_to", l_move_to},
    {"line_to", l_line_to},
    {"bezier_to", l_bezier_to},
    {"circle", l_circle},
    {"ellipse", l_ellipse},
    {"rounded_rect", l_rounded_rect},
    {"rect", l_rect},
    {"font_params", l_font_params},
    {"text_params", l_text_params},
    {"text", l_text},
    {"text_bounds", l_text_bounds},
    {"stroke", l_stroke},
    {"fill_color", l_fill_color},
    {"fill_paint_linear_gradient", l_fill_paint_linear_gradient},
    {"fill_paint_box_gradient", l_fill_paint_box_gradient},
    {"fill_paint_radial_gradient", l_fill_paint_radial_gradient},
    {"reset", l_reset},
    {"save", l_save},
    {"restore", l_restore},
    {"reset_transform", l_reset_transform},
    {"translate", l_translate},
    {"rotate", l_rotate},
    {"scale", l_scale},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_nvg(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "nvg", entries);
}
