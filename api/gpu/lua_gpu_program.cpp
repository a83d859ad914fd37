// Script library td_gpu_program: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_bind(lua_State*) { return 0; }
int l_bind2(lua_State*) { return 0; }
int l_bind_uniforms(lua_State*) { return 0; }
int l_bind_vertex_attrib_location(lua_State*) { return 0; }
int l_create(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_file_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_shader_files(lua_State* L) { return push_neutral(L, "i"); }
int l_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_zip_file(lua_State* L) { return push_neutral(L, "i"); }
int l_create_empty(lua_State* L) { return push_neutral(L, "i"); }
int l_add_shader_from_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_d3d_create_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_d3d_create_from_memory(lua_State* L) { return push_neutral(L, "i"); }
int l_create_gl_spirv(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_shader_files_gl_spirv(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_shader_files_gl_smolv(lua_State* L) { return push_neutral(L, "i"); }
int l_create_from_zip_file_gl_spirv(lua_State* L) { return push_neutral(L, "i"); }
int l_create_mesh_task_from_shader_files(lua_State* L) { return push_neutral(L, "i"); }
int l_create_mesh_task_from_shader_files_gl_spirv(lua_State* L) { return push_neutral(L, "i"); }
int l_update_shader_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_update_shader_from_memory(lua_State* L) { return push_neutral(L, "i"); }
int l_get_generic_vertex_attribs_state(lua_State* L) { return push_neutral(L, "i"); }
int l_get_info_log(lua_State* L) { return push_neutral(L, "s"); }
int l_get_interface_block_index(lua_State* L) { return push_neutral(L, "i"); }
int l_get_shader_info_log(lua_State* L) { return push_neutral(L, "s"); }
int l_get_uniform_block_size(lua_State* L) { return push_neutral(L, "i"); }
int l_get_uniform_size_and_offset(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_uniform_array_stride(lua_State* L) { return push_neutral(L, "i"); }
int l_get_vertex_attrib_location(lua_State* L) { return push_neutral(L, "i"); }
int l_get_vertex_attrib_name(lua_State* L) { return push_neutral(L, "s"); }
int l_gpu_buffer_set_uniform_1i(lua_State*) { return 0; }
int l_gpu_buffer_set_uniform_1f(lua_State*) { return 0; }
int l_gpu_buffer_set_uniform_4f(lua_State*) { return 0; }
int l_gpu_uniform1f(lua_State*) { return 0; }
int l_gpu_uniform2f(lua_State*) { return 0; }
int l_gpu_uniform3f(lua_State*) { return 0; }
int l_gpu_uniform4f(lua_State*) { return 0; }
int l_gpu_uniform1i(lua_State*) { return 0; }
int l_gpu_uniform2i(lua_State*) { return 0; }
int l_gpu_uniform3i(lua_State*) { return 0; }
int l_gpu_uniform4i(lua_State*) { return 0; }
int l_reset_vertex_attribs_name_and_loc(lua_State*) { return 0; }
int l_run_compute(lua_State*) { return 0; }
int l_run_compute_group_size(lua_State*) { return 0; }
int l_set_livecoding_state(lua_State*) { return 0; }
int l_enable_livecoding(lua_State*) { return 0; }
int l_set_max_compiler_threads(lua_State*) { return 0; }
int l_set_shader_storage_block_binding(lua_State*) { return 0; }
int l_set_generic_vertex_attribs_state(lua_State*) { return 0; }
int l_set_uniform_block_binding(lua_State*) { return 0; }
int l_set_uniform_subroutine(lua_State*) { return 0; }
int l_set_vertex_attrib_name(lua_State*) { return 0; }
int l_set_vertex_attrib_name_and_loc(lua_State*) { return 0; }
int l_unbind(lua_State*) { return 0; }
int l_uniform_3x3f(lua_State*) { return 0; }
int l_gpu_uniform_3x3f(lua_State*) { return 0; }
int l_uniform_4x4f(lua_State*) { return 0; }
int l_gpu_uniform_4x4f(lua_State*) { return 0; }
int l_uniform_camera_matrices(lua_State*) { return 0; }
int l_uniform_camera_matrices_v2(lua_State*) { return 0; }
int l_uniform_camera_matrices_v3(lua_State*) { return 0; }
int l_uniform_matrix(lua_State*) { return 0; }
int l_uniform_object_matrix(lua_State*) { return 0; }
int l_uniform_modelviewproj_matrices(lua_State*) { return 0; }
int l_uniform_texture_matrix(lua_State*) { return 0; }
int l_gpu_uniform_camera_matrices_v2(lua_State*) { return 0; }
int l_gpu_uniform_camera_matrices_v3(lua_State*) { return 0; }
int l_gpu_uniform_object_matrix(lua_State*) { return 0; }
int l_gpu_uniform_modelviewproj_matrices(lua_State*) { return 0; }
int l_uniform_transform_matrix_v1(lua_State*) { return 0; }
int l_gpu_uniform_transform_matrix_v1(lua_State*) { return 0; }
int l_uniform_transform_matrix_v2(lua_State*) { return 0; }
int l_gpu_uniform_transform_matrix_v2(lua_State*) { return 0; }
int l_uniform1i(lua_State*) { return 0; }
int l_uniform2i(lua_State*) { return 0; }
int l_uniform3i(lua_State*) { return 0; }
int l_uniform4i(lua_State*) { return 0; }
int l_uniform1iv(lua_State*) { return 0; }
int l_uniform1ui(lua_State*) { return 0; }
int l_uniform2ui(lua_State*) { return 0; }
int l_uniform3ui(lua_State*) { return 0; }
int l_uniform4ui(lua_State*) { return 0; }
int l_uniform1f(lua_State*) { return 0; }
int l_uniform2f(lua_State*) { return 0; }
int l_uniform3f(lua_State*) { return 0; }
int l_uniform4f(lua_State*) { return 0; }
int l_uniform1fv(lua_State*) { return 0; }
int l_uniform2fv(lua_State*) { return 0; }
int l_uniform3fv(lua_State*) { return 0; }
int l_uniform4fv(lua_State*) { return 0; }
int l_uniform1d(lua_State*) { return 0; }
int l_uniform2d(lua_State*) { return 0; }
int l_uniform3d(lua_State*) { return 0; }
int l_uniform4d(lua_State*) { return 0; }
int l_uniform1ui64v(lua_State*) { return 0; }
int l_uniform1ui64(lua_State*) { return 0; }
int l_uniform_1ui64_bindless_texture(lua_State*) { return 0; }
int l_uniform4i_array(lua_State*) { return 0; }
int l_uniform4f_array(lua_State*) { return 0; }
int l_upload_uniforms(lua_State*) { return 0; }
int l_vk_create_from_spirv_module_file(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_create_from_spirv_module_zip(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_create_from_smolv_module_file(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_create_mesh_task_from_spirv_module_file(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_create_mesh_task_from_spirv_module_zip(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_create_raytracing_from_spirv_module_file(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_add_spirv_module_file(lua_State* L) { return push_neutral(L, "i"); }
int l_vk_add_spirv_module_zip(lua_State* L) { return push_neutral(L, "i"); }
int l_update_mvp_matrix(lua_State*) { return 0; }
int l_update_modelviewproj_matrices(lua_State*) { return 0; }
int l_uniform1i_ptr(lua_State*) { return 0; }
int l_uniform1f_ptr(lua_State*) { return 0; }
int l_uniform2f_ptr(lua_State*) { return 0; }
int l_uniform3f_ptr(lua_State*) { return 0; }
int l_uniform4f_ptr(lua_State*) { return 0; }
int l_bind_ptr(lua_State*) { return 0; }
int l_unbind_ptr(lua_State*) { return 0; }
int l_run_compute_ptr(lua_State*) { return 0; }
int l_update_modelviewproj_matrices_ptr(lua_State*) { return 0; }
int l_update_mvp_matrix_ptr(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"bind", l_bind},
    {"bind2", l_bind2},
    {"bind_uniforms", l_bind_uniforms},
    {"bind_vertex_attrib_location", l_bind_vertex_attrib_location},
    {"create", l_create},
    {"create_from_file", l_create_from_file},
    {"create_from_file_v2", l_create_from_file_v2},
    {"create_from_file_v3", l_create_from_file_v3},
    {"create_from_shader_files", l_create_from_shader_files},
    {"create_v2", l_create_v2},
    {"create_from_zip_file", l_create_from_zip_file},
    {"create_empty", l_create_empty},
    {"add_shader_from_buffer", l_add_shader_from_buffer},
    {"d3d_create_from_file", l_d3d_create_from_file},
    {"d3d_create_from_memory", l_d3d_create_from_memory},
    {"create_gl_spirv", l_create_gl_spirv},
    {"create_from_shader_files_gl_spirv", l_create_from_shader_files_gl_spirv},
    {"create_from_shader_files_gl_smolv", l_create_from_shader_files_gl_smolv},
    {"create_from_zip_file_gl_spirv", l_create_from_zip_file_gl_spirv},
    {"create_mesh_task_from_shader_files", l_create_mesh_task_from_shader_files},
    {"create_mesh_task_from_shader_files_gl_spirv", l_create_mesh_task_from_shader_files_gl_spirv},
    {"update_shader_from_file", l_update_shader_from_file},
    {"update_shader_from_memory", l_update_shader_from_memory},
    {"get_generic_vertex_attribs_state", l_get_generic_vertex_attribs_state},
    {"get_info_log", l_get_info_log},
    {"get_interface_block_index", l_get_interface_block_index},
    {"get_shader_info_log", l_get_shader_info_log},
    {"get_uniform_block_size", l_get_uniform_block_size},
    {"get_uniform_size_and_offset", l_get_uniform_size_and_offset},
    {"get_uniform_array_stride", l_get_uniform_array_stride},
    {"get_vertex_attrib_location", l_get_vertex_attrib_location},
    {"get_vertex_attrib_name", l_get_vertex_attrib_name},
    {"gpu_buffer_set_uniform_1i", l_gpu_buffer_set_uniform_1i},
    {"gpu_buffer_set_uniform_1f", l_gpu_buffer_set_uniform_1f},
    {"gpu_buffer_set_uniform_4f", l_gpu_buffer_set_uniform_4f},
    {"gpu_uniform1f", l_gpu_uniform1f},
    {"gpu_uniform2f", l_gpu_uniform2f},
    {"gpu_uniform3f", l_gpu_uniform3f},
    {"gpu_uniform4f", l_gpu_uniform4f},
    {"gpu_uniform1i", l_gpu_uniform1i},
    {"gpu_uniform2i", l_gpu_uniform2i},
    {"gpu_uniform3i", l_gpu_uniform3i},
    {"gpu_uniform4i", l_gpu_uniform4i},
    {"reset_vertex_attribs_name_and_loc", l_reset_vertex_attribs_name_and_loc},
    {"run_compute", l_run_compute},
    {"run_compute_group_size", l_run_compute_group_size},
    {"set_livecoding_state", l_set_livecoding_state},
    {"enable_livecoding", l_enable_livecoding},
    {"set_max_compiler_threads", l_set_max_compiler_threads},
    {"set_shader_storage_block_binding", l_set_shader_storage_block_binding},
    {"set_generic_vertex_attribs_state", l_set_generic_vertex_attribs_state},
    {"set_uniform_block_binding", l_set_uniform_block_binding},
    {"set_uniform_subroutine", l_set_uniform_subroutine},
    {"set_vertex_attrib_name", l_set_vertex_attrib_name},
    {"set_vertex_attrib_name_and_loc", l_set_vertex_attrib_name_and_loc},
    {"unbind", l_unbind},
    {"uniform_3x3f", l_uniform_3x3f},
    {"gpu_uniform_3x3f", l_gpu_uniform_3x3f},
    {"uniform_4x4f", l_uniform_4x4f},
    {"gpu_uniform_4x4f", l_gpu_uniform_4x4f},
    {"uniform_camera_matrices", l_uniform_camera_matrices},
    {"uniform_camera_matrices_v2", l_uniform_camera_matrices_v2},
    {"uniform_camera_matrices_v3", l_uniform_camera_matrices_v3},
    {"uniform_matrix", l_uniform_matrix},
    {"uniform_object_matrix", l_uniform_object_matrix},
    {"uniform_modelviewproj_matrices", l_uniform_modelviewproj_matrices},
    {"uniform_texture_matrix", l_uniform_texture_matrix},
    {"gpu_uniform_camera_matrices_v2", l_gpu_uniform_camera_matrices_v2},
    {"gpu_uniform_camera_matrices_v3", l_gpu_uniform_camera_matrices_v3},
    {"gpu_uniform_object_matrix", l_gpu_uniform_object_matrix},
    {"gpu_uniform_modelviewproj_matrices", l_gpu_uniform_modelviewproj_matrices},
    {"uniform_transform_matrix_v1", l_uniform_transform_matrix_v1},
    {"gpu_uniform_transform_matrix_v1", l_gpu_uniform_transform_matrix_v1},
    {"uniform_transform_matrix_v2", l_uniform_transform_matrix_v2},
    {"gpu_uniform_transform_matrix_v2", l_gpu_uniform_transform_matrix_v2},
    {"uniform1i", l_uniform1i},
    {"uniform2i", l_uniform2i},
    {"uniform3i", l_uniform3i},
    {"uniform4i", l_uniform4i},
    {"uniform1iv", l_uniform1iv},
    {"uniform1ui", l_uniform1ui},
    {"uniform2ui", l_uniform2ui},
    {"uniform3ui", l_uniform3ui},
    {"uniform4ui", l_uniform4ui},
    {"uniform1f", l_uniform1f},
    {"uniform2f", l_uniform2f},
    {"uniform3f", l_uniform3f},
    {"uniform4f", l_uniform4f},
    {"uniform1fv", l_uniform1fv},
    {"uniform2fv", l_uniform2fv},
    {"uniform3fv", l_uniform3fv},
    {"uniform4fv", l_uniform4fv},
    {"uniform1d", l_uniform1d},
    {"uniform_1d", l_uniform1d},
    {"uniform2d", l_uniform2d},
    {"uniform_2d", l_uniform2d},
    {"uniform3d", l_uniform3d},
    {"uniform_3d", l_uniform3d},
    {"uniform4d", l_uniform4d},
    {"uniform_4d", l_uniform4d},
    {"uniform1ui64v", l_uniform1ui64v},
    {"uniform_1ui64v", l_uniform1ui64v},
    {"uniform1ui64", l_uniform1ui64},
    {"uniform_1ui64", l_uniform1ui64},
    {"uniform_1ui64_bindless_texture", l_uniform_1ui64_bindless_texture},
    {"uniform_subroutine", l_set_uniform_subroutine},
    {"uniform4i_array", l_uniform4i_array},
    {"uniform4f_array", l_uniform4f_array},
    {"upload_uniforms", l_upload_uniforms},
    {"vk_create_from_spirv_module_file", l_vk_create_from_spirv_module_file},
    {"vk_create_from_spirv_module_zip", l_vk_create_from_spirv_module_zip},
    {"vk_create_from_smolv_module_file", l_vk_create_from_smolv_module_file},
    {"vk_create_mesh_task_from_spirv_module_file", l_vk_create_mesh_task_from_spirv_module_file},
    {"vk_create_mesh_task_from_spirv_module_zip", l_vk_create_mesh_task_from_spirv_module_zip},
    {"vk_create_raytracing_from_spirv_module_file", l_vk_create_raytracing_from_spirv_module_file},
    {"vk_add_spirv_module_file", l_vk_add_spirv_module_file},
    {"vk_add_spirv_module_zip", l_vk_add_spirv_module_zip},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"update_mvp_matrix", l_update_mvp_matrix},
    {"update_modelviewproj_matrices", l_update_modelviewproj_matrices},
    {"uniform1i_ptr", l_uniform1i_ptr},
    {"uniform1f_ptr", l_uniform1f_ptr},
    {"uniform2f_ptr", l_uniform2f_ptr},
    {"uniform3f_ptr", l_uniform3f_ptr},
    {"uniform4f_ptr", l_uniform4f_ptr},
    {"bind_ptr", l_bind_ptr},
    {"unbind_ptr", l_unbind_ptr},
    {"activate_ptr", l_bind_ptr},
    {"deactivate_ptr", l_unbind_ptr},
    {"run_compute_ptr", l_run_compute_ptr},
    {"update_modelviewproj_matrices_ptr", l_update_modelviewproj_matrices_ptr},
    {"update_mvp_matrix_ptr", l_update_mvp_matrix_ptr},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gpu_program(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpu_program", entries);
}
