#pragma once
// Functions of td_renderer that other script libraries register too.

#include "scripting/lua/binding.h"
#include "tdn/renderer.h"

namespace tdn::lua_renderer {

int l_get_api_name(lua_State* L);
inline constexpr lua_CFunction l_get_type = lua::entry<tdn_renderer_get_type, lua::current_window, lua::out_i32>;
int l_set_viewport_scissor(lua_State* L);
int l_clear_color_depth_buffers(lua_State* L);
int l_vk_descriptorset_create(lua_State* L);
int l_vk_descriptorset_kill(lua_State* L);
int l_vk_descriptorset_bind(lua_State* L);
int l_vk_descriptorset_build(lua_State* L);
int l_vk_descriptorset_update(lua_State* L);
int l_vk_pipeline_state_build(lua_State* L);
int l_vk_pipeline_state_build_v3(lua_State* L);
int l_vk_shader_core_properties_amd_get_value(lua_State* L);
int l_vk_driver_properties_khr_get_value_1i(lua_State* L);
int l_vk_driver_properties_khr_get_value_str(lua_State* L);
int l_pipeline_state_bind(lua_State* L);
int l_pipeline_state_create(lua_State* L);
int l_pipeline_state_kill(lua_State* L);
int l_pipeline_state_set_attrib_4i(lua_State* L);
int l_pipeline_state_set_attrib_4f(lua_State* L);
int l_command_list_set_swapchain_buffer_index(lua_State* L);
int l_vk_command_list_render_pass_begin(lua_State* L);
int l_vk_command_list_render_pass_end(lua_State* L);
int l_vk_command_list_render_pass_begin_v2(lua_State* L);
int l_vk_swapchain_get_buffer_count(lua_State* L);
int l_vk_swapchain_get_current_buffer_index(lua_State* L);
int l_vk_swapchain_get_reset_counter(lua_State* L);
int l_vk_swapchain_has_changed(lua_State* L);
int l_vk_instance_get_num_extensions(lua_State* L);
int l_vk_instance_get_extension_name(lua_State* L);
int l_vk_get_num_gpus(lua_State* L);
int l_vk_gpu_get_name(lua_State* L);
int l_vk_gpu_get_device_id(lua_State* L);
int l_vk_gpu_is_extension_supported(lua_State* L);
int l_vk_gpu_is_extension_supported_v2(lua_State* L);
int l_vk_gpu_get_num_extensions(lua_State* L);
int l_vk_gpu_get_extension_name(lua_State* L);
int l_vk_gpu_get_api_version(lua_State* L);
int l_vk_gpu_get_nvidia_driver_version(lua_State* L);
int l_vk_instance_get_num_layers(lua_State* L);
int l_vk_instance_get_layer_name(lua_State* L);
int l_vk_gpu_get_num_layers(lua_State* L);
int l_vk_gpu_get_layer_name(lua_State* L);
int l_vk_gpu_get_num_memory_heaps(lua_State* L);
int l_vk_gpu_get_heap_size(lua_State* L);
int l_vk_gpu_get_device_type(lua_State* L);
int l_vk_get_num_physical_device_features(lua_State* L);
int l_vk_get_physical_device_feature_vulkan_version(lua_State* L);
int l_vk_get_physical_device_feature_state(lua_State* L);
int l_vk_get_physical_device_feature_name(lua_State* L);
int l_vk_get_physical_device_feature_index(lua_State* L);
int l_vk_get_num_physical_device_limits(lua_State* L);
int l_vk_get_physical_device_limit_type(lua_State* L);
int l_vk_get_physical_device_limit_name(lua_State* L);
int l_vk_get_physical_device_limit_index(lua_State* L);
int l_vk_get_physical_device_limit_f32(lua_State* L);
int l_vk_get_physical_device_limit_s32(lua_State* L);
int l_vk_get_physical_device_limit_u32(lua_State* L);
int l_vk_get_physical_device_limit_u64(lua_State* L);
int l_texture_sampler_create(lua_State* L);
int l_texture_sampler_kill(lua_State* L);
int l_texture_sampler_bind(lua_State* L);
int l_vk_raytracing_get_property_value_nv(lua_State* L);
int l_vk_raytracing_get_property_value_nv_v2(lua_State* L);
int l_draw_mesh_tasks(lua_State* L);
inline constexpr lua_CFunction l_set_current_gpu =
    lua::entry<tdn_renderer_set_current_renderer_gpu, lua::current_window, lua::in_count>;
inline constexpr lua_CFunction l_get_current_gpu =
    lua::entry<tdn_renderer_get_current_renderer_gpu, lua::current_window, lua::out<unsigned long long>>;
int l_vk_render_pass_begin_v3(lua_State* L);
int l_vk_gpu_get_limit_ui32(lua_State* L);
int l_vk_gpu_get_limit_f32(lua_State* L);
int l_vk_gpu_get_limit_4ui32(lua_State* L);
int l_vk_gpu_get_limit_4f32(lua_State* L);

}  // namespace tdn::lua_renderer
