// Script library td_renderer: its registration table in registration order. Entries act on
// window 0.

#include "api/renderer/lua_renderer.h"
#include "api/renderer/lua_descriptor_sets.h"
#include "api/renderer/lua_renderer_info.h"
#include "api/renderer/lua_samplers_d3d12.h"
#include "api/renderer/lua_zelk_osd.h"

#include <cstring>

#include "engine/window3d.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/renderer.h"
#include "tdn/renderer.h"

namespace tdn::lua_renderer {

namespace {

// Renderer identity: no window id, the calling thread's window (window id 0) answers. Texts reach
// scripts as at most 127 characters, the empty string when the renderer has none.
template <class Operation>
int push_renderer_text(lua_State* L, Operation operation) {
    // Looked up on every call rather than kept, so the text comes from whichever renderer the
    // window has at that moment. The result may be null, which the next line handles.
    tdc::Renderer* renderer = tdn::window3d_get_renderer_by_id(0);
    // The operation is a pointer to a member function, so one body can serve any text getter of
    // the renderer that takes no arguments. The parentheses around `renderer->*operation` are
    // needed because a call binds tighter than `->*`. The null test comes first and keeps a
    // missing renderer from being dereferenced; it gives the same null text as a renderer without
    // one.
    const char* text = renderer ? (renderer->*operation)() : nullptr;
    // strnlen stops at the first zero byte or after 127 bytes, so a text of 10 bytes is pushed
    // whole and one of 200 bytes is cut to its first 127. The limit counts bytes, so a character
    // encoded in several bytes counts more than once. A null text becomes an empty string of
    // length 0, which means scripts get a string and never nil. Lua copies the bytes during the
    // push, so the renderer may change or free its text afterwards.
    lua_pushlstring(L, text ? text : "", text ? strnlen(text, 127) : 0);
    // Exactly one value has been pushed on every path, the one without a renderer included, so the
    // result count given to Lua is constant.
    return 1;
}

}  // namespace

// Passes the getter itself, not its result, so push_renderer_text can check for a renderer before
// calling it. Script arguments are ignored. Another renderer text can be exposed the same way,
// with one line here and a row in the table, and it inherits the length limit and the empty-string
// fallback.
int l_get_api_name(lua_State* L) { return push_renderer_text(L, &tdc::Renderer::get_api_name); }


// Answers the first form of the extension query. The script gives an integer and then the
// extension name, and gets one boolean back. The qualified name defines a function already
// declared in `vk`, so a changed signature has to change in that declaration too, and it must
// remain an `int` taking a `lua_State*` to fit the table.
int vk::gpu_is_extension_supported(lua_State* L) {
    // The leading 0 is fixed here and does not come from the script, so Lua argument 1 becomes the
    // second C argument. A call with (1, "VK_KHR_swapchain") passes 0, 1 and that name.
    // lua_pushboolean turns any nonzero answer into true and zero into false, so scripts should
    // test the result as a boolean: in Lua the number 0 counts as true, and comparing true with 1
    // gives false.
    lua_pushboolean(L, tdn_vk_gpu_is_extension_supported(0, lua::arg_int(L, 1), lua::arg_string(L, 2)));
    return 1;
}

// Takes the same script arguments and gives the same kind of result as the first form, but asks a
// different C operation, tdn_renderer_vk_gpu_is_extension_supported. Both are registered under
// their own names, so the second is not an alias, and a change to one operation does not by itself
// carry over to the other.
int vk::gpu_is_extension_supported_v2(lua_State* L) {
    // Arguments are laid out as in the first form: the fixed 0, the script's integer, then the
    // name. Keeping the two layouts equal lets a script move from one name to the other without
    // changing its call.
    lua_pushboolean(L,
                    tdn_renderer_vk_gpu_is_extension_supported(0, lua::arg_int(L, 1), lua::arg_string(L, 2)));
    // Counts the boolean just pushed; returning 0 here would make the script see no result at all.
    return 1;
}

}  // namespace tdn::lua_renderer

