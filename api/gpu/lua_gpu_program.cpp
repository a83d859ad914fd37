// Script library td_gpu_program: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include <cstring>

#include "api/gpu/gpu_program_create.h"
#include "engine/failure_trace.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdn/gpu_program.h"

namespace {

using namespace tdn::lua;

using out_id = out<int>;
using in_prog = in_i32;
constexpr auto kAttribNameByIndex =
    static_cast<bool (*)(int, int, unsigned long long, char*)>(tdn_gpu_program_get_vertex_attrib_name);

int push_id(lua_State* L, bool ok, int id) {
    lua_pushinteger(L, ok ? id : 0);
    return 1;
}

// vs, ps, then gs, tcs, tes, cs when given; no name and no info-log warning.
int l_create(lua_State* L) {
    int id = 0;
    const char* t[8] = {arg_string(L, 1), arg_string(L, 2), arg_string(L, 3), arg_string(L, 4),
                        arg_string(L, 5), arg_string(L, 6), nullptr,          nullptr};
    const bool ok = tdn::gpu_program_create_from_texts(
        0, &id, nullptr, {t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]}, false);
    return push_id(L, ok, id);
}

// Each stage string whole, zero bytes included, with its length.
int l_create_gl_spirv(lua_State* L) {
    unsigned char* bytes[6] = {};
    unsigned long long sizes[6] = {};
    for (int i = 0; i < 6; ++i) {
        size_t size = 0;
        const char* s = lua_type(L, i + 2) == LUA_TSTRING ? lua_tolstring(L, i + 2, &size) : nullptr;
        bytes[i] = reinterpret_cast<unsigned char*>(const_cast<char*>(s));
        sizes[i] = s ? size : 0;
    }
    int id = 0;
    const bool ok = tdn_gpu_program_create_gl_spirv(0, &id, arg_string(L, 1), bytes[0], sizes[0], bytes[1],
                                                    sizes[1], bytes[2], sizes[2], bytes[3], sizes[3],
                                                    bytes[4], sizes[4], bytes[5], sizes[5]);
    return push_id(L, ok, id);
}

// Path, name, absolute flag.
int l_create_from_file_v2(lua_State* L) {
    int id = 0;
    const bool ok =
        TDN_C_GpuProgram_Create_From_File(0, &id, arg_string(L, 1), arg_flag(L, 3), arg_string(L, 2));
    return push_id(L, ok, id);
}

// Name, then stage files from argument 2: vs, ps, gs, tcs, tes, cs, or ms, ts, ps.
template <tdn::GpuProgramFiles Kind, bool Mesh>
int l_create_from_files(lua_State* L) {
    int id = 0;
    const char* a[6] = {arg_string(L, 2), arg_string(L, 3), arg_string(L, 4),
                        arg_string(L, 5), arg_string(L, 6), arg_string(L, 7)};
    const bool ok = Mesh ? tdn::gpu_program_create_from_files(
                               0, &id, arg_string(L, 1),
                               {nullptr, a[2], nullptr, nullptr, nullptr, nullptr, a[0], a[1]}, Kind, false)
                         : tdn::gpu_program_create_from_files(
                               0, &id, arg_string(L, 1),
                               {a[0], a[1], a[2], a[3], a[4], a[5], nullptr, nullptr}, Kind, false);
    return push_id(L, ok, id);
}

// Zip file, name, then the file and entry pairs; the exported forms take the name first.
int l_vk_create_from_spirv_module_zip(lua_State* L) {
    int id = 0;
    const char* a[12];
    for (int i = 0; i < 12; ++i) a[i] = arg_string(L, i + 3);
    const bool ok = tdn_gpu_program_create_from_spirv_module_file_zip(
        0, &id, arg_string(L, 2), arg_string(L, 1), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
        a[9], a[10], a[11]);
    return push_id(L, ok, id);
}

int l_vk_create_mesh_task_from_spirv_module_zip(lua_State* L) {
    int id = 0;
    const char* a[6];
    for (int i = 0; i < 6; ++i) a[i] = arg_string(L, i + 3);
    const bool ok = tdn_gpu_program_mesh_task_create_from_spirv_module_zip(
        0, &id, arg_string(L, 2), arg_string(L, 1), a[0], a[1], a[2], a[3], a[4], a[5]);
    return push_id(L, ok, id);
}

