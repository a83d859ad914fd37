// Script library td_gpumon: the GPU data overlay in registration order. Every entry works on the
// calling thread's window (window 0); index arguments are numbers truncated toward zero into 64
// bits, so -1 is the last index and never a colour or a vertex.

#include "api/hardware/lua_gml.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/gpu_monitor.h"

namespace {

using namespace tdn::lua;

// The slot's answer, then the status it wrote (-1 when it wrote none).
int l_get_vsync_status(lua_State* L) {
    int status = -1;
    const bool ok = tdn_gpu_monitor_driver_settings_get_vsync_status(0, &status);
    return push_values(L, ok, status);
}

const LibEntry entries[] = {
    {"init", answer<tdn_gpu_monitor_init, current_window, in_i32>},
    {"cleanup", entry<tdn_gpu_monitor_cleanup, current_window>},
    {"get_num_gpus", entry<tdn_gpu_monitor_get_num_gpus, out<u64>>},
    {"update_dynamic_data", tdn::lua_gml::l_update},
    {"set_viewport", entry<tdn_gpu_monitor_set_viewport, current_window, in_i32, in_i32, in_i32, in_i32>},
    {"draw_gpu_info_simplified",
     entry<tdn_gpu_monitor_draw_gpu_info_simplified, current_window, in_id, in_i32, in_i32, in_i32>},
    {"draw_gpu_data_v1",
     entry<tdn_gpu_monitor_draw_gpu_data_v1, current_window, in_i32, in_i32, in_i32, in_i32>},
    {"draw_gpu_data_v2",
     entry<tdn_gpu_monitor_draw_gpu_data_v2, current_window, in_i32, in_i32, in_i32, in_i32, in_id>},
    {"draw_gpu_data_v3", entry<tdn_gpu_monitor_draw_gpu_data_v3, current_window, in_i32, in_i32, in_i32,
                               in_i32, in_id, in_id, in_id, in_f32, in_i32, in_i32, in_i32>},
    {"draw_gpu_data_v4", entry<tdn_gpu_monitor_draw_gpu_data_v4, current_window, in_i32, in_i32, in_i32,
                               in_i32, in_id, in_id, in_id, in_f32, in_i32, in_i32, in_i32>},
    {"set_gpu_data_color",
     entry<tdn_gpu_monitor_set_gpu_data_color, current_window, in_count, in_f32, in_f32, in_f32, in_f32>},
    {"set_bkg_quad_color",
     entry<tdn_gpu_monitor_set_bkg_quad_color, current_window, in_f32, in_f32, in_f32, in_f32>},
    {"set_bkg_quad_vertex_color", entry<tdn_gpu_monitor_set_bkg_quad_vertex_color, current_window, in_count,
                                        in_f32, in_f32, in_f32, in_f32>},
    {"driver_settings_get_vsync_status", l_get_vsync_status},
    {"driver_settings_set_vsync_status",
     answer<tdn_gpu_monitor_driver_settings_set_vsync_status, current_window, in_i32>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gpumon(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpumon", entries);
}
