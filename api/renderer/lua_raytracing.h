#pragma once
// td_vk's ray-tracing entries and td_renderer's two property entries, on the calling thread's
// window (the window-less getters on the window-less Vulkan renderer). Handles and GPU indices are
// 64-bit integers, ids, indices and the instance values integers, the other numbers 32-bit floats;
// a property name may be a number, turned into its text, and anything else is no name (0 pushed).
// Booleans reach scripts as 0 and 1.

#include "scripting/lua/binding.h"
#include "tdn/raytracing.h"

namespace tdn::lua_renderer::raytracing {

inline unsigned long long arg_handle(lua_State* L, int index) {
    return static_cast<unsigned long long>(lua::arg_int(L, index));
}

using lua::answer;
using lua::current_window;
using lua::entry;
using lua::fixed;
using lua::in_i32;
using lua::in_string;
using lua::in_u32;
using lua::out;
using lua::out_u32;
using in_handle = lua::in_arg<arg_handle>;
using windowless = fixed<0>;

inline constexpr lua_CFunction get_property_value_nv =
    entry<tdn_vk_raytracing_get_property_value_nv, windowless, in_handle, in_string, out_u32>;
inline constexpr lua_CFunction get_property_value_nv_v2 =
    entry<tdn_renderer_vk_raytracing_get_property_value_nv, current_window, in_handle, in_string, out_u32>;
inline constexpr lua_CFunction pipeline_get_property_value_u32 =
    entry<tdn_vk_raytracing_pipeline_get_property_value_u32, windowless, in_handle, in_string, out_u32>;
inline constexpr lua_CFunction acceleration_structure_get_property_value_u32 =
    entry<tdn_vk_raytracing_acceleration_structure_get_property_value_u32, windowless, in_handle, in_string,
          out_u32>;
inline constexpr lua_CFunction acceleration_structure_get_property_value_u64 =
    entry<tdn_vk_raytracing_acceleration_structure_get_property_value_u64, windowless, in_handle, in_string,
          out<unsigned long long>>;

inline constexpr lua_CFunction create = answer<tdn_renderer_vk_raytracing_new, current_window, in_handle>;
inline constexpr lua_CFunction blas_add_geometry =
    answer<tdn_renderer_vk_raytracing_blas_add_geometry, current_window, in_handle, in_i32>;
inline constexpr lua_CFunction build_blas =
    answer<tdn_renderer_vk_raytracing_build_blas, current_window, in_handle>;
inline constexpr lua_CFunction build_tlas =
    answer<tdn_renderer_vk_raytracing_build_tlas, current_window, in_handle, fixed<false>>;
inline constexpr lua_CFunction update_tlas =
    answer<tdn_renderer_vk_raytracing_build_tlas, current_window, in_handle, fixed<true>>;
inline constexpr lua_CFunction set_ray_recursion_depth =
    entry<tdn_renderer_vk_raytracing_set_ray_recursion_depth, current_window, in_handle, in_u32>;
inline constexpr lua_CFunction pipeline_build =
    answer<tdn_renderer_vk_raytracing_pipeline_build, current_window, in_handle, in_i32, in_i32, in_i32>;
inline constexpr lua_CFunction pipeline_bind =
    answer<tdn_renderer_vk_raytracing_pipeline_bind, current_window, in_i32, in_i32>;
inline constexpr lua_CFunction descriptorset_bind =
    answer<tdn_renderer_vk_raytracing_descriptor_set_bind, current_window, in_i32, in_i32>;
inline constexpr lua_CFunction shader_binding_table_build =
    answer<tdn_renderer_vk_raytracing_shader_binding_table_build, current_window, in_handle, in_i32>;
// The colour-buffer index is read as a 32-bit value.
inline constexpr lua_CFunction raytrace = answer<tdn_renderer_vk_raytracing_raytrace, current_window, in_i32,
                                                 in_handle, in_u32, in_u32, in_i32, in_u32>;

// Instances: from a scene object (identity for an id that names no mesh), from position, Euler
// angles and scale, from position, a quaternion and scale, or from sixteen matrix elements. The
// add forms push the instance index, the update forms 1 (0 without a window).
int tlas_add_instance_data(lua_State* L);
int tlas_add_instance_data_v2(lua_State* L);
int tlas_add_instance_data_v3(lua_State* L);
int tlas_add_instance_data_v4(lua_State* L);
int tlas_update_instance_transform(lua_State* L);
int tlas_update_instance_transform_v2(lua_State* L);
int tlas_update_instance_transform_v3(lua_State* L);
int tlas_update_instance_transform_v4(lua_State* L);

}  // namespace tdn::lua_renderer::raytracing
