// Script library td_vr: its registration table in registration order. Ids are read by the integer
// rule, a controller index as a number truncated toward zero into 64 bits (-1 is the largest);
// every entry works on the current window (window 0).

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/openvr.h"

namespace {

using namespace tdn::lua;

// Names that share one function share one value.
constexpr lua_CFunction submit = answer<tdn_openvr_compose, current_window, in_i32, in_i32>;
constexpr lua_CFunction update_controller_transform =
    answer<tdn_openvr_update_controller_transform, current_window, in_count, in_i32, in_i32>;

const LibEntry entries[] = {
    {"apply_controller_transform", update_controller_transform},
    {"get_controller_button_state",
     entry<tdn_openvr_get_controller_button_state, in_count, out_i32, out_i32>},
    {"get_num_controllers", entry<tdn_openvr_get_num_controllers, out<u64>>},
    {"get_recommended_render_target_size",
     entry<tdn_openvr_get_recommended_render_target_size, fixed<0>, out_u32, out_u32>},
    {"is_initialized", answer<tdn_openvr_is_initialized>},
    {"submit", submit},
    {"update_cameras", answer<tdn_openvr_update_cameras, current_window, in_i32, in_i32>},
    {"update_cameras_v2", answer<tdn_openvr_update_cameras_v2, current_window, in_i32, in_i32, in_i32>},
    {"update_controller_transform", update_controller_transform},
    {"update_controllers_state", entry<tdn_openvr_update_controllers_state>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"draw_controllers", answer<tdn_openvr_draw_controllers, current_window, in_i32>},
    {"compose", submit},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_vr(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vr", entries);
}
