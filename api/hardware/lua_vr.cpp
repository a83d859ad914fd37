// Script library td_vr: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_apply_controller_transform(lua_State* L) { return push_neutral(L, "i"); }
int l_get_controller_button_state(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_num_controllers(lua_State* L) { return push_neutral(L, "i"); }
int l_get_recommended_render_target_size(lua_State* L) { return push_neutral(L, "ii"); }
int l_is_initialized(lua_State* L) { return push_neutral(L, "i"); }
int l_submit(lua_State* L) { return push_neutral(L, "i"); }
int l_update_cameras(lua_State* L) { return push_neutral(L, "i"); }
int l_update_cameras_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_update_controller_transform(lua_State* L) { return push_neutral(L, "i"); }
int l_update_controllers_state(lua_State*) { return 0; }
int l_draw_controllers(lua_State* L) { return push_neutral(L, "i"); }
int l_compose(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"apply_controller_transform", l_apply_controller_transform},
    {"get_controller_button_state", l_get_controller_button_state},
    {"get_num_controllers", l_get_num_controllers},
    {"get_recommended_render_target_size", l_get_recommended_render_target_size},
    {"is_initialized", l_is_initialized},
    {"submit", l_submit},
    {"update_cameras", l_update_cameras},
    {"update_cameras_v2", l_update_cameras_v2},
    {"update_controller_transform", l_update_controller_transform},
    {"update_controllers_state", l_update_controllers_state},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"draw_controllers", l_draw_controllers},
    {"compose", l_compose},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_vr(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vr", entries);
}
