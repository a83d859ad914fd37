// Script library td_font: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

#include "api/ui/lua_font.h"

namespace tdn::lua_font {

using tdn::lua::push_neutral;

int l_set_scale(lua_State*) { return 0; }

}  // namespace tdn::lua_font

namespace {

using tdn::lua::push_neutral;
using namespace tdn::lua_font;

int l_build_texture(lua_State*) { return 0; }
int l_clear(lua_State*) { return 0; }
int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_zip(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_sqlite3_blob(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_update_texture_2d_array_layer(lua_State*) { return 0; }
int l_get_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_get_text_width(lua_State* L) { return push_neutral(L, "i"); }
int l_get_text_width_w(lua_State* L) { return push_neutral(L, "i"); }
int l_render(lua_State*) { return 0; }
int l_text_2d(lua_State*) { return 0; }
int l_text_2d_v2(lua_State*) { return 0; }
int l_text_3d(lua_State*) { return 0; }
int l_wtext_2d(lua_State*) { return 0; }
int l_wtext_2d_v2(lua_State*) { return 0; }
int l_update(lua_State*) { return 0; }
int l_set_dynamic_state(lua_State*) { return 0; }
int l_get_num_strings(lua_State* L) { return push_neutral(L, "i"); }
int l_get_string_num_chars(lua_State* L) { return push_neutral(L, "i"); }
int l_set_string_char_position_offset(lua_State*) { return 0; }
int l_set_string_char_color_factor(lua_State*) { return 0; }
int l_map_gpu_memory_for_update(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"build_texture", l_build_texture},
    {"clear", l_clear},
    {"create", l_create},
    {"create_v2", l_create_v2},
    {"create_v3", l_create_v3},
    {"create_from_zip", l_create_from_zip},
    {"create_from_sqlite3_blob", l_create_from_sqlite3_blob},
    {"create_from_buffer", l_create_from_buffer},
    {"update_texture_2d_array_layer", l_update_texture_2d_array_layer},
    {"get_texture", l_get_texture},
    {"get_text_width", l_get_text_width},
    {"get_text_width_w", l_get_text_width_w},
    {"render", l_render},
    {"set_scale", l_set_scale},
    {"text_2d", l_text_2d},
    {"text_2d_v2", l_text_2d_v2},
    {"text_3d", l_text_3d},
    {"wtext_2d", l_wtext_2d},
    {"wtext_2d_v2", l_wtext_2d_v2},
    {"update", l_update},
    {"set_dynamic_state", l_set_dynamic_state},
    {"get_num_strings", l_get_num_strings},
    {"get_string_num_chars", l_get_string_num_chars},
    {"set_string_char_position_offset", l_set_string_char_position_offset},
    {"set_string_char_color_factor", l_set_string_char_color_factor},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"map_gpu_memory_for_update", l_map_gpu_memory_for_update},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_font(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "font", entries);
}
