// Script library td_vr: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"apply_controller_transform", neutral<"i">},
    {"get_controller_button_state", neutral<"ii">},
    {"get_num_controllers", neutral<"i">},
    {"get_recommended_render_target_size", neutral<"ii">},
    {"is_initialized", neutral<"i">},
    {"submit", neutral<"i">},
    {"update_cameras", neutral<"i">},
    {"update_cameras_v2", neutral<"i">},
    {"update_controller_transform", neutral<"i">},
    {"update_controllers_state", nothing},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"draw_controllers", neutral<"i">},
    {"compose", neutral<"i">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_vr(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vr", entries);
}