// Program, buffer, size, stage. A full userdata's block bounds the size.
int l_add_shader_from_buffer(lua_State* L) {
    auto* bytes = static_cast<unsigned char*>(arg_pointer(L, 2));
    const unsigned long long size = arg_count(L, 3);
    if (lua_type(L, 2) == LUA_TUSERDATA && size > lua_rawlen(L, 2)) {
        TDN_FAIL_AS("td_gpu_program.add_shader_from_buffer", "%llu bytes from a block of %llu",
                    static_cast<unsigned long long>(size), static_cast<unsigned long long>(lua_rawlen(L, 2)));
        push_bool(L, false);
        return 1;
    }
    push_bool(L, tdn_gpu_program_add_shader_from_buffer(0, arg_i32(L, 1), bytes, size,
                                                        static_cast<tdn::GPU_SHADER_TYPE>(arg_u32(L, 4))));
    return 1;
}

int l_get_vertex_attrib_location(lua_State* L) {
    int location = -1;
    if (!tdn_gpu_program_get_vertex_attrib_location(0, arg_i32(L, 1), arg_string(L, 2), &location))
        location = -1;
    lua_pushinteger(L, location);
    return 1;
}

// The renderer and the program of a _ptr entry; false (after a warning naming the entry for a
// pointer that names neither) when the entry does nothing.
bool ptr_arguments(lua_State* L, const char* entry_name, tdc::Renderer** renderer,
                   tdc::GpuProgram** program) {
    *renderer = arg_renderer(L, 1, entry_name);
    if (!*renderer) return false;
    const bool program_given = arg_pointer(L, 2) != nullptr;
    *program = static_cast<tdc::GpuProgram*>(arg_live_node(L, 2, tdc::NODE_TYPE_GPU_PROGRAM, entry_name));
    return *program || !program_given;
}

int l_activate_ptr(lua_State* L) {
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    if (ptr_arguments(L, "td_gpu_program.bind_ptr", &r, &p)) TDN_C_GpuProgram_Activate_ptr(r, p);
    return 0;
}

int l_deactivate_ptr(lua_State* L) {
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    if (ptr_arguments(L, "td_gpu_program.unbind_ptr", &r, &p)) TDN_C_GpuProgram_Deactivate_ptr(r, p);
    return 0;
}

int l_run_compute_ptr(lua_State* L) {
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    if (ptr_arguments(L, "td_gpu_program.run_compute_ptr", &r, &p) && p)
        TDN_C_GpuProgram_RunCompute_ptr(r, p, static_cast<unsigned>(arg_count(L, 3)),
                                        static_cast<unsigned>(arg_count(L, 4)),
                                        static_cast<unsigned>(arg_count(L, 5)));
    return 0;
}

using s = in_string;

