// Script library td_renderer: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results. Entries act on
// window 0.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

#include "api/renderer/lua_renderer.h"
#include "tdn/renderer_access.h"

#include <cstring>

#include "engine/window3d.h"
#include "tdc/renderer.h"

namespace tdn::lua_renderer {

using tdn::lua::push_neutral;

int l_get_api_name(lua_State* L) {
    char name[128] = {};
    tdn_renderer_get_api_name(0, name);
    lua_pushstring(L, name);
    return 1;
}

int l_get_type(lua_State* L) {
    int type = 0;
    tdn_renderer_get_type(0, &type);
    lua_pushinteger(L, type);
    return 1;
}

int l_set_viewport_scissor(lua_State*) { return 0; }
int l_clear_color_depth_buffers(lua_State*) { return 0; }
int l_vk_descriptorset_create(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_descriptorset_kill(lua_State*) { return 0; }
int l_vk_descriptorset_bind(lua_State*) { return 0; }
int l_vk_descriptorset_build(lua_State*) { return 0; }
int l_vk_descriptorset_update(lua_State*) { return 0; }
int l_vk_pipeline_state_build(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_pipeline_state_build_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_shader_core_properties_amd_get_value(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_driver_properties_khr_get_value_1i(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_driver_properties_khr_get_value_str(lua_State* L) { return push_neutral(L, "s"); }
int l_pipeline_state_bind(lua_State*) { return 0; }
int l_pipeline_state_create(lua_State* L) { return push_neutral(L, "i"); }
int l_pipeline_state_kill(lua_State*) { return 0; }
int l_pipeline_state_set_attrib_4i(lua_State*) { return 0; }
int l_pipeline_state_set_attrib_4f(lua_State*) { return 0; }
int l_command_list_set_swapchain_buffer_index(lua_State*) { return 0; }
int l_vk_command_list_render_pass_begin(lua_State*) { return 0; }
int l_vk_command_list_render_pass_end(lua_State*) { return 0; }
int l_vk_command_list_render_pass_begin_v2(lua_State*) { return 0; }
int l_vk_swapchain_get_buffer_count(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_swapchain_get_current_buffer_index(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_swapchain_get_reset_counter(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_swapchain_has_changed(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_instance_get_num_extensions(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_instance_get_extension_name(lua_State* L) { return push_neutral(L, "s"); }
int l_vk_get_num_gpus(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_gpu_get_name(lua_State* L) { return push_neutral(L, "s"); }
int l_vk_gpu_get_device_id(lua_State* L) { return push_neutral(L, "ii"); }
int l_vk_gpu_is_extension_supported(lua_State* L) { return push_neutral(L, "b"); }
int l_vk_gpu_is_extension_supported_v2(lua_State* L) { return push_neutral(L, "b"); }
int l_vk_gpu_get_num_extensions(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_gpu_get_extension_name(lua_State* L) { return push_neutral(L, "s"); }
int l_vk_gpu_get_api_version(lua_State* L) { return push_neutral(L, "iii"); }
int l_vk_gpu_get_nvidia_driver_version(lua_State* L) { return push_neutral(L, "iiii"); }
int l_vk_instance_get_num_layers(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_instance_get_layer_name(lua_State* L) { return push_neutral(L, "s"); }
int l_vk_gpu_get_num_layers(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_gpu_get_layer_name(lua_State* L) { return push_neutral(L, "s"); }
int l_vk_gpu_get_num_memory_heaps(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_gpu_get_heap_size(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_gpu_get_device_type(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_get_num_physical_device_features(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_get_physical_device_feature_vulkan_version(lua_State* L) { return push_neutral(L, "ii"); }
int l_vk_get_physical_device_feature_state(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_get_physical_device_feature_name(lua_State* L) { return push_neutral(L, "s"); }
int l_vk_get_physical_device_feature_index(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_get_num_physical_device_limits(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_get_physical_device_limit_type(lua_State* L) { return push_neutral(L, "s"); }
int l_vk_get_physical_device_limit_name(lua_State* L) { return push_neutral(L, "s"); }
int l_vk_get_physical_device_limit_index(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_get_physical_device_limit_f32(lua_State* L) { return push_neutral(L, "nnn"); }
int l_vk_get_physical_device_limit_s32(lua_State* L) { return push_neutral(L, "iii"); }
int l_vk_get_physical_device_limit_u32(lua_State* L) { return push_neutral(L, "iii"); }
int l_vk_get_physical_device_limit_u64(lua_State* L) { return push_neutral(L, "iii"); }
int l_texture_sampler_create(lua_State* L) { return push_neutral(L, "i"); }
int l_texture_sampler_kill(lua_State*) { return 0; }
int l_texture_sampler_bind(lua_State*) { return 0; }
int l_vk_raytracing_get_property_value_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_raytracing_get_property_value_nv_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_draw_mesh_tasks(lua_State*) { return 0; }
int l_set_current_gpu(lua_State* L) {
    tdn_renderer_set_current_renderer_gpu(0, tdn::lua::arg_count(L, 1));
    return 0;
}

int l_get_current_gpu(lua_State* L) {
    unsigned long long index = 0;
    tdn_renderer_get_current_renderer_gpu(0, &index);
    lua_pushinteger(L, static_cast<lua_Integer>(index));
    return 1;
}

int l_vk_render_pass_begin_v3(lua_State*) { return 0; }
int l_vk_gpu_get_limit_ui32(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_gpu_get_limit_f32(lua_State* L) { return push_neutral(L, "n"); }
int l_vk_gpu_get_limit_4ui32(lua_State* L) { return push_neutral(L, "iiii"); }
int l_vk_gpu_get_limit_4f32(lua_State* L) { return push_neutral(L, "nnnn"); }

}  // namespace tdn::lua_renderer

namespace {

using tdn::lua::push_neutral;
using namespace tdn::lua_renderer;

// Renderer identity: no window id, the calling thread's window (window id 0) answers. Texts reach
// scripts as at most 127 characters, the empty string when the renderer has none.
int push_renderer_text(lua_State* L, const char* (tdc::Renderer::*operation)()) {
    tdc::Renderer* renderer = tdn::window3d_get_renderer_by_id(0);
    const char* text = renderer ? (renderer->*operation)() : nullptr;
    lua_pushlstring(L, text ? text : "", text ? strnlen(text, 127) : 0);
    return 1;
}

int l_get_api_version(lua_State* L) { return push_renderer_text(L, &tdc::Renderer::get_api_version); }
int l_get_renderer_model(lua_State* L) { return push_renderer_text(L, &tdc::Renderer::get_renderer_model); }
int l_get_shading_language_version(lua_State* L) {
    return push_renderer_text(L, &tdc::Renderer::get_shading_language_version);
}

// Counted on the window's render window.
int l_get_num_opengl_extensions(lua_State* L) {
    tdn::Window3d* window = tdn::window3d_get_by_id(0);
    u64 count = 0;
    if (window && window->renderer && window->render_window)
        count = window->renderer->get_num_opengl_extensions(window->render_window);
    lua_pushinteger(L, static_cast<lua_Integer>(count));
    return 1;
}

int l_enable_state(lua_State*) { return 0; }
int l_disable_state(lua_State*) { return 0; }
int l_get_opengl_error(lua_State* L) { return push_neutral(L, "i"); }
int l_opengl_error_code_to_str(lua_State* L) { return push_neutral(L, "s"); }
int l_set_vsync(lua_State*) { return 0; }
int l_get_vsync(lua_State* L) { return push_neutral(L, "i"); }
int l_delay_before_swap_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_point(lua_State*) { return 0; }
int l_wireframe(lua_State*) { return 0; }
int l_solid(lua_State*) { return 0; }
int l_set_line_width(lua_State*) { return 0; }
int l_set_line_stipple(lua_State*) { return 0; }
int l_set_viewport(lua_State*) { return 0; }
int l_set_scissor(lua_State*) { return 0; }
int l_set_scissor_state(lua_State*) { return 0; }
int l_clear_color_buffer(lua_State*) { return 0; }
int l_clear_depth_buffer(lua_State*) { return 0; }
int l_clear_stencil_buffer(lua_State*) { return 0; }
int l_clear_color_depth_stencil_buffers(lua_State*) { return 0; }
int l_set_color_mask(lua_State*) { return 0; }
int l_set_depth_test_state(lua_State*) { return 0; }
int l_set_depth_test_func(lua_State*) { return 0; }
int l_set_depth_mask(lua_State*) { return 0; }
int l_rasterizer_set_ccw(lua_State*) { return 0; }
int l_rasterizer_set_msaa_state(lua_State*) { return 0; }
int l_rasterizer_set_cull_state(lua_State*) { return 0; }
int l_rasterizer_set_cull_face(lua_State*) { return 0; }
int l_rasterizer_set_polygon_mode(lua_State*) { return 0; }
int l_rasterizer_apply_states(lua_State*) { return 0; }
int l_ccw(lua_State*) { return 0; }
int l_msaa(lua_State*) { return 0; }
int l_blending(lua_State*) { return 0; }
int l_blending_off(lua_State*) { return 0; }
int l_set_blending_equation(lua_State*) { return 0; }
int l_set_blending_color(lua_State*) { return 0; }
int l_set_blending_state(lua_State*) { return 0; }
int l_set_blending_factors(lua_State*) { return 0; }
int l_update_fixed_mvp_matrices(lua_State*) { return 0; }
int l_get_api_version_major(lua_State* L) { return push_neutral(L, "i"); }
int l_get_api_version_minor(lua_State* L) { return push_neutral(L, "i"); }
int l_get_renderer_vendor(lua_State* L) { return push_neutral(L, "s"); }
int l_is_opengl_es(lua_State* L) { return push_neutral(L, "i"); }
int l_get_opengl_extension(lua_State* L) { return push_neutral(L, "s"); }
int l_check_opengl_extension(lua_State* L) { return push_neutral(L, "i"); }
int l_glx_get_server_num_extensions(lua_State* L) { return push_neutral(L, "i"); }
int l_glx_get_server_extension(lua_State* L) { return push_neutral(L, "s"); }
int l_glx_get_client_num_extensions(lua_State* L) { return push_neutral(L, "i"); }
int l_glx_get_client_extension(lua_State* L) { return push_neutral(L, "s"); }
int l_glx_get_renderer_info_int(lua_State* L) { return push_neutral(L, "i"); }
int l_glx_get_renderer_info_str(lua_State* L) { return push_neutral(L, "s"); }
int l_set_texture2d_state(lua_State*) { return 0; }
int l_display_progress_bar(lua_State*) { return 0; }
int l_get_gpu_memory_dedicated_vidmem_kb_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_memory_total_available_kb_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_memory_current_available_kb_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_memory_usage_kb_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_free_texture_memory_kb_amd(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_free_vbo_memory_kb_amd(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_free_renderbuffer_memory_kb_amd(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_memory_total_available_kb_amd(lua_State* L) { return push_neutral(L, "i"); }
int l_get_gpu_memory_usage_kb_amd(lua_State* L) { return push_neutral(L, "i"); }
int l_get_num_gpus_amd(lua_State* L) { return push_neutral(L, "i"); }
int l_set_depth_bias_factors(lua_State*) { return 0; }
int l_set_depth_bias_state(lua_State*) { return 0; }
int l_shadow_mapping_prepare_light_pass(lua_State*) { return 0; }
int l_shadow_mapping_finish_light_pass(lua_State*) { return 0; }
int l_shadow_mapping_enable_zpass_states(lua_State*) { return 0; }
int l_shadow_mapping_disable_zpass_states(lua_State*) { return 0; }
int l_shadow_mapping_enable_zpass_states_v2(lua_State*) { return 0; }
int l_shadow_mapping_disable_zpass_states_v2(lua_State*) { return 0; }
int l_force_buffer_object_usage(lua_State*) { return 0; }
int l_memory_barrier(lua_State*) { return 0; }
int l_get_num_capabilities(lua_State* L) { return push_neutral(L, "i"); }
int l_get_capability_name(lua_State* L) { return push_neutral(L, "s"); }
int l_check_capability(lua_State* L) { return push_neutral(L, "i"); }
int l_get_capability_4i(lua_State* L) { return push_neutral(L, "iiii"); }
int l_query_create(lua_State* L) { return push_neutral(L, "i"); }
int l_query_kill(lua_State*) { return 0; }
int l_query_start(lua_State*) { return 0; }
int l_query_stop(lua_State*) { return 0; }
int l_query_is_available(lua_State* L) { return push_neutral(L, "i"); }
int l_query_get(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_timer_start(lua_State* L) { return push_neutral(L, "i"); }
int l_gpu_timer_stop(lua_State*) { return 0; }
int l_gpu_timer_read(lua_State* L) { return push_neutral(L, "i"); }
int l_set_clip_control(lua_State*) { return 0; }
int l_set_depth_range_f(lua_State*) { return 0; }
int l_clear_depth_f(lua_State*) { return 0; }
int l_set_depth_bounds(lua_State*) { return 0; }
int l_tessellation_set_num_patch_vertices(lua_State*) { return 0; }
int l_draw_points(lua_State*) { return 0; }
int l_draw_lines(lua_State*) { return 0; }
int l_draw_lines_strip(lua_State*) { return 0; }
int l_draw_lines_loop(lua_State*) { return 0; }
int l_draw_triangles(lua_State*) { return 0; }
int l_draw_primitives(lua_State*) { return 0; }
int l_draw_primitives_instancing(lua_State*) { return 0; }
int l_light_model_double_side(lua_State*) { return 0; }
int l_light_set_ambient(lua_State*) { return 0; }
int l_light_set_diffuse(lua_State*) { return 0; }
int l_light_set_specular(lua_State*) { return 0; }
int l_light_set_position(lua_State*) { return 0; }
int l_material_set_ambient(lua_State*) { return 0; }
int l_material_set_diffuse(lua_State*) { return 0; }
int l_material_set_specular(lua_State*) { return 0; }
int l_material_set_shininess(lua_State*) { return 0; }
int l_vk_descriptorset_add_resource_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_descriptorset_update_resource_gpu_buffer(lua_State*) { return 0; }
int l_vk_descriptorset_add_resource_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_descriptorset_update_resource_texture(lua_State*) { return 0; }
int l_vk_descriptorset_add_resource_rt_color(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_descriptorset_update_resource_rt_color(lua_State*) { return 0; }
int l_vk_descriptorset_add_push_constant_range(lua_State*) { return 0; }
int l_vk_descriptorset_push_constant_1f(lua_State*) { return 0; }
int l_vk_descriptorset_push_constant_4f(lua_State*) { return 0; }
int l_vk_descriptorset_push_constant_4x4f(lua_State*) { return 0; }
int l_vk_descriptorset_push_constant_1i(lua_State*) { return 0; }
int l_vk_descriptorset_push_constant_4i(lua_State*) { return 0; }
int l_vk_descriptorset_push_constant_object_matrix(lua_State*) { return 0; }
int l_vk_descriptorset_push_constant_camera_view_matrix(lua_State*) { return 0; }
int l_vk_descriptorset_push_constant_camera_projection_matrix(lua_State*) { return 0; }
int l_pipeline_state_build(lua_State* L) { return push_neutral(L, "i"); }
int l_wait_for_gpu(lua_State*) { return 0; }
int l_bind_render_window(lua_State*) { return 0; }
int l_set_next_frame_command_buffer(lua_State*) { return 0; }
int l_command_list_create(lua_State* L) { return push_neutral(L, "i"); }
int l_command_list_kill(lua_State*) { return 0; }
int l_command_list_set_current(lua_State*) { return 0; }
int l_command_list_open(lua_State*) { return 0; }
int l_command_list_close(lua_State*) { return 0; }
int l_command_list_frame_begin(lua_State*) { return 0; }
int l_command_list_frame_end(lua_State*) { return 0; }
int l_command_list_execute(lua_State*) { return 0; }
int l_command_list_create_bundle(lua_State* L) { return push_neutral(L, "i"); }
int l_command_list_bundle_begin(lua_State*) { return 0; }
int l_command_list_bundle_end(lua_State*) { return 0; }
int l_vk_command_list_execute_secondary_cmd(lua_State*) { return 0; }
int l_vk_command_list_execute_all_secondary_cmds(lua_State*) { return 0; }
int l_vk_init(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_cleanup(lua_State*) { return 0; }
int l_d3d12_texture_sampler_bind_root(lua_State*) { return 0; }
int l_d3d12_bind_framebuffer(lua_State*) { return 0; }
int l_d3d12_set_graphics_root_constant_u32(lua_State*) { return 0; }
int l_d3d12_font_create(lua_State* L) { return push_neutral(L, "i"); }
int l_d3d12_font_add_text(lua_State*) { return 0; }
int l_d3d12_font_reset_all_text_counters(lua_State*) { return 0; }
int l_d3d12_font_reset_text_counter(lua_State*) { return 0; }
int l_conservative_rasterization_get_properties_nv(lua_State* L) { return push_neutral(L, "iii"); }
int l_conservative_rasterization_set_sub_pixel_precision_bias_nv(lua_State*) { return 0; }
int l_shader_thread_group_get_properties_nv(lua_State* L) { return push_neutral(L, "iii"); }
int l_gl_get_integerv_1i(lua_State* L) { return push_neutral(L, "i"); }
int l_gl_get_integerv_4i(lua_State* L) { return push_neutral(L, "iiii"); }
int l_gl_get_integeri_1i(lua_State* L) { return push_neutral(L, "i"); }
int l_gl1_draw_rgb_triangle_v1(lua_State*) { return 0; }
int l_osd_init(lua_State* L) { return push_neutral(L, "i"); }
int l_osd_terminate(lua_State*) { return 0; }
int l_osd_text_reset(lua_State*) { return 0; }
int l_osd_text2d(lua_State*) { return 0; }
int l_osd_draw_font(lua_State*) { return 0; }
int l_osd_draw_triangle(lua_State*) { return 0; }
// Only the state 1 switches the workaround on.
int l_enable_gpu_bugfixes(lua_State* L) {
    tdn_renderer_enable_gpu_bugfixes(0, tdn::lua::arg_string(L, 1), tdn::lua::arg_int(L, 2) == 1);
    return 0;
}
int l_back_face_culling(lua_State*) { return 0; }
int l_front_face_culling(lua_State*) { return 0; }
int l_get_max_subroutines(lua_State* L) { return push_neutral(L, "i"); }
int l_get_max_vertex_attribs(lua_State* L) { return push_neutral(L, "i"); }
int l_set_viewport_scissor_ptr(lua_State*) { return 0; }
int l_set_scissor_ptr(lua_State*) { return 0; }
int l_set_viewport_ptr(lua_State*) { return 0; }
int l_clear_color_buffer_ptr(lua_State*) { return 0; }
int l_clear_depth_buffer_ptr(lua_State*) { return 0; }
int l_clear_color_depth_buffers_ptr(lua_State*) { return 0; }
int l_set_depth_test_state_ptr(lua_State*) { return 0; }
int l_rasterizer_set_polygon_mode_ptr(lua_State*) { return 0; }
int l_rasterizer_apply_states_ptr(lua_State*) { return 0; }
int l_update_fixed_mvp_matrices_ptr(lua_State*) { return 0; }
int l_set_texture2d_state_ptr(lua_State*) { return 0; }
int l_set_blending_state_ptr(lua_State*) { return 0; }
int l_set_blending_factors_ptr(lua_State*) { return 0; }
int l_vk_command_buffer_create(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_command_buffer_reset(lua_State*) { return 0; }
int l_vk_command_list_pipeline_barrier(lua_State*) { return 0; }
int l_vk_get_feature_state(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"get_api_name", l_get_api_name},
    {"get_type", l_get_type},
    {"enable_state", l_enable_state},
    {"disable_state", l_disable_state},
    {"get_opengl_error", l_get_opengl_error},
    {"opengl_error_code_to_str", l_opengl_error_code_to_str},
    {"set_vsync", l_set_vsync},
    {"vsync", l_set_vsync},
    {"get_vsync", l_get_vsync},
    {"delay_before_swap_nv", l_delay_before_swap_nv},
    {"point", l_point},
    {"wireframe", l_wireframe},
    {"line", l_wireframe},
    {"solid", l_solid},
    {"set_line_width", l_set_line_width},
    {"set_line_stipple", l_set_line_stipple},
    {"set_viewport", l_set_viewport},
    {"set_scissor", l_set_scissor},
    {"set_viewport_scissor", l_set_viewport_scissor},
    {"set_scissor_state", l_set_scissor_state},
    {"clear_color_buffer", l_clear_color_buffer},
    {"clear_depth_buffer", l_clear_depth_buffer},
    {"clear_color_depth_buffers", l_clear_color_depth_buffers},
    {"clear_stencil_buffer", l_clear_stencil_buffer},
    {"clear_color_depth_stencil_buffers", l_clear_color_depth_stencil_buffers},
    {"set_color_mask", l_set_color_mask},
    {"set_depth_test_state", l_set_depth_test_state},
    {"set_depth_test_func", l_set_depth_test_func},
    {"set_depth_mask", l_set_depth_mask},
    {"set_depth_buffer_writing_state", l_set_depth_mask},
    {"rasterizer_set_ccw", l_rasterizer_set_ccw},
    {"rasterizer_set_msaa_state", l_rasterizer_set_msaa_state},
    {"rasterizer_set_cull_state", l_rasterizer_set_cull_state},
    {"rasterizer_set_cull_face", l_rasterizer_set_cull_face},
    {"rasterizer_set_polygon_mode", l_rasterizer_set_polygon_mode},
    {"rasterizer_apply_states", l_rasterizer_apply_states},
    {"ccw", l_ccw},
    {"msaa", l_msaa},
    {"blending", l_blending},
    {"blending_on", l_blending},
    {"blending_off", l_blending_off},
    {"set_blending_equation", l_set_blending_equation},
    {"set_blending_color", l_set_blending_color},
    {"set_blending_state", l_set_blending_state},
    {"set_blending_factors", l_set_blending_factors},
    {"update_fixed_mvp_matrices", l_update_fixed_mvp_matrices},
    {"get_api_version_major", l_get_api_version_major},
    {"get_api_version_minor", l_get_api_version_minor},
    {"get_api_version", l_get_api_version},
    {"get_renderer_model", l_get_renderer_model},
    {"get_renderer_vendor", l_get_renderer_vendor},
    {"get_shading_language_version", l_get_shading_language_version},
    {"is_opengl_es", l_is_opengl_es},
    {"get_num_opengl_extensions", l_get_num_opengl_extensions},
    {"get_opengl_extension", l_get_opengl_extension},
    {"check_opengl_extension", l_check_opengl_extension},
    {"glx_get_server_num_extensions", l_glx_get_server_num_extensions},
    {"glx_get_server_extension", l_glx_get_server_extension},
    {"glx_get_client_num_extensions", l_glx_get_client_num_extensions},
    {"glx_get_client_extension", l_glx_get_client_extension},
    {"glx_get_renderer_info_int", l_glx_get_renderer_info_int},
    {"glx_get_renderer_info_str", l_glx_get_renderer_info_str},
    {"set_texture2d_state", l_set_texture2d_state},
    {"display_progress_bar", l_display_progress_bar},
    {"get_gpu_memory_dedicated_vidmem_kb_nv", l_get_gpu_memory_dedicated_vidmem_kb_nv},
    {"get_gpu_memory_total_available_kb_nv", l_get_gpu_memory_total_available_kb_nv},
    {"get_gpu_memory_current_available_kb_nv", l_get_gpu_memory_current_available_kb_nv},
    {"get_gpu_memory_usage_kb_nv", l_get_gpu_memory_usage_kb_nv},
    {"get_gpu_free_texture_memory_kb_amd", l_get_gpu_free_texture_memory_kb_amd},
    {"get_gpu_free_vbo_memory_kb_amd", l_get_gpu_free_vbo_memory_kb_amd},
    {"get_gpu_free_renderbuffer_memory_kb_amd", l_get_gpu_free_renderbuffer_memory_kb_amd},
    {"get_gpu_memory_total_available_kb_amd", l_get_gpu_memory_total_available_kb_amd},
    {"get_gpu_memory_usage_kb_amd", l_get_gpu_memory_usage_kb_amd},
    {"get_num_gpus_amd", l_get_num_gpus_amd},
    {"set_depth_bias_factors", l_set_depth_bias_factors},
    {"set_depth_bias_state", l_set_depth_bias_state},
    {"shadow_mapping_prepare_light_pass", l_shadow_mapping_prepare_light_pass},
    {"shadow_mapping_finish_light_pass", l_shadow_mapping_finish_light_pass},
    {"shadow_mapping_enable_zpass_states", l_shadow_mapping_enable_zpass_states},
    {"shadow_mapping_disable_zpass_states", l_shadow_mapping_disable_zpass_states},
    {"shadow_mapping_enable_zpass_states_v2", l_shadow_mapping_enable_zpass_states_v2},
    {"shadow_mapping_disable_zpass_states_v2", l_shadow_mapping_disable_zpass_states_v2},
    {"force_buffer_object_usage", l_force_buffer_object_usage},
    {"get_virtual_screen", tdn::lua::push_zero},
    {"set_virtual_screen", tdn::lua::int_sink},
    {"get_num_virtual_screens", tdn::lua::push_zero},
    {"update_virtual_screen", tdn::lua::stop_dump},
    {"memory_barrier", l_memory_barrier},
    {"get_num_capabilities", l_get_num_capabilities},
    {"get_capability_name", l_get_capability_name},
    {"check_capability", l_check_capability},
    {"get_capability_4i", l_get_capability_4i},
    {"query_create", l_query_create},
    {"query_kill", l_query_kill},
    {"query_start", l_query_start},
    {"query_stop", l_query_stop},
    {"query_is_available", l_query_is_available},
    {"query_get", l_query_get},
    {"gpu_timer_start", l_gpu_timer_start},
    {"gpu_timer_stop", l_gpu_timer_stop},
    {"gpu_timer_read", l_gpu_timer_read},
    {"set_clip_control", l_set_clip_control},
    {"set_depth_range_f", l_set_depth_range_f},
    {"clear_depth_f", l_clear_depth_f},
    {"set_depth_bounds", l_set_depth_bounds},
    {"tessellation_set_num_patch_vertices", l_tessellation_set_num_patch_vertices},
    {"draw_points", l_draw_points},
    {"draw_lines", l_draw_lines},
    {"draw_lines_strip", l_draw_lines_strip},
    {"draw_lines_loop", l_draw_lines_loop},
    {"draw_triangles", l_draw_triangles},
    {"draw_primitives", l_draw_primitives},
    {"draw_primitives_instancing", l_draw_primitives_instancing},
    {"light_model_double_side", l_light_model_double_side},
    {"light_set_ambient", l_light_set_ambient},
    {"light_set_diffuse", l_light_set_diffuse},
    {"light_set_specular", l_light_set_specular},
    {"light_set_position", l_light_set_position},
    {"material_set_ambient", l_material_set_ambient},
    {"material_set_diffuse", l_material_set_diffuse},
    {"material_set_specular", l_material_set_specular},
    {"material_set_shininess", l_material_set_shininess},
    {"vk_descriptorset_create", l_vk_descriptorset_create},
    {"vk_descriptorset_kill", l_vk_descriptorset_kill},
    {"vk_descriptorset_bind", l_vk_descriptorset_bind},
    {"vk_descriptorset_build", l_vk_descriptorset_build},
    {"vk_descriptorset_update", l_vk_descriptorset_update},
    {"vk_descriptorset_add_resource_gpu_buffer", l_vk_descriptorset_add_resource_gpu_buffer},
    {"vk_descriptorset_update_resource_gpu_buffer", l_vk_descriptorset_update_resource_gpu_buffer},
    {"vk_descriptorset_add_resource_texture", l_vk_descriptorset_add_resource_texture},
    {"vk_descriptorset_update_resource_texture", l_vk_descriptorset_update_resource_texture},
    {"vk_descriptorset_add_resource_rt_color", l_vk_descriptorset_add_resource_rt_color},
    {"vk_descriptorset_update_resource_rt_color", l_vk_descriptorset_update_resource_rt_color},
    {"vk_descriptorset_add_push_constant_range", l_vk_descriptorset_add_push_constant_range},
    {"vk_descriptorset_push_constant_1f", l_vk_descriptorset_push_constant_1f},
    {"vk_descriptorset_push_constant_4f", l_vk_descriptorset_push_constant_4f},
    {"vk_descriptorset_push_constant_4x4f", l_vk_descriptorset_push_constant_4x4f},
    {"vk_descriptorset_push_constant_1i", l_vk_descriptorset_push_constant_1i},
    {"vk_descriptorset_push_constant_4i", l_vk_descriptorset_push_constant_4i},
    {"vk_descriptorset_push_constant_object_matrix", l_vk_descriptorset_push_constant_object_matrix},
    {"vk_descriptorset_push_constant_camera_view_matrix", l_vk_descriptorset_push_constant_camera_view_matrix},
    {"vk_descriptorset_push_constant_camera_projection_matrix", l_vk_descriptorset_push_constant_camera_projection_matrix},
    {"vk_pipeline_state_build", l_vk_pipeline_state_build},
    {"vk_pipeline_state_build_v3", l_vk_pipeline_state_build_v3},
    {"vk_shader_core_properties_amd_get_value", l_vk_shader_core_properties_amd_get_value},
    {"vk_driver_properties_khr_get_value_1i", l_vk_driver_properties_khr_get_value_1i},
    {"vk_driver_properties_khr_get_value_str", l_vk_driver_properties_khr_get_value_str},
    {"pipeline_state_bind", l_pipeline_state_bind},
    {"pipeline_state_create", l_pipeline_state_create},
    {"pipeline_state_kill", l_pipeline_state_kill},
    {"pipeline_state_build", l_pipeline_state_build},
    {"pipeline_state_set_attrib_4i", l_pipeline_state_set_attrib_4i},
    {"pipeline_state_set_attrib_4f", l_pipeline_state_set_attrib_4f},
    {"wait_for_gpu", l_wait_for_gpu},
    {"bind_render_window", l_bind_render_window},
    {"set_next_frame_command_buffer", l_set_next_frame_command_buffer},
    {"command_list_set_swapchain_buffer_index", l_command_list_set_swapchain_buffer_index},
    {"command_list_create", l_command_list_create},
    {"command_list_kill", l_command_list_kill},
    {"command_list_set_current", l_command_list_set_current},
    {"command_list_open", l_command_list_open},
    {"command_list_close", l_command_list_close},
    {"command_list_frame_begin", l_command_list_frame_begin},
    {"command_list_frame_end", l_command_list_frame_end},
    {"command_list_execute", l_command_list_execute},
    {"command_list_create_bundle", l_command_list_create_bundle},
    {"command_list_bundle_begin", l_command_list_bundle_begin},
    {"command_list_bundle_end", l_command_list_bundle_end},
    {"vk_command_list_execute_secondary_cmd", l_vk_command_list_execute_secondary_cmd},
    {"vk_command_list_execute_all_secondary_cmds", l_vk_command_list_execute_all_secondary_cmds},
    {"vk_command_list_render_pass_begin", l_vk_command_list_render_pass_begin},
    {"vk_command_list_render_pass_end", l_vk_command_list_render_pass_end},
    {"vk_command_list_render_pass_begin_v2", l_vk_command_list_render_pass_begin_v2},
    {"vk_swapchain_get_buffer_count", l_vk_swapchain_get_buffer_count},
    {"vk_swapchain_get_current_buffer_index", l_vk_swapchain_get_current_buffer_index},
    {"vk_swapchain_get_reset_counter", l_vk_swapchain_get_reset_counter},
    {"vk_swapchain_has_changed", l_vk_swapchain_has_changed},
    {"vk_instance_get_num_extensions", l_vk_instance_get_num_extensions},
    {"vk_instance_get_extension_name", l_vk_instance_get_extension_name},
    {"vk_init", l_vk_init},
    {"vk_cleanup", l_vk_cleanup},
    {"vk_get_num_gpus", l_vk_get_num_gpus},
    {"vk_gpu_get_name", l_vk_gpu_get_name},
    {"vk_gpu_get_device_id", l_vk_gpu_get_device_id},
    {"vk_gpu_is_extension_supported", l_vk_gpu_is_extension_supported},
    {"vk_gpu_is_extension_supported_v2", l_vk_gpu_is_extension_supported_v2},
    {"vk_gpu_get_num_extensions", l_vk_gpu_get_num_extensions},
    {"vk_gpu_get_extension_name", l_vk_gpu_get_extension_name},
    {"vk_gpu_get_api_version", l_vk_gpu_get_api_version},
    {"vk_gpu_get_nvidia_driver_version", l_vk_gpu_get_nvidia_driver_version},
    {"vk_instance_get_num_layers", l_vk_instance_get_num_layers},
    {"vk_instance_get_layer_name", l_vk_instance_get_layer_name},
    {"vk_gpu_get_num_layers", l_vk_gpu_get_num_layers},
    {"vk_gpu_get_layer_name", l_vk_gpu_get_layer_name},
    {"vk_gpu_get_num_memory_heaps", l_vk_gpu_get_num_memory_heaps},
    {"vk_gpu_get_heap_size", l_vk_gpu_get_heap_size},
    {"vk_gpu_get_device_type", l_vk_gpu_get_device_type},
    {"vk_get_num_physical_device_features", l_vk_get_num_physical_device_features},
    {"vk_get_physical_device_feature_vulkan_version", l_vk_get_physical_device_feature_vulkan_version},
    {"vk_get_physical_device_feature_state", l_vk_get_physical_device_feature_state},
    {"vk_get_physical_device_feature_name", l_vk_get_physical_device_feature_name},
    {"vk_get_physical_device_feature_index", l_vk_get_physical_device_feature_index},
    {"vk_get_num_physical_device_limits", l_vk_get_num_physical_device_limits},
    {"vk_get_physical_device_limit_type", l_vk_get_physical_device_limit_type},
    {"vk_get_physical_device_limit_name", l_vk_get_physical_device_limit_name},
    {"vk_get_physical_device_limit_index", l_vk_get_physical_device_limit_index},
    {"vk_get_physical_device_limit_f32", l_vk_get_physical_device_limit_f32},
    {"vk_get_physical_device_limit_s32", l_vk_get_physical_device_limit_s32},
    {"vk_get_physical_device_limit_u32", l_vk_get_physical_device_limit_u32},
    {"vk_get_physical_device_limit_u64", l_vk_get_physical_device_limit_u64},
    {"texture_sampler_create", l_texture_sampler_create},
    {"texture_sampler_kill", l_texture_sampler_kill},
    {"texture_sampler_bind", l_texture_sampler_bind},
    {"d3d12_texture_sampler_bind_root", l_d3d12_texture_sampler_bind_root},
    {"d3d12_bind_framebuffer", l_d3d12_bind_framebuffer},
    {"d3d12_set_graphics_root_constant_u32", l_d3d12_set_graphics_root_constant_u32},
    {"d3d12_font_create", l_d3d12_font_create},
    {"d3d12_font_add_text", l_d3d12_font_add_text},
    {"d3d12_font_reset_all_text_counters", l_d3d12_font_reset_all_text_counters},
    {"d3d12_font_reset_text_counter", l_d3d12_font_reset_text_counter},
    {"conservative_rasterization_get_properties_nv", l_conservative_rasterization_get_properties_nv},
    {"conservative_rasterization_set_sub_pixel_precision_bias_nv", l_conservative_rasterization_set_sub_pixel_precision_bias_nv},
    {"shader_thread_group_get_properties_nv", l_shader_thread_group_get_properties_nv},
    {"vk_raytracing_get_property_value_nv", l_vk_raytracing_get_property_value_nv},
    {"vk_raytracing_get_property_value_nv_v2", l_vk_raytracing_get_property_value_nv_v2},
    {"draw_mesh_tasks", l_draw_mesh_tasks},
    {"gl_get_integerv_1i", l_gl_get_integerv_1i},
    {"gl_get_integerv_4i", l_gl_get_integerv_4i},
    {"gl_get_integeri_1i", l_gl_get_integeri_1i},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"gl1_draw_rgb_triangle_v1", l_gl1_draw_rgb_triangle_v1},
    {"osd_init", l_osd_init},
    {"osd_terminate", l_osd_terminate},
    {"osd_text_reset", l_osd_text_reset},
    {"osd_text2d", l_osd_text2d},
    {"osd_draw_font", l_osd_draw_font},
    {"osd_draw_triangle", l_osd_draw_triangle},
    {"set_current_gpu", l_set_current_gpu},
    {"get_current_gpu", l_get_current_gpu},
    {"enable_gpu_bugfixes", l_enable_gpu_bugfixes},
    {"back_face_culling", l_back_face_culling},
    {"front_face_culling", l_front_face_culling},
    {"gl_render_test_triangle", tdn::lua::stop_dump},
    {"get_max_subroutines", l_get_max_subroutines},
    {"get_max_vertex_attribs", l_get_max_vertex_attribs},
    {"set_viewport_scissor_ptr", l_set_viewport_scissor_ptr},
    {"set_scissor_ptr", l_set_scissor_ptr},
    {"set_viewport_ptr", l_set_viewport_ptr},
    {"clear_color_buffer_ptr", l_clear_color_buffer_ptr},
    {"clear_depth_buffer_ptr", l_clear_depth_buffer_ptr},
    {"clear_color_depth_buffers_ptr", l_clear_color_depth_buffers_ptr},
    {"set_depth_test_state_ptr", l_set_depth_test_state_ptr},
    {"rasterizer_set_polygon_mode_ptr", l_rasterizer_set_polygon_mode_ptr},
    {"rasterizer_apply_states_ptr", l_rasterizer_apply_states_ptr},
    {"update_fixed_mvp_matrices_ptr", l_update_fixed_mvp_matrices_ptr},
    {"set_texture2d_state_ptr", l_set_texture2d_state_ptr},
    {"set_blending_state_ptr", l_set_blending_state_ptr},
    {"set_blending_factors_ptr", l_set_blending_factors_ptr},
    {"texture_sampler_d3d12_bind_root", l_d3d12_texture_sampler_bind_root},
    {"vk_render_pass_begin", l_vk_command_list_render_pass_begin},
    {"vk_render_pass_end", l_vk_command_list_render_pass_end},
    {"vk_render_pass_begin_v2", l_vk_command_list_render_pass_begin_v2},
    {"vk_render_pass_begin_v3", l_vk_render_pass_begin_v3},
    {"vk_command_buffer_create", l_vk_command_buffer_create},
    {"vk_command_buffer_kill", l_command_list_kill},
    {"vk_command_buffer_begin", l_command_list_open},
    {"vk_command_buffer_end", l_command_list_close},
    {"vk_command_buffer_reset", l_vk_command_buffer_reset},
    {"vk_command_buffer_execute", l_command_list_execute},
    {"vk_command_buffer_execute_secondary_cmd", l_vk_command_list_execute_secondary_cmd},
    {"command_list_reset", l_vk_command_buffer_reset},
    {"vk_command_list_pipeline_barrier", l_vk_command_list_pipeline_barrier},
    {"vk_get_feature_state", l_vk_get_feature_state},
    {"vk_gpu_get_limit_ui32", l_vk_gpu_get_limit_ui32},
    {"vk_gpu_get_limit_f32", l_vk_gpu_get_limit_f32},
    {"vk_gpu_get_limit_4ui32", l_vk_gpu_get_limit_4ui32},
    {"vk_gpu_get_limit_4f32", l_vk_gpu_get_limit_4f32},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_renderer(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "renderer", entries);
}
