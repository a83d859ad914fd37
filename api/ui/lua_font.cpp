// Script library td_font: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

#include "api/ui/lua_font.h"

namespace tdn::lua_font {

using tdn::lua::neutral;
using tdn::lua::nothing;

// Sits in the named namespace and not in the unnamed one below, so it has external linkage, while
// l_update can be used in this source alone.
int l_set_scale(lua_State*) { return 0; }

}  // namespace tdn::lua_font

namespace {

using tdn::lua::push_neutral;
using namespace tdn::lua_font;

int l_update(lua_State*) { return 0; }

// Names that share a result shape share one function, so changing nothing or neutral<"i"> would
// alter many entries at once. The stop_dump row must keep its place among the others, and the row
// of two nulls ends the table.
const tdn::lua::LibEntry entries[] = {
    {"build_texture", nothing},
    {"clear", nothing},
    {"create", neutral<"i">},
    {"create_v2", neutral<"i">},
    {"create_v3", neutral<"i">},
    {"create_from_zip", neutral<"i">},
    {"create_from_sqlite3_blob", neutral<"i">},
    {"create_from_buffer", neutral<"i">},
    {"update_texture_2d_array_layer", nothing},
    {"get_texture", neutral<"i">},
    {"get_text_width", neutral<"i">},
    {"get_text_width_w", neutral<"i">},
    {"render", nothing},
    {"set_scale", l_set_scale},
    {"text_2d", nothing},
    {"text_2d_v2", nothing},
    {"text_3d", nothing},
    {"wtext_2d", nothing},
    {"wtext_2d_v2", nothing},
    {"update", l_update},
    {"set_dynamic_state", nothing},
    {"get_num_strings", neutral<"i">},
    {"get_string_num_chars", neutral<"i">},
    {"set_string_char_position_offset", nothing},
    {"set_string_char_color_factor", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"map_gpu_memory_for_update", nothing},
    {nullptr, nullptr},
};

}  // namespace

// prefix is passed on untouched, and the bool is the registration's own result.
bool luaopen_td_font(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "font", entries);
}
