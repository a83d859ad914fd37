// Script library td_nvg: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

// The rows carry the same names in the same order as the table in the nanovg folder, so a script
// finds each function whichever table is built in. A row added, renamed or moved in one belongs in
// the other as well. Only text_bounds has its own result pattern, four letters for the four floats
// that out_bounds handles there. The pair of nulls closes the table, so new rows go above it.
const tdn::lua::LibEntry entries[] = {
    {"init", nothing},
    {"terminate", nothing},
    {"begin_frame", nothing},
    {"end_frame", nothing},
    {"load_font", nothing},
    {"text_draw", nothing},
    {"check_box_draw", nothing},
    {"button_draw", nothing},
    {"slider_draw", nothing},
    {"label_draw", nothing},
    {"window_draw", nothing},
    {"window_draw_v2", nothing},
    {"demo_draw", nothing},
    {"demo_graph_draw", nothing},
    {"demo_eyes_draw", nothing},
    {"begin_path", nothing},
    {"close_path", nothing},
    {"path_winding", nothing},
    {"move_to", nothing},
    {"line_to", nothing},
    {"bezier_to", nothing},
    {"circle", nothing},
    {"ellipse", nothing},
    {"rounded_rect", nothing},
    {"rect", nothing},
    {"font_params", nothing},
    {"text_params", nothing},
    {"text", nothing},
    {"text_bounds", neutral<"nnnn">},
    {"stroke", nothing},
    {"fill_color", nothing},
    {"fill_paint_linear_gradient", nothing},
    {"fill_paint_box_gradient", nothing},
    {"fill_paint_radial_gradient", nothing},
    {"reset", nothing},
    {"save", nothing},
    {"restore", nothing},
    {"reset_transform", nothing},
    {"translate", nothing},
    {"rotate", nothing},
    {"scale", nothing},
    {nullptr, nullptr},
};

}  // namespace

// The nanovg folder defines a function with this same name and signature, so a program can link
// one of the two files, not both.
bool luaopen_td_nvg(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "nvg", entries);
}
