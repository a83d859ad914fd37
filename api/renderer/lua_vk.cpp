// Script library td_vk: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "api/renderer/lua_renderer.h"
#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

// Lua takes the return value of a C function as its number of results, so the value of
// push_neutral must be returned as it is. The text "i" describes one result. No script argument is
// read here, so a call with too few arguments is not reported by this function.
int l_descriptorset_add_resource_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
// Gives the same one result as the add call, so a script can treat add and update alike. No
// resource or binding point is kept between the two.
int l_descriptorset_update_resource_gpu_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_add_resource_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_update_resource_texture(lua_State* L) { return push_neutral(L, "i"); }
// The add name speaks of an empty array while its update partner below does not, so the pair
// cannot be matched by swapping add for update in the name.
int l_descriptorset_add_resource_empty_texture_array(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_update_resource_texture_array(lua_State* L) { return push_neutral(L, "i"); }
// The colour attachment pair follows the same shape as the buffers and textures: one result from
// the add, one from the update.
int l_descriptorset_add_resource_rt_color(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_update_resource_rt_color(lua_State* L) { return push_neutral(L, "i"); }
// Returning 0 means no results: an assignment in a script gets nil, and passing the call straight
// to tostring raises an error for the missing value. The parameter has no name because the stack
// is not touched. Scripts reach this function by two names, descriptorset_push_geometry_core and
// descriptorset_add_geometry.
int l_descriptorset_push_geometry_core(lua_State*) { return 0; }
// Also registered as descriptorset_build_geometries_vertices_arrays, so the result count has to
// suit callers of both names. Unlike the geometry push above, it gives a result.
int l_descriptorset_add_all_geometry_cores_vertices(lua_State* L) { return push_neutral(L, "i"); }
// The index counterpart, with descriptorset_build_geometries_indices_arrays as its second name.
int l_descriptorset_add_all_geometry_cores_indices(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_add_resource_vertex_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_add_resource_index_buffer(lua_State* L) { return push_neutral(L, "i"); }
// The three ways to add a storage image, directly, from a texture or from a render target, each
// give one result. Their update calls do not all match them.
int l_descriptorset_add_resource_storage_image(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_add_resource_storage_image_from_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_add_resource_storage_image_from_render_target(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_update_resource_storage_image(lua_State* L) { return push_neutral(L, "i"); }
// Gives no result, unlike the plain storage image update above, which pushes one. A script that
// compares the answer with a number works with that call but sees nil here; the render target form
// below behaves the same.
int l_descriptorset_update_resource_storage_image_from_texture(lua_State*) { return 0; }
int l_descriptorset_update_resource_storage_image_from_render_target(lua_State*) { return 0; }
// Raytracing storage images have their own add and update pair, apart from the general storage
// image calls above, and both give one result.
int l_descriptorset_add_raytracing_storage_image(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_update_raytracing_storage_image(lua_State* L) { return push_neutral(L, "i"); }
int l_descriptorset_add_raytracing_tlas(lua_State* L) { return push_neutral(L, "i"); }
// Declaring a range gives a result, while the setters that follow give none, so only this call has
// an answer for a script to check.
int l_descriptorset_add_push_constant_range(lua_State* L) { return push_neutral(L, "i"); }
// The eight descriptorset_push_constant setters share this form: no argument is read and no value
// is kept, so neither the order of the calls nor a repeated offset makes a difference here.
int l_descriptorset_push_constant_1f(lua_State*) { return 0; }
int l_descriptorset_push_constant_4f(lua_State*) { return 0; }
int l_descriptorset_push_constant_4x4f(lua_State*) { return 0; }
int l_descriptorset_push_constant_1i(lua_State*) { return 0; }
int l_descriptorset_push_constant_4i(lua_State*) { return 0; }
// The matrix forms are registered apart from the 4x4f setter, so each keeps its own function
// although the bodies are equal.
int l_descriptorset_push_constant_object_matrix(lua_State*) { return 0; }
int l_descriptorset_push_constant_camera_view_matrix(lua_State*) { return 0; }
int l_descriptorset_push_constant_camera_projection_matrix(lua_State*) { return 0; }
// These three are separate functions, not second names for the descriptorset_push_constant calls.
// The table links each name to its own function, so a change to one family leaves the other alone.
int l_push_constant_1i(lua_State*) { return 0; }
int l_push_constant_1f(lua_State*) { return 0; }
int l_push_constant_4f(lua_State*) { return 0; }
// The number comes from push_neutral and not from the renderer, so scripts must not size per-frame
// arrays by it.
int l_frame_get_max_concurrent_frames(lua_State* L) { return push_neutral(L, "i"); }
// Serves two script names, frame_get_current_frame_index and
// frame_get_active_command_buffer_index. A change to its result shows through both.
int l_frame_get_current_frame_index(lua_State* L) { return push_neutral(L, "i"); }
// The setter also has two names, the second being frame_set_active_command_buffer_index. The value
// is not stored, so the getter above does not reflect it.
int l_frame_set_current_frame_index(lua_State*) { return 0; }
// The frame begin and end calls, with their _v2 forms, give no results, so a script cannot use the
// answer as a success test: nil counts as false in Lua.
int l_frame_command_buffer_begin(lua_State*) { return 0; }
int l_frame_command_buffer_end(lua_State*) { return 0; }
int l_frame_command_buffer_begin_v2(lua_State*) { return 0; }
int l_frame_command_buffer_end_v2(lua_State*) { return 0; }
// Create is the one call in the run from here to l_wait_for_gpu that gives a result; the others
// return nothing. The number is neutral and names no command buffer, and the kill call below
// accordingly reads no id.
int l_command_buffer_create(lua_State* L) { return push_neutral(L, "i"); }
int l_command_buffer_kill(lua_State*) { return 0; }
int l_command_buffer_begin(lua_State*) { return 0; }
int l_command_buffer_end(lua_State*) { return 0; }
int l_command_buffer_reset(lua_State*) { return 0; }
// Primary and secondary execution are separate functions, and neither reads the command buffer ids
// a script passes.
int l_command_buffer_execute(lua_State*) { return 0; }
int l_command_buffer_execute_secondary_cmd(lua_State*) { return 0; }
// tdn::lua_renderer has a function with this same name. The unnamed namespace keeps the two apart,
// and the unqualified name in the table means this one. It returns at once, so its return does not
// show that the GPU has finished.
int l_wait_for_gpu(lua_State*) { return 0; }
// Takes no arguments from the script and gives no result, so calling it twice is the same as
// calling it once.
int l_init(lua_State*) { return 0; }
// One of four property getters that give a neutral number. It must not be taken for a hardware
// limit.
int l_mesh_shader_get_property_value_nv(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_pipeline_get_property_value_u32(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_acceleration_structure_get_property_value_u32(lua_State* L) { return push_neutral(L, "i"); }
// The 64-bit getter uses the same "i" as the 32-bit one above, so the two names do not differ in
// what a script receives.
int l_raytracing_acceleration_structure_get_property_value_u64(lua_State* L) { return push_neutral(L, "i"); }
// The raytracing calls keep no state between them, so no order among building, binding and tracing
// is checked here. With a real Vulkan device the bottom-level structures are built before the
// top-level one that refers to them.
int l_raytracing_new(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_blas_add_geometry(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_build_blas(lua_State* L) { return push_neutral(L, "i"); }
// The four versions stay separate functions with a table row each, so one can change its arguments
// without touching the others. At present they give the same single result.
int l_raytracing_tlas_add_instance_data(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_tlas_add_instance_data_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_tlas_add_instance_data_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_tlas_add_instance_data_v4(lua_State* L) { return push_neutral(L, "i"); }
// The transform updates mirror the four add versions by suffix, and each gives one result.
int l_raytracing_tlas_update_instance_transform(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_tlas_update_instance_transform_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_tlas_update_instance_transform_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_tlas_update_instance_transform_v4(lua_State* L) { return push_neutral(L, "i"); }
// Build and update of the top-level structure are separate calls with one result each. The
// structure itself is not represented by that number.
int l_raytracing_build_tlas(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_update_tlas(lua_State* L) { return push_neutral(L, "i"); }
// An exception among its neighbours: it gives no result, while the build calls around it push one.
int l_raytracing_set_ray_recursion_depth(lua_State*) { return 0; }
// Pipeline, descriptor set, binding table and trace calls each give one result, so a script that
// checks every step of the sequence gets a value every time.
int l_raytracing_pipeline_build(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_pipeline_bind(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_descriptorset_bind(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_shader_binding_table_build(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_raytrace(lua_State* L) { return push_neutral(L, "i"); }
// Creating gives one result but the copy below gives none. The name is also specific to
// raytracing: l_storage_image_create further down is a different function.
int l_raytracing_create_storage_image(lua_State* L) { return push_neutral(L, "i"); }
int l_raytracing_copy_storage_image_to_render_target(lua_State*) { return 0; }
// Copying a render target's colour and changing its layout both return nothing, so a script learns
// nothing from their answers.
int l_render_target_copy_color(lua_State*) { return 0; }
int l_render_target_update_color_layout(lua_State*) { return 0; }
// Gives one result, as command_buffer_create does and the begin, end, reset and execute calls do
// not.
int l_command_buffer_op(lua_State* L) { return push_neutral(L, "i"); }
// Only the create call of this group gives a result; kill and the two copies return nothing and
// read no image id.
int l_storage_image_create(lua_State* L) { return push_neutral(L, "i"); }
int l_storage_image_kill(lua_State*) { return 0; }
int l_storage_image_copy_to_render_target(lua_State*) { return 0; }
int l_storage_image_copy_to_texture(lua_State*) { return 0; }
// The only call here with two letters in its text, for two results. A script that writes local a,
// b = ... expects both, so the count must stay at two.
int l_get_msaa_samples(lua_State* L) { return push_neutral(L, "ii"); }

// Maps script names to functions. Names qualified with tdn::lua_renderer are shared with other
// libraries, and unqualified ones are the functions above. Some functions appear twice on purpose,
// such as the two frame index pairs and the geometry calls, so old and new script names stay in
// step. Function names may differ from script names: pipeline_build_v2 uses the v3 build. The null
// pair is the usual end mark of a Lua registration list, so new rows go above it.
const tdn::lua::LibEntry entries[] = {
    {"set_current_gpu", tdn::lua_renderer::l_set_current_gpu},
    {"get_current_gpu", tdn::lua_renderer::l_get_current_gpu},
    {"get_type", tdn::lua_renderer::l_get_type},
    {"get_api_name", tdn::lua_renderer::l_get_api_name},
    {"descriptorset_create", tdn::lua_renderer::l_vk_descriptorset_create},
    {"descriptorset_kill", tdn::lua_renderer::l_vk_descriptorset_kill},
    {"descriptorset_bind", tdn::lua_renderer::l_vk_descriptorset_bind},
    {"descriptorset_build", tdn::lua_renderer::l_vk_descriptorset_build},
    {"descriptorset_update", tdn::lua_renderer::l_vk_descriptorset_update},
    {"descriptorset_add_resource_gpu_buffer", l_descriptorset_add_resource_gpu_buffer},
    {"descriptorset_update_resource_gpu_buffer", l_descriptorset_update_resource_gpu_buffer},
    {"descriptorset_add_resource_texture", l_descriptorset_add_resource_texture},
    {"descriptorset_update_resource_texture", l_descriptorset_update_resource_texture},
    {"descriptorset_add_resource_empty_texture_array", l_descriptorset_add_resource_empty_texture_array},
    {"descriptorset_update_resource_texture_array", l_descriptorset_update_resource_texture_array},
    {"descriptorset_add_resource_rt_color", l_descriptorset_add_resource_rt_color},
    {"descriptorset_update_resource_rt_color", l_descriptorset_update_resource_rt_color},
    {"descriptorset_push_geometry_core", l_descriptorset_push_geometry_core},
    {"descriptorset_add_geometry", l_descriptorset_push_geometry_core},
    {"descriptorset_add_all_geometry_cores_vertices", l_descriptorset_add_all_geometry_cores_vertices},
    {"descriptorset_build_geometries_vertices_arrays", l_descriptorset_add_all_geometry_cores_vertices},
    {"descriptorset_add_all_geometry_cores_indices", l_descriptorset_add_all_geometry_cores_indices},
    {"descriptorset_build_geometries_indices_arrays", l_descriptorset_add_all_geometry_cores_indices},
    {"descriptorset_add_resource_vertex_buffer", l_descriptorset_add_resource_vertex_buffer},
    {"descriptorset_add_resource_index_buffer", l_descriptorset_add_resource_index_buffer},
    {"descriptorset_add_resource_storage_image", l_descriptorset_add_resource_storage_image},
    {"descriptorset_add_resource_storage_image_from_texture", l_descriptorset_add_resource_storage_image_from_texture},
    {"descriptorset_add_resource_storage_image_from_render_target", l_descriptorset_add_resource_storage_image_from_render_target},
    {"descriptorset_update_resource_storage_image", l_descriptorset_update_resource_storage_image},
    {"descriptorset_update_resource_storage_image_from_texture", l_descriptorset_update_resource_storage_image_from_texture},
    {"descriptorset_update_resource_storage_image_from_render_target", l_descriptorset_update_resource_storage_image_from_render_target},
    {"descriptorset_add_raytracing_storage_image", l_descriptorset_add_raytracing_storage_image},
    {"descriptorset_update_raytracing_storage_image", l_descriptorset_update_raytracing_storage_image},
    {"descriptorset_add_raytracing_tlas", l_descriptorset_add_raytracing_tlas},
    {"descriptorset_add_push_constant_range", l_descriptorset_add_push_constant_range},
    {"descriptorset_push_constant_1f", l_descriptorset_push_constant_1f},
    {"descriptorset_push_constant_4f", l_descriptorset_push_constant_4f},
    {"descriptorset_push_constant_4x4f", l_descriptorset_push_constant_4x4f},
    {"descriptorset_push_constant_1i", l_descriptorset_push_constant_1i},
    {"descriptorset_push_constant_4i", l_descriptorset_push_constant_4i},
    {"descriptorset_push_constant_object_matrix", l_descriptorset_push_constant_object_matrix},
    {"descriptorset_push_constant_camera_view_matrix", l_descriptorset_push_constant_camera_view_matrix},
    {"descriptorset_push_constant_camera_projection_matrix", l_descriptorset_push_constant_camera_projection_matrix},
    {"push_constant_1i", l_push_constant_1i},
    {"push_constant_1f", l_push_constant_1f},
    {"push_constant_4f", l_push_constant_4f},
    {"pipeline_create", tdn::lua_renderer::l_pipeline_state_create},
    {"pipeline_kill", tdn::lua_renderer::l_pipeline_state_kill},
    {"pipeline_bind", tdn::lua_renderer::l_pipeline_state_bind},
    {"pipeline_build", tdn::lua_renderer::l_vk_pipeline_state_build},
    {"pipeline_build_v2", tdn::lua_renderer::l_vk_pipeline_state_build_v3},
    {"pipeline_set_attrib_4i", tdn::lua_renderer::l_pipeline_state_set_attrib_4i},
    {"pipeline_set_attrib_4f", tdn::lua_renderer::l_pipeline_state_set_attrib_4f},
    {"frame_get_max_concurrent_frames", l_frame_get_max_concurrent_frames},
    {"frame_get_current_frame_index", l_frame_get_current_frame_index},
    {"frame_set_current_frame_index", l_frame_set_current_frame_index},
    {"frame_get_active_command_buffer_index", l_frame_get_current_frame_index},
    {"frame_set_active_command_buffer_index", l_frame_set_current_frame_index},
    {"frame_command_buffer_begin", l_frame_command_buffer_begin},
    {"frame_command_buffer_end", l_frame_command_buffer_end},
    {"frame_command_buffer_begin_v2", l_frame_command_buffer_begin_v2},
    {"frame_command_buffer_end_v2", l_frame_command_buffer_end_v2},
    {"command_buffer_set_swapchain_image_index", tdn::lua_renderer::l_command_list_set_swapchain_buffer_index},
    {"command_buffer_create", l_command_buffer_create},
    {"command_buffer_kill", l_command_buffer_kill},
    {"command_buffer_begin", l_command_buffer_begin},
    {"command_buffer_end", l_command_buffer_end},
    {"command_buffer_reset", l_command_buffer_reset},
    {"command_buffer_execute", l_command_buffer_execute},
    {"command_buffer_execute_secondary_cmd", l_command_buffer_execute_secondary_cmd},
    {"wait_for_gpu", l_wait_for_gpu},
    {"render_pass_begin", tdn::lua_renderer::l_vk_command_list_render_pass_begin},
    {"render_pass_end", tdn::lua_renderer::l_vk_command_list_render_pass_end},
    {"render_pass_begin_v2", tdn::lua_renderer::l_vk_command_list_render_pass_begin_v2},
    {"render_pass_begin_v3", tdn::lua_renderer::l_vk_render_pass_begin_v3},
    {"swapchain_get_image_count", tdn::lua_renderer::l_vk_swapchain_get_buffer_count},
    {"swapchain_get_current_image_index", tdn::lua_renderer::l_vk_swapchain_get_current_buffer_index},
    {"swapchain_get_reset_counter", tdn::lua_renderer::l_vk_swapchain_get_reset_counter},
    {"swapchain_has_changed", tdn::lua_renderer::l_vk_swapchain_has_changed},
    {"set_viewport_scissor", tdn::lua_renderer::l_set_viewport_scissor},
    {"clear_color_depth_buffers", tdn::lua_renderer::l_clear_color_depth_buffers},
    {"sampler_create", tdn::lua_renderer::l_texture_sampler_create},
    {"sampler_kill", tdn::lua_renderer::l_texture_sampler_kill},
    {"sampler_bind", tdn::lua_renderer::l_texture_sampler_bind},
    {"draw_mesh_tasks", tdn::lua_renderer::l_draw_mesh_tasks},
    {"instance_get_num_layers", tdn::lua_renderer::l_vk_instance_get_num_layers},
    {"instance_get_layer_name", tdn::lua_renderer::l_vk_instance_get_layer_name},
    {"instance_get_num_extensions", tdn::lua_renderer::l_vk_instance_get_num_extensions},
    {"instance_get_extension_name", tdn::lua_renderer::l_vk_instance_get_extension_name},
    {"init", l_init},
    {"get_num_gpus", tdn::lua_renderer::l_vk_get_num_gpus},
    {"gpu_get_name", tdn::lua_renderer::l_vk_gpu_get_name},
    {"gpu_get_device_id", tdn::lua_renderer::l_vk_gpu_get_device_id},
    {"gpu_get_num_layers", tdn::lua_renderer::l_vk_gpu_get_num_layers},
    {"gpu_get_layer_name", tdn::lua_renderer::l_vk_gpu_get_layer_name},
    {"gpu_is_extension_supported", tdn::lua_renderer::l_vk_gpu_is_extension_supported},
    {"gpu_is_extension_supported_v2", tdn::lua_renderer::l_vk_gpu_is_extension_supported_v2},
    {"gpu_get_num_extensions", tdn::lua_renderer::l_vk_gpu_get_num_extensions},
    {"gpu_get_extension_name", tdn::lua_renderer::l_vk_gpu_get_extension_name},
    {"gpu_get_api_version", tdn::lua_renderer::l_vk_gpu_get_api_version},
    {"gpu_get_nvidia_driver_version", tdn::lua_renderer::l_vk_gpu_get_nvidia_driver_version},
    {"shader_core_properties_amd_get_value", tdn::lua_renderer::l_vk_shader_core_properties_amd_get_value},
    {"driver_properties_khr_get_value_1i", tdn::lua_renderer::l_vk_driver_properties_khr_get_value_1i},
    {"driver_properties_khr_get_value_str", tdn::lua_renderer::l_vk_driver_properties_khr_get_value_str},
    {"gpu_get_num_memory_heaps", tdn::lua_renderer::l_vk_gpu_get_num_memory_heaps},
    {"gpu_get_heap_size", tdn::lua_renderer::l_vk_gpu_get_heap_size},
    {"gpu_get_device_type", tdn::lua_renderer::l_vk_gpu_get_device_type},
    {"get_num_physical_device_features", tdn::lua_renderer::l_vk_get_num_physical_device_features},
    {"get_physical_device_feature_vulkan_version", tdn::lua_renderer::l_vk_get_physical_device_feature_vulkan_version},
    {"get_physical_device_feature_state", tdn::lua_renderer::l_vk_get_physical_device_feature_state},
    {"get_physical_device_feature_name", tdn::lua_renderer::l_vk_get_physical_device_feature_name},
    {"get_physical_device_feature_index", tdn::lua_renderer::l_vk_get_physical_device_feature_index},
    {"get_num_physical_device_limits", tdn::lua_renderer::l_vk_get_num_physical_device_limits},
    {"get_physical_device_limit_type", tdn::lua_renderer::l_vk_get_physical_device_limit_type},
    {"get_physical_device_limit_name", tdn::lua_renderer::l_vk_get_physical_device_limit_name},
    {"get_physical_device_limit_index", tdn::lua_renderer::l_vk_get_physical_device_limit_index},
    {"get_physical_device_limit_f32", tdn::lua_renderer::l_vk_get_physical_device_limit_f32},
    {"get_physical_device_limit_s32", tdn::lua_renderer::l_vk_get_physical_device_limit_s32},
    {"get_physical_device_limit_u32", tdn::lua_renderer::l_vk_get_physical_device_limit_u32},
    {"get_physical_device_limit_u64", tdn::lua_renderer::l_vk_get_physical_device_limit_u64},
    {"gpu_get_limit_ui32", tdn::lua_renderer::l_vk_gpu_get_limit_ui32},
    {"gpu_get_limit_f32", tdn::lua_renderer::l_vk_gpu_get_limit_f32},
    {"gpu_get_limit_4ui32", tdn::lua_renderer::l_vk_gpu_get_limit_4ui32},
    {"gpu_get_limit_4f32", tdn::lua_renderer::l_vk_gpu_get_limit_4f32},
    {"raytracing_get_property_value_nv", tdn::lua_renderer::l_vk_raytracing_get_property_value_nv},
    {"raytracing_get_property_value_nv_v2", tdn::lua_renderer::l_vk_raytracing_get_property_value_nv_v2},
    {"mesh_shader_get_property_value_nv", l_mesh_shader_get_property_value_nv},
    {"raytracing_pipeline_get_property_value_u32", l_raytracing_pipeline_get_property_value_u32},
    {"raytracing_acceleration_structure_get_property_value_u32", l_raytracing_acceleration_structure_get_property_value_u32},
    {"raytracing_acceleration_structure_get_property_value_u64", l_raytracing_acceleration_structure_get_property_value_u64},
    {"raytracing_new", l_raytracing_new},
    {"raytracing_blas_add_geometry", l_raytracing_blas_add_geometry},
    {"raytracing_build_blas", l_raytracing_build_blas},
    {"raytracing_tlas_add_instance_data", l_raytracing_tlas_add_instance_data},
    {"raytracing_tlas_add_instance_data_v2", l_raytracing_tlas_add_instance_data_v2},
    {"raytracing_tlas_add_instance_data_v3", l_raytracing_tlas_add_instance_data_v3},
    {"raytracing_tlas_add_instance_data_v4", l_raytracing_tlas_add_instance_data_v4},
    {"raytracing_tlas_update_instance_transform", l_raytracing_tlas_update_instance_transform},
    {"raytracing_tlas_update_instance_transform_v2", l_raytracing_tlas_update_instance_transform_v2},
    {"raytracing_tlas_update_instance_transform_v3", l_raytracing_tlas_update_instance_transform_v3},
    {"raytracing_tlas_update_instance_transform_v4", l_raytracing_tlas_update_instance_transform_v4},
    {"raytracing_build_tlas", l_raytracing_build_tlas},
    {"raytracing_update_tlas", l_raytracing_update_tlas},
    {"raytracing_set_ray_recursion_depth", l_raytracing_set_ray_recursion_depth},
    {"raytracing_pipeline_build", l_raytracing_pipeline_build},
    {"raytracing_pipeline_bind", l_raytracing_pipeline_bind},
    {"raytracing_descriptorset_bind", l_raytracing_descriptorset_bind},
    {"raytracing_shader_binding_table_build", l_raytracing_shader_binding_table_build},
    {"raytracing_raytrace", l_raytracing_raytrace},
    {"raytracing_create_storage_image", l_raytracing_create_storage_image},
    {"raytracing_copy_storage_image_to_render_target", l_raytracing_copy_storage_image_to_render_target},
    {"render_target_copy_color", l_render_target_copy_color},
    {"render_target_update_color_layout", l_render_target_update_color_layout},
    {"command_buffer_op", l_command_buffer_op},
    {"storage_image_create", l_storage_image_create},
    {"storage_image_kill", l_storage_image_kill},
    {"storage_image_copy_to_render_target", l_storage_image_copy_to_render_target},
    {"storage_image_copy_to_texture", l_storage_image_copy_to_texture},
    {"get_msaa_samples", l_get_msaa_samples},
    {nullptr, nullptr},
};

}  // namespace

// Hands the table to the shared registration helper under the name vk and passes its bool back
// unchanged. The prefix is the caller's choice. Despite the luaopen_ name this is not a
// lua_CFunction: it takes a second parameter and returns a bool instead of a result count, so C++
// code must call it directly and it cannot be given to require as a loader.
bool luaopen_td_vk(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "vk", entries);
}