const tdn::lua::LibEntry entries[] = {
    {"bind", entry<TDN_C_GpuProgram_Activate, current_window, in_prog>},
    {"bind2", entry<tdn_gpu_program_bind, current_window, in_prog>},
    {"bind_uniforms", nothing},
    {"bind_vertex_attrib_location",
     entry<tdn_gpu_program_bind_vertex_attrib_location, current_window, in_prog, s, in_i32>},
    {"create", l_create},
    {"create_from_file",
     entry<TDN_C_GpuProgram_Create_From_File, current_window, out_id, s, in_flag, fixed<nullptr>>},
    {"create_from_file_v2", l_create_from_file_v2},
    {"create_from_file_v3", entry<TDN_C_GpuProgram_Create_From_File_v2, current_window, out_id, s, s>},
    {"create_from_shader_files",
     entry<tdn_gpu_program_create_from_shader_files, current_window, out_id, s, s, s, s, s, s, s>},
    {"create_v2", entry<TDN_C_GpuProgram_Create, current_window, out_id, s, s, s, s, s, s, s>},
    {"create_from_zip_file",
     entry<tdn_gpu_program_create_from_zip_file, current_window, out_id, s, s, s, s, s, s, s, s>},
    {"create_empty", entry<tdn_gpu_program_create_empty, current_window, out_id, s>},
    {"add_shader_from_buffer", l_add_shader_from_buffer},
    {"d3d_create_from_file", entry<tdn_gpu_program_d3d_create_from_file, current_window, out_id, s, s, s, s,
                                   s, s, s, s, s, s, s, s, s>},
    {"d3d_create_from_memory", entry<tdn_gpu_program_d3d_create_from_memory, current_window, out_id, s, s, s,
                                     s, s, s, s, s, s, s, s, s, s>},
    {"create_gl_spirv", l_create_gl_spirv},
    {"create_from_shader_files_gl_spirv", l_create_from_files<tdn::GpuProgramFiles::gl_spirv, false>},
    {"create_from_shader_files_gl_smolv", l_create_from_files<tdn::GpuProgramFiles::gl_smolv, false>},
    {"create_from_zip_file_gl_spirv",
     entry<tdn_gpu_program_create_from_zip_file_gl_spirv, current_window, out_id, s, s, s, s, s, s, s, s>},
    {"create_mesh_task_from_shader_files",
     entry<tdn_gpu_program_mesh_task_create_from_shader_files, current_window, out_id, s, s, s, s>},
    {"create_mesh_task_from_shader_files_gl_spirv",
     l_create_from_files<tdn::GpuProgramFiles::gl_spirv, true>},
    {"update_shader_from_file",
     answer<tdn_gpu_program_update_from_file, current_window, in_prog, s, in_flag, s>},
    {"update_shader_from_memory", answer<tdn_gpu_program_update_from_memory, current_window, in_prog, s, s>},
    {"get_generic_vertex_attribs_state",
     entry<tdn_gpu_program_get_generic_vertex_attribs_state, current_window, in_prog, out<int>>},
    {"get_info_log",
     entry<tdn_gpu_program_get_info_log, current_window, in_prog, out_text<4096>, fixed<4096ull>>},
    {"get_interface_block_index", neutral<"i">},
    {"get_shader_info_log",
     entry<tdn_gpu_program_get_shader_info_log, current_window, in_prog, s, out_text<4096>, fixed<4096ull>>},
    {"get_uniform_block_size", neutral<"i">},
    {"get_uniform_size_and_offset", neutral<"ii">},
    {"get_uniform_array_stride", neutral<"i">},
    {"get_vertex_attrib_location", l_get_vertex_attrib_location},
    {"get_vertex_attrib_name", entry<kAttribNameByIndex, current_window, in_prog, in_count, out_text<128>>},
    {"gpu_buffer_set_uniform_1i", nothing},
    {"gpu_buffer_set_uniform_1f", nothing},
    {"gpu_buffer_set_uniform_4f", nothing},
    {"gpu_uniform1f", nothing},
    {"gpu_uniform2f", nothing},
    {"gpu_uniform3f", nothing},
    {"gpu_uniform4f", nothing},
    {"gpu_uniform1i", nothing},
    {"gpu_uniform2i", nothing},
    {"gpu_uniform3i", nothing},
    {"gpu_uniform4i", nothing},
    {"reset_vertex_attribs_name_and_loc",
     entry<tdn_gpu_program_init_vertex_attribs_name_and_loc, current_window, in_prog, in_i32>},
    {"run_compute",
     entry<TDN_C_GpuProgram_RunCompute, current_window, in_prog, in_count, in_count, in_count>},
    {"run_compute_group_size", entry<tdn_gpu_program_run_compute_group_size, current_window, in_prog,
                                     in_count, in_count, in_count, in_count, in_count, in_count>},
    {"set_livecoding_state", entry<tdn_gpu_program_set_livecoding_state, in_prog, in_i32, in_i32>},
    {"enable_livecoding", entry<tdn_gpu_program_enable_livecoding, in_prog, in_flag>},
    {"set_max_compiler_threads", entry<tdn_gpu_program_set_max_compiler_threads, current_window, in_u32>},
    {"set_shader_storage_block_binding", nothing},
    {"set_generic_vertex_attribs_state",
     entry<tdn_gpu_program_set_generic_vertex_attribs_state, current_window, in_prog, in_i32>},
    {"set_uniform_block_binding", nothing},
    {"set_uniform_subroutine", nothing},
    {"set_vertex_attrib_name",
     entry<tdn_gpu_program_set_vertex_attrib_name, current_window, in_prog, in_count, s>},
    {"set_vertex_attrib_name_and_loc",
     entry<tdn_gpu_program_set_vertex_attrib, current_window, in_prog, s, in_i32>},
    {"unbind", entry<TDN_C_GpuProgram_Deactivate, current_window, in_prog>},
    {"uniform_3x3f", nothing},
    {"gpu_uniform_3x3f", nothing},
    {"uniform_4x4f", nothing},
    {"gpu_uniform_4x4f", nothing},
    {"uniform_camera_matrices", nothing},
    {"uniform_camera_matrices_v2", nothing},
    {"uniform_camera_matrices_v3", nothing},
    {"uniform_matrix", nothing},
    {"uniform_object_matrix", nothing},
    {"uniform_modelviewproj_matrices", nothing},
    {"uniform_texture_matrix", nothing},
    {"gpu_uniform_camera_matrices_v2", nothing},
    {"gpu_uniform_camera_matrices_v3", nothing},
    {"gpu_uniform_object_matrix", nothing},
    {"gpu_uniform_modelviewproj_matrices", nothing},
    {"uniform_transform_matrix_v1", nothing},
    {"gpu_uniform_transform_matrix_v1", nothing},
    {"uniform_transform_matrix_v2", nothing},
    {"gpu_uniform_transform_matrix_v2", nothing},
    {"uniform1i", nothing},
    {"uniform2i", nothing},
    {"uniform3i", nothing},
    {"uniform4i", nothing},
    {"uniform1iv", nothing},
    {"uniform1ui", nothing},
    {"uniform2ui", nothing},
    {"uniform3ui", nothing},
    {"uniform4ui", nothing},
    {"uniform1f", nothing},
    {"uniform2f", nothing},
    {"uniform3f", nothing},
    {"uniform4f", nothing},
    {"uniform1fv", nothing},
    {"uniform2fv", nothing},
    {"uniform3fv", nothing},
    {"uniform4fv", nothing},
    {"uniform1d", nothing},
    {"uniform_1d", nothing},  // same as uniform1d
    {"uniform2d", nothing},
    {"uniform_2d", nothing},  // same as uniform2d
    {"uniform3d", nothing},
    {"uniform_3d", nothing},  // same as uniform3d
    {"uniform4d", nothing},
    {"uniform_4d", nothing},  // same as uniform4d
    {"uniform1ui64v", nothing},
    {"uniform_1ui64v", nothing},  // same as uniform1ui64v
    {"uniform1ui64", nothing},
    {"uniform_1ui64", nothing},  // same as uniform1ui64
    {"uniform_1ui64_bindless_texture", nothing},
    {"uniform_subroutine", nothing},  // same as set_uniform_subroutine
    {"uniform4i_array", nothing},
    {"uniform4f_array", nothing},
    {"upload_uniforms", nothing},
    {"vk_create_from_spirv_module_file", entry<tdn_gpu_program_create_from_spirv_module_file, current_window,
                                               out_id, s, s, s, s, s, s, s, s, s, s, s, s, s>},
    {"vk_create_from_spirv_module_zip", l_vk_create_from_spirv_module_zip},
    {"vk_create_from_smolv_module_file", entry<tdn_gpu_program_create_from_smolv_module_file, current_window,
                                               out_id, s, s, s, s, s, s, s, s, s, s, s, s, s>},
    {"vk_create_mesh_task_from_spirv_module_file",
     entry<tdn_gpu_program_mesh_task_create_from_spirv_module_file, current_window, out_id, s, s, s, s, s, s,
           s>},
    {"vk_create_mesh_task_from_spirv_module_zip", l_vk_create_mesh_task_from_spirv_module_zip},
    {"vk_create_raytracing_from_spirv_module_file",
     entry<tdn_gpu_program_raytracing_create_from_spirv_module_file, current_window, out_id, s, s, s, s, s, s,
           s, s, s, s, s>},
    {"vk_add_spirv_module_file",
     answer<tdn_gpu_program_vk_add_spirv_module_file, current_window, in_prog, s, s, in_i32>},
    {"vk_add_spirv_module_zip",
     answer<tdn_gpu_program_vk_add_spirv_module_zip, current_window, s, in_prog, s, s, in_i32>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"update_mvp_matrix", nothing},
    {"update_modelviewproj_matrices", nothing},
    {"uniform1i_ptr", nothing},
    {"uniform1f_ptr", nothing},
    {"uniform2f_ptr", nothing},
    {"uniform3f_ptr", nothing},
    {"uniform4f_ptr", nothing},
    {"bind_ptr", l_activate_ptr},
    {"unbind_ptr", l_deactivate_ptr},
    {"activate_ptr", l_activate_ptr},      // same as bind_ptr
    {"deactivate_ptr", l_deactivate_ptr},  // same as unbind_ptr
    {"run_compute_ptr", l_run_compute_ptr},
    {"update_modelviewproj_matrices_ptr", nothing},
    {"update_mvp_matrix_ptr", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_gpu_program(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpu_program", entries);
}