namespace {

using namespace tdn::lua_renderer;
namespace rs = tdn::lua_render_state;
namespace ds = tdn::lua_renderer::descriptor_sets;
namespace samplers = tdn::lua_renderer::samplers;
namespace d3d12 = tdn::lua_renderer::d3d12;
namespace info = tdn::lua_renderer::info;
namespace osd = tdn::lua_renderer::osd;

// Only the state 1 switches the workaround on.
int l_enable_gpu_bugfixes(lua_State* L) {
    // Script argument 1 is the text and argument 2 the state, while the leading 0 selects the
    // window. The comparison with 1 is stricter than the usual nonzero test: 1 gives true, but 0,
    // 2 and -1 all give false. Passing the integer straight to a bool parameter would turn 2 and
    // -1 into true.
    tdn_renderer_enable_gpu_bugfixes(0, tdn::lua::arg_string(L, 1), tdn::lua::arg_int(L, 2) == 1);
    // Nothing was pushed, so the script gets no value and cannot tell from the call whether the
    // operation had an effect.
    return 0;
}

// Pairs each script name with its function. The names are what scripts call, so renaming a row
// breaks them even if the function stays. Rows that share a pointer change together: the command
// buffer kill, begin, end, reset and execute rows reuse the command list functions, while
// vk_command_buffer_create has its own. set_viewport_scissor and clear_color_depth_buffers use
// `l_` functions, not the `rs` constants of those names. vk_init, vk_cleanup and
// vk_get_feature_state build their bindings in place. The row of two nulls marks the end, so new
// rows go above it.
const tdn::lua::LibEntry entries[] = {
    {"get_api_name", l_get_api_name},
    {"get_type", l_get_type},
    {"enable_state", rs::enable_state},
    {"disable_state", rs::disable_state},
    {"get_opengl_error", info::get_opengl_error},
    {"opengl_error_code_to_str", info::opengl_error_code_to_str},
    {"set_vsync", rs::set_vsync},
    {"vsync", rs::set_vsync},  // same as set_vsync
    {"get_vsync", rs::get_vsync},
    {"delay_before_swap_nv", rs::delay_before_swap_nv},
    {"point", rs::point},
    {"wireframe", rs::wireframe},
    {"line", rs::wireframe},  // same as wireframe
    {"solid", rs::solid},
    {"set_line_width", l_set_line_width},
    {"set_line_stipple", l_set_line_stipple},
    {"set_viewport", rs::set_viewport},
    {"set_scissor", rs::set_scissor},
    {"set_viewport_scissor", l_set_viewport_scissor},
    {"set_scissor_state", rs::set_scissor_state},
    {"clear_color_buffer", rs::clear_color_buffer},
    {"clear_depth_buffer", rs::clear_depth_buffer},
    {"clear_color_depth_buffers", l_clear_color_depth_buffers},
    {"clear_stencil_buffer", rs::clear_stencil_buffer},
    {"clear_color_depth_stencil_buffers", rs::clear_color_depth_stencil_buffers},
    {"set_color_mask", l_set_color_mask},
    {"set_depth_test_state", rs::set_depth_test_state},
    {"set_depth_test_func", rs::set_depth_test_func},
    {"set_depth_mask", rs::set_depth_mask},
    {"set_depth_buffer_writing_state", rs::set_depth_mask},  // same as set_depth_mask
    {"rasterizer_set_ccw", rs::rasterizer_set_ccw},
    {"rasterizer_set_msaa_state", rs::rasterizer_set_msaa_state},
    {"rasterizer_set_cull_state", rs::rasterizer_set_cull_state},
    {"rasterizer_set_cull_face", rs::rasterizer_set_cull_face},
    {"rasterizer_set_polygon_mode", rs::rasterizer_set_polygon_mode},
    {"rasterizer_apply_states", rs::rasterizer_apply_states},
    {"ccw", rs::ccw},
    {"msaa", rs::msaa},
    {"blending", rs::blending},
    {"blending_on", rs::blending},  // same as blending
    {"blending_off", rs::blending_off},
    {"set_blending_equation", rs::set_blending_equation},
    {"set_blending_color", rs::set_blending_color},
    {"set_blending_state", rs::set_blending_state},
    {"set_blending_factors", rs::set_blending_factors},
    {"update_fixed_mvp_matrices", rs::update_fixed_mvp_matrices},
    {"get_api_version_major", info::get_api_version_major},
    {"get_api_version_minor", info::get_api_version_minor},
    {"get_api_version", info::get_api_version},
    {"get_renderer_model", info::get_renderer_model},
    {"get_renderer_vendor", info::get_renderer_vendor},
    {"get_shading_language_version", info::get_shading_language_version},
    {"is_opengl_es", info::is_opengl_es},
    {"get_num_opengl_extensions", info::get_num_opengl_extensions},
    {"get_opengl_extension", info::get_opengl_extension},
    {"check_opengl_extension", info::check_opengl_extension},
    {"glx_get_server_num_extensions", info::glx_get_server_num_extensions},
    {"glx_get_server_extension", info::glx_get_server_extension},
    {"glx_get_client_num_extensions", info::glx_get_client_num_extensions},
    {"glx_get_client_extension", info::glx_get_client_extension},
    {"glx_get_renderer_info_int", info::glx_get_renderer_info_int},
    {"glx_get_renderer_info_str", info::glx_get_renderer_info_str},
    {"set_texture2d_state", rs::set_texture2d_state},
    {"display_progress_bar", rs::display_progress_bar},
    {"get_gpu_memory_dedicated_vidmem_kb_nv", info::get_gpu_memory_dedicated_vidmem_kb_nv},
    {"get_gpu_memory_total_available_kb_nv", info::get_gpu_memory_total_available_kb_nv},
    {"get_gpu_memory_current_available_kb_nv", info::get_gpu_memory_current_available_kb_nv},
    {"get_gpu_memory_usage_kb_nv", info::get_gpu_memory_usage_kb_nv},
    {"get_gpu_free_texture_memory_kb_amd", info::get_gpu_free_texture_memory_kb_amd},
    {"get_gpu_free_vbo_memory_kb_amd", info::get_gpu_free_vbo_memory_kb_amd},
    {"get_gpu_free_renderbuffer_memory_kb_amd", info::get_gpu_free_renderbuffer_memory_kb_amd},
    {"get_gpu_memory_total_available_kb_amd", info::get_gpu_memory_total_available_kb_amd},
    {"get_gpu_memory_usage_kb_amd", info::get_gpu_memory_usage_kb_amd},
    {"get_num_gpus_amd", info::get_num_gpus_amd},
    {"set_depth_bias_factors", rs::set_depth_bias_factors},
    {"set_depth_bias_state", rs::set_depth_bias_state},
    {"shadow_mapping_prepare_light_pass", rs::shadow_mapping_prepare_light_pass},
    {"shadow_mapping_finish_light_pass", rs::shadow_mapping_finish_light_pass},
    {"shadow_mapping_enable_zpass_states", rs::shadow_mapping_enable_zpass_states},
    {"shadow_mapping_disable_zpass_states", rs::shadow_mapping_disable_zpass_states},
    {"shadow_mapping_enable_zpass_states_v2", rs::shadow_mapping_enable_zpass_states_v2},
    {"shadow_mapping_disable_zpass_states_v2", rs::shadow_mapping_disable_zpass_states_v2},
    {"force_buffer_object_usage", rs::force_buffer_object_usage},
    {"get_virtual_screen", tdn::lua::push_zero},
    {"set_virtual_screen", tdn::lua::int_sink},
    {"get_num_virtual_screens", tdn::lua::push_zero},
    {"update_virtual_screen", tdn::lua::stop_dump},
    {"memory_barrier", rs::memory_barrier},
    {"get_num_capabilities", info::get_num_capabilities},
    {"get_capability_name", info::get_capability_name},
    {"check_capability", info::check_capability},
    {"get_capability_4i", info::get_capability_4i},
    {"query_create", info::query_create},
    {"query_kill", info::query_kill},
    {"query_start", info::query_start},
    {"query_stop", info::query_stop},
    {"query_is_available", info::query_is_available},
    {"query_get", info::query_get},
    {"gpu_timer_start", info::gpu_timer_start},
    {"gpu_timer_stop", info::gpu_timer_stop},
    {"gpu_timer_read", info::gpu_timer_read},
    {"set_clip_control", rs::set_clip_control},
    {"set_depth_range_f", rs::set_depth_range_f},
    {"clear_depth_f", rs::clear_depth_f},
    {"set_depth_bounds", rs::set_depth_bounds},
    {"tessellation_set_num_patch_vertices", l_tessellation_set_num_patch_vertices},
    {"draw_points", l_draw_points},
    {"draw_lines", l_draw_lines},
    {"draw_lines_strip", l_draw_lines_strip},
    {"draw_lines_loop", l_draw_lines_loop},
    {"draw_triangles", l_draw_triangles},
    {"draw_primitives", l_draw_primitives},
    {"draw_primitives_instancing", l_draw_primitives_instancing},
    {"light_model_double_side", rs::light_model_double_side},
    {"light_set_ambient", rs::light_set_ambient},
    {"light_set_diffuse", rs::light_set_diffuse},
    {"light_set_specular", rs::light_set_specular},
    {"light_set_position", rs::light_set_position},
    {"material_set_ambient", rs::material_set_ambient},
    {"material_set_diffuse", rs::material_set_diffuse},
    {"material_set_specular", rs::material_set_specular},
    {"material_set_shininess", rs::material_set_shininess},
    {"vk_descriptorset_create", ds::create},
    {"vk_descriptorset_kill", ds::kill},
    {"vk_descriptorset_bind", ds::bind},
    {"vk_descriptorset_build", ds::build},
    {"vk_descriptorset_update", ds::update},
    {"vk_descriptorset_add_resource_gpu_buffer", ds::Renderer::add_resource_gpu_buffer},
    {"vk_descriptorset_update_resource_gpu_buffer", ds::Renderer::update_resource_gpu_buffer},
    {"vk_descriptorset_add_resource_texture", ds::Renderer::add_resource_texture},
    {"vk_descriptorset_update_resource_texture", ds::Renderer::update_resource_texture},
    {"vk_descriptorset_add_resource_rt_color", ds::Renderer::add_resource_rt_color},
    {"vk_descriptorset_update_resource_rt_color", ds::Renderer::update_resource_rt_color},
    {"vk_descriptorset_add_push_constant_range", ds::Renderer::add_push_constant_range},
    {"vk_descriptorset_push_constant_1f", ds::Renderer::push_constant_1f},
    {"vk_descriptorset_push_constant_4f", ds::Renderer::push_constant_4f},
    {"vk_descriptorset_push_constant_4x4f", ds::Renderer::push_constant_4x4f},
    {"vk_descriptorset_push_constant_1i", ds::Renderer::push_constant_1i},
    {"vk_descriptorset_push_constant_4i", ds::Renderer::push_constant_4i},
    {"vk_descriptorset_push_constant_object_matrix", ds::Renderer::push_constant_object_matrix},
    {"vk_descriptorset_push_constant_camera_view_matrix", ds::Renderer::push_constant_camera_view_matrix},
    {"vk_descriptorset_push_constant_camera_projection_matrix",
     ds::Renderer::push_constant_camera_projection_matrix},
    {"vk_pipeline_state_build", l_vk_pipeline_state_build},
    {"vk_pipeline_state_build_v3", l_vk_pipeline_state_build_v3},
    {"vk_shader_core_properties_amd_get_value", vk::shader_core_properties_amd_get_value},
    {"vk_driver_properties_khr_get_value_1i", vk::driver_properties_khr_get_value_1i},
    {"vk_driver_properties_khr_get_value_str", vk::driver_properties_khr_get_value_str},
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
    {"vk_instance_get_num_extensions", vk::instance_get_num_extensions},
    {"vk_instance_get_extension_name", vk::instance_get_extension_name},
    {"vk_init", tdn::lua::answer<tdn_vk_init, tdn::lua::in_string>},
    {"vk_cleanup", tdn::lua::entry<tdn_vk_cleanup>},
    {"vk_get_num_gpus", vk::get_num_gpus},
    {"vk_gpu_get_name", vk::gpu_get_name},
    {"vk_gpu_get_device_id", vk::gpu_get_device_id},
    {"vk_gpu_is_extension_supported", vk::gpu_is_extension_supported},
    {"vk_gpu_is_extension_supported_v2", vk::gpu_is_extension_supported_v2},
    {"vk_gpu_get_num_extensions", vk::gpu_get_num_extensions},
    {"vk_gpu_get_extension_name", vk::gpu_get_extension_name},
    {"vk_gpu_get_api_version", vk::gpu_get_api_version},
    {"vk_gpu_get_nvidia_driver_version", vk::gpu_get_nvidia_driver_version},
    {"vk_instance_get_num_layers", vk::instance_get_num_layers},
    {"vk_instance_get_layer_name", vk::instance_get_layer_name},
    {"vk_gpu_get_num_layers", vk::gpu_get_num_layers},
    {"vk_gpu_get_layer_name", vk::gpu_get_layer_name},
    {"vk_gpu_get_num_memory_heaps", vk::gpu_get_num_memory_heaps},
    {"vk_gpu_get_heap_size", vk::gpu_get_heap_size},
    {"vk_gpu_get_device_type", vk::gpu_get_device_type},
    {"vk_get_num_physical_device_features", vk::get_num_physical_device_features},
    {"vk_get_physical_device_feature_vulkan_version", vk::get_physical_device_feature_vulkan_version},
    {"vk_get_physical_device_feature_state", vk::get_physical_device_feature_state},
    {"vk_get_physical_device_feature_name", vk::get_physical_device_feature_name},
    {"vk_get_physical_device_feature_index", vk::get_physical_device_feature_index},
    {"vk_get_num_physical_device_limits", vk::get_num_physical_device_limits},
    {"vk_get_physical_device_limit_type", vk::get_physical_device_limit_type},
    {"vk_get_physical_device_limit_name", vk::get_physical_device_limit_name},
    {"vk_get_physical_device_limit_index", vk::get_physical_device_limit_index},
    {"vk_get_physical_device_limit_f32", vk::get_physical_device_limit_f32},
    {"vk_get_physical_device_limit_s32", vk::get_physical_device_limit_s32},
    {"vk_get_physical_device_limit_u32", vk::get_physical_device_limit_u32},
    {"vk_get_physical_device_limit_u64", vk::get_physical_device_limit_u64},
    {"texture_sampler_create", samplers::create},
    {"texture_sampler_kill", samplers::kill},
    {"texture_sampler_bind", samplers::bind},
    {"d3d12_texture_sampler_bind_root", samplers::d3d12_bind_root},
    {"d3d12_bind_framebuffer", d3d12::bind_framebuffer},
    {"d3d12_set_graphics_root_constant_u32", d3d12::set_graphics_root_constant_u32},
    {"d3d12_font_create", d3d12::font_create},
    {"d3d12_font_add_text", d3d12::font_add_text},
    {"d3d12_font_reset_all_text_counters", d3d12::font_reset_all_text_counters},
    {"d3d12_font_reset_text_counter", d3d12::font_reset_text_counter},
    {"conservative_rasterization_get_properties_nv", l_conservative_rasterization_get_properties_nv},
    {"conservative_rasterization_set_sub_pixel_precision_bias_nv",
     l_conservative_rasterization_set_sub_pixel_precision_bias_nv},
    {"shader_thread_group_get_properties_nv", l_shader_thread_group_get_properties_nv},
    {"vk_raytracing_get_property_value_nv", l_vk_raytracing_get_property_value_nv},
    {"vk_raytracing_get_property_value_nv_v2", l_vk_raytracing_get_property_value_nv_v2},
    {"draw_mesh_tasks", l_draw_mesh_tasks},
    {"gl_get_integerv_1i", info::gl_get_integerv_1i},
    {"gl_get_integerv_4i", info::gl_get_integerv_4i},
    {"gl_get_integeri_1i", info::gl_get_integeri_1i},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"gl1_draw_rgb_triangle_v1", l_gl1_draw_rgb_triangle_v1},
    {"osd_init", osd::init},
    {"osd_terminate", osd::terminate},
    {"osd_text_reset", osd::text_reset},
    {"osd_text2d", osd::text2d},
    {"osd_draw_font", osd::draw_font},
    {"osd_draw_triangle", osd::draw_triangle},
    {"set_current_gpu", l_set_current_gpu},
    {"get_current_gpu", l_get_current_gpu},
    {"enable_gpu_bugfixes", l_enable_gpu_bugfixes},
    {"back_face_culling", rs::back_face_culling},
    {"front_face_culling", rs::front_face_culling},
    {"gl_render_test_triangle", tdn::lua::stop_dump},
    {"get_max_subroutines", info::get_max_subroutines},
    {"get_max_vertex_attribs", info::get_max_vertex_attribs},
    {"set_viewport_scissor_ptr", rs::set_viewport_scissor_ptr},
    {"set_scissor_ptr", rs::set_scissor_ptr},
    {"set_viewport_ptr", rs::set_viewport_ptr},
    {"clear_color_buffer_ptr", rs::clear_color_buffer_ptr},
    {"clear_depth_buffer_ptr", rs::clear_depth_buffer_ptr},
    {"clear_color_depth_buffers_ptr", rs::clear_color_depth_buffers_ptr},
    {"set_depth_test_state_ptr", rs::set_depth_test_state_ptr},
    {"rasterizer_set_polygon_mode_ptr", rs::rasterizer_set_polygon_mode_ptr},
    {"rasterizer_apply_states_ptr", rs::rasterizer_apply_states_ptr},
    {"update_fixed_mvp_matrices_ptr", rs::update_fixed_mvp_matrices_ptr},
    {"set_texture2d_state_ptr", rs::set_texture2d_state_ptr},
    {"set_blending_state_ptr", rs::set_blending_state_ptr},
    {"set_blending_factors_ptr", rs::set_blending_factors_ptr},
    {"texture_sampler_d3d12_bind_root",
     samplers::d3d12_bind_root},  // same as d3d12_texture_sampler_bind_root
    {"vk_render_pass_begin", l_vk_command_list_render_pass_begin},
    {"vk_render_pass_end", l_vk_command_list_render_pass_end},
    {"vk_render_pass_begin_v2", l_vk_command_list_render_pass_begin_v2},
    {"vk_render_pass_begin_v3", l_vk_render_pass_begin_v3},
    {"vk_command_buffer_create", l_vk_command_buffer_create},
    {"vk_command_buffer_kill", l_command_list_kill},        // same as command_list_kill
    {"vk_command_buffer_begin", l_command_list_open},       // same as command_list_open
    {"vk_command_buffer_end", l_command_list_close},        // same as command_list_close
    {"vk_command_buffer_reset", l_command_list_reset},      // same as command_list_reset
    {"vk_command_buffer_execute", l_command_list_execute},  // same as command_list_execute
    {"vk_command_buffer_execute_secondary_cmd",
     l_vk_command_list_execute_secondary_cmd},     // same as vk_command_list_execute_secondary_cmd
    {"command_list_reset", l_command_list_reset},  // same as vk_command_buffer_reset
    {"vk_command_list_pipeline_barrier", l_vk_command_list_pipeline_barrier},
    {"vk_get_feature_state", tdn::lua::answer<tdn_renderer_vk_get_feature_state, tdn::lua::current_window,
                                              tdn::lua::in_int, tdn::lua::in_string>},
    {"vk_gpu_get_limit_ui32", vk::gpu_get_limit_ui32},
    {"vk_gpu_get_limit_f32", vk::gpu_get_limit_f32},
    {"vk_gpu_get_limit_4ui32", vk::gpu_get_limit_4ui32},
    {"vk_gpu_get_limit_4f32", vk::gpu_get_limit_4f32},
    {nullptr, nullptr},
};

}  // namespace

// Registers the library on a Lua state for the host program. It returns bool and takes a prefix,
// so it does not have the lua_CFunction signature and cannot be handed to Lua as an ordinary
// module opener. The caller supplies the first part of the library name and this function the
// rest. The `_ptr` entries carry the full td_renderer name as fixed text, which does not follow a
// different prefix.
bool luaopen_td_renderer(lua_State* L, const char* prefix) {
    // No row count is passed along with the table, which is why its closing null row matters. The
    // table has static storage, so its names and function pointers stay valid after this call
    // returns. The result of the registration goes back to the caller unchanged.
    return tdn::lua::register_lua_lib(L, prefix, "renderer", entries);
}
