// Script library td_gpu_program: its registration table in registration order.

#include <cstring>
#include <type_traits>
#include <vector>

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
// A template argument must be one exact function. The cast settles which signature is meant, the
// one that takes a numeric index and fills a text buffer, even if the name is overloaded.
constexpr auto kAttribNameByIndex =
    static_cast<bool (*)(int, int, unsigned long long, char*)>(tdn_gpu_program_get_vertex_attrib_name);

int push_id(lua_State* L, bool ok, int id) {
    // A failed creation pushes 0 whatever the function left in id, so a script can test the result
    // against 0. The 1 returned is the number of Lua results.
    lua_pushinteger(L, ok ? id : 0);
    return 1;
}

// vs, ps, then gs, tcs, tes, cs when given; no name and no info-log warning.
int l_create(lua_State* L) {
    int id = 0;
    // The eight slots are vs, ps, gs, tcs, tes, cs, then the mesh and task stages. This entry
    // offers no mesh stages, so the last two stay null.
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
        // The type is tested first because lua_tolstring also accepts numbers and changes them
        // into strings in place on the stack. Argument 1 is the name, so stage i is argument i + 2
        // and the sixth stage is argument 7. A missing stage, or one that isn't a string, becomes
        // null.
        const char* s = lua_type(L, i + 2) == LUA_TSTRING ? lua_tolstring(L, i + 2, &size) : nullptr;
        // The exported function takes non-const bytes, hence the cast. The memory belongs to Lua
        // and must not be written to. It stays valid through the call because the string is still
        // on the stack.
        bytes[i] = reinterpret_cast<unsigned char*>(const_cast<char*>(s));
        // The length comes from Lua and not from a search for a zero byte, since binary modules
        // contain zero bytes. Without a string the size is 0, to go with the null pointer.
        sizes[i] = s ? size : 0;
    }
    int id = 0;
    // Bytes and size must stay paired by stage. The two arrays share one index, so bytes[3] goes
    // with sizes[3], the stage given as argument 5.
    const bool ok = tdn_gpu_program_create_gl_spirv(0, &id, arg_string(L, 1), bytes[0], sizes[0], bytes[1],
                                                    sizes[1], bytes[2], sizes[2], bytes[3], sizes[3],
                                                    bytes[4], sizes[4], bytes[5], sizes[5]);
    return push_id(L, ok, id);
}

// Path, name, absolute flag.
int l_create_from_file_v2(lua_State* L) {
    int id = 0;
    // The exported function wants the absolute flag before the name, while the script gives the
    // name second and the flag third. That difference in order is why this entry is written by
    // hand instead of through entry<>.
    const bool ok =
        TDN_C_GpuProgram_Create_From_File(0, &id, arg_string(L, 1), arg_flag(L, 3), arg_string(L, 2));
    return push_id(L, ok, id);
}

// Name, then stage files from argument 2: vs, ps, gs, tcs, tes, cs, or ms, ts, ps.
template <tdn::GpuProgramFiles Kind, bool Mesh>
int l_create_from_files(lua_State* L) {
    int id = 0;
    // a[0] is argument 2, since argument 1 is the name. What a[0] stands for depends on Mesh: the
    // vertex stage without it, the mesh stage with it.
    const char* a[6] = {arg_string(L, 2), arg_string(L, 3), arg_string(L, 4),
                        arg_string(L, 5), arg_string(L, 6), arg_string(L, 7)};
    // The script order ms, ts, ps has to be moved into the fixed eight slots: a[0] goes to slot 6,
    // a[1] to slot 7 and a[2], the pixel stage, to slot 1. The remaining mesh slots are null, and
    // arguments 5 to 7 are then ignored. Without Mesh the six strings already stand in slot order.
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
    // Twelve strings make six pairs of file and entry point. They start at argument 3, so a[0] and
    // a[1] are arguments 3 and 4, and a[11] is argument 14.
    for (int i = 0; i < 12; ++i) a[i] = arg_string(L, i + 3);
    // Arguments 2 and 1 are swapped on purpose: the script gives the zip file first, the function
    // wants the name first. Both are strings, so the compiler wouldn't notice a wrong order.
    const bool ok = tdn_gpu_program_create_from_spirv_module_file_zip(
        0, &id, arg_string(L, 2), arg_string(L, 1), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
        a[9], a[10], a[11]);
    return push_id(L, ok, id);
}

int l_vk_create_mesh_task_from_spirv_module_zip(lua_State* L) {
    int id = 0;
    const char* a[6];
    // Three pairs here, arguments 3 to 8, after the same zip file and name as in the entry above.
    for (int i = 0; i < 6; ++i) a[i] = arg_string(L, i + 3);
    // The name, argument 2, again goes ahead of the zip file, argument 1.
    const bool ok = tdn_gpu_program_mesh_task_create_from_spirv_module_zip(
        0, &id, arg_string(L, 2), arg_string(L, 1), a[0], a[1], a[2], a[3], a[4], a[5]);
    return push_id(L, ok, id);
}

// Program, buffer, size, stage. A full userdata's block or a data buffer bounds the size.
int l_add_shader_from_buffer(lua_State* L) {
    // The pointer alone says nothing about its length. It is fetched here but must not be read
    // before pointer_holds has compared it with the size the script claims.
    auto* bytes = static_cast<unsigned char*>(arg_pointer(L, 2));
    const unsigned long long size = arg_count(L, 3);
    // When the memory behind argument 2 can't hold size bytes, the script gets false and the
    // program isn't touched. The entry name is passed along for the report.
    if (!pointer_holds(L, 2, size, "td_gpu_program.add_shader_from_buffer")) {
        push_bool(L, false);
        return 1;
    }
    // The stage number is cast to the enum without a range test here, so a number that names no
    // stage is passed on as it is.
    push_bool(L, tdn_gpu_program_add_shader_from_buffer(0, arg_i32(L, 1), bytes, size,
                                                        static_cast<tdn::GPU_SHADER_TYPE>(arg_u32(L, 4))));
    return 1;
}

int l_get_vertex_attrib_location(lua_State* L) {
    int location = -1;
    // -1 is put back after a failure in case the function had already written to location. The
    // script thus sees -1 both for a missing program and for a failed query.
    if (!tdn_gpu_program_get_vertex_attrib_location(0, arg_i32(L, 1), arg_string(L, 2), &location))
        location = -1;
    lua_pushinteger(L, location);
    return 1;
}

// Unsigned values: a number truncated toward zero, its low 32 bits.
u32 arg_uint(lua_State* L, int index) { return static_cast<u32>(arg_count(L, index)); }
using in_uint = in_arg<arg_uint>;

// N positional numbers handed on as the float array that the exported functions take.
template <size_t N>
struct in_floats : in_f32s<N> {
    using in_f32s<N>::in_f32s;
    // this-> is needed because value sits in a base class that depends on N; without it the
    // compiler wouldn't look there. The pointer is valid while this object lives.
    f32* arg() { return this->value; }
};

// ---- Table entries: program, name, count, table ----

// The array of `count` elements of `Width` values each, filled from the table; null (and nothing
// to set) for a count below 1 or past the limit. The type error of a non-table comes first.
template <class T, int Width>
std::vector<T> table_array(lua_State* L, const char* entry) {
    // This raises a Lua error and doesn't return when argument 4 isn't a table. It runs before the
    // vector is created, so an error that leaves by a long jump has no allocation to skip over.
    luaL_checktype(L, 4, LUA_TTABLE);
    const i64 count = arg_int(L, 3);
    // The count is tested before it is multiplied and used as a size. An empty vector is the sign
    // for "nothing to set" that l_table_uniform looks for; an accepted count is at least 1, so it
    // can't give an empty one.
    if (!table_count_ok(count, entry)) return {};
    // Count 3 with Width 4 makes 12 values. They start as zero, so elements that the walk doesn't
    // fill are sent as 0 and not as leftover memory.
    std::vector<T> values(static_cast<size_t>(count) * Width, T{});
    if constexpr (Width == 1) {
        // With one value per element, i is the place in the vector and at is the stack index where
        // the walk put the table's value.
        walk_table_values(L, 4, static_cast<u64>(count), [&](u64 i, int at) {
            // The reader is chosen by T at compile time, so that 64-bit values go through
            // arg_count and aren't cut to 32 bits by arg_i32. A new T without a branch of its own
            // would fall to the integer reader.
            if constexpr (std::is_same_v<T, f32>)
                values[i] = arg_float(L, at);
            else if constexpr (std::is_same_v<T, unsigned long long>)
                values[i] = arg_count(L, at);
            else
                values[i] = static_cast<T>(arg_i32(L, at));
        });
    } else {
        // The walk hands over the components of an element as x, y, z, w, and the first Width are
        // kept. With Width 3, element 2 fills values[6] to values[8] and its w is dropped.
        walk_xyzw_table(L, 4, static_cast<u64>(count), [&](u64 i, const f32* xyzw) {
            for (int c = 0; c < Width; ++c) values[i * Width + static_cast<u64>(c)] = xyzw[c];
        });
    }
    return values;
}

// One body for the table setters. Set is a template parameter whose pointer type uses T, so the
// compiler checks the value type against the exported setter. Width isn't checked and has to match
// the setter's component count by hand.
template <class T, int Width, Literal Entry, bool (*Set)(int, int, const char*, T*, int)>
int l_table_uniform(lua_State* L) {
    std::vector<T> values = table_array<T, Width>(L, Entry.text);
    // The setter wants elements, not single values, so the size is divided again: 12 floats with
    // Width 4 give count 3. A refused count skips the call, and in either case the script gets no
    // result.
    if (!values.empty())
        Set(0, arg_i32(L, 1), arg_string(L, 2), values.data(), static_cast<int>(values.size() / Width));
    return 0;
}

// A named constant, since the table below can then refer to it briefly. The text is the full
// script name, which table_count_ok receives for its report.
constexpr auto l_uniform1iv =
    l_table_uniform<int, 1, "td_gpu_program.uniform1iv", TDN_C_GpuProgram_Set_Uniform_1iv>;
constexpr auto l_uniform1fv =
    l_table_uniform<f32, 1, "td_gpu_program.uniform1fv", TDN_C_GpuProgram_Set_Uniform_1fv>;
// Width 2 has to go with a 2fv setter. With 1 the vector would be half as long as the setter
// expects, and the compiler wouldn't object.
constexpr auto l_uniform2fv =
    l_table_uniform<f32, 2, "td_gpu_program.uniform2fv", TDN_C_GpuProgram_Set_Uniform_2fv>;
constexpr auto l_uniform3fv =
    l_table_uniform<f32, 3, "td_gpu_program.uniform3fv", TDN_C_GpuProgram_Set_Uniform_3fv>;
constexpr auto l_uniform4fv =
    l_table_uniform<f32, 4, "td_gpu_program.uniform4fv", TDN_C_GpuProgram_Set_Uniform_4fv>;
// T is unsigned long long and not u64, because it has to match the pointer type in the exported
// signature exactly. The table registers this constant under two names.
constexpr auto l_uniform1ui64v = l_table_uniform<unsigned long long, 1, "td_gpu_program.uniform1ui64v",
                                                 tdn_gpu_program_set_uniform_1ui64v>;

// One 4-component vector through the array setter.
int l_uniform4i_array(lua_State* L) {
    int v[4] = {arg_i32(L, 3), arg_i32(L, 4), arg_i32(L, 5), arg_i32(L, 6)};
    // The count is 1 because the four ints are the components of a single element. A count of 4
    // would make the setter expect sixteen ints.
    TDN_C_GpuProgram_Set_Uniform_4iv(0, arg_i32(L, 1), arg_string(L, 2), v, 1);
    return 0;
}

int l_get_interface_block_index(lua_State* L) {
    // 4294967295 is the value for "no index". It is set before the call and again after a failure,
    // so a script gets it whatever the function may have written in between.
    unsigned int index = 0xFFFFFFFFu;
    if (!tdn_gpu_program_get_interface_block_index(0, arg_i32(L, 1), arg_string(L, 2), arg_string(L, 3),
                                                   &index))
        index = 0xFFFFFFFFu;
    // The index is widened before it is pushed. With a 64-bit lua_Integer the value for a failure
    // therefore arrives as 4294967295 and not as -1.
    lua_pushinteger(L, static_cast<lua_Integer>(index));
    return 1;
}

// Program, view camera, shadow camera, name.
int l_uniform_texture_matrix(lua_State* L) {
    // The function takes the cameras first and then the program, while the script gives the
    // program first. Hence the argument order 2, 3, 1, 4. These are all ints but the name, so a
    // mix-up would compile.
    tdn_gpu_program_shadow_mapping_set_texture_matrix(0, arg_i32(L, 2), arg_i32(L, 3), arg_i32(L, 1),
                                                      arg_string(L, 4));
    return 0;
}

// The renderer and the program of a _ptr entry; false (after a warning naming the entry for a
// pointer that names neither) when the entry does nothing.
bool ptr_arguments(lua_State* L, const char* entry_name, tdc::Renderer** renderer,
                   tdc::GpuProgram** program) {
    *renderer = arg_renderer(L, 1, entry_name);
    // Without a renderer a `_ptr` entry has nothing to work with, so the program isn't even looked
    // at.
    if (!*renderer) return false;
    // Remembers whether anything was passed at all. The node lookup below gives null both for a
    // missing argument and for a pointer to no live program, and the two are treated differently.
    const bool program_given = arg_pointer(L, 2) != nullptr;
    *program = static_cast<tdc::GpuProgram*>(arg_live_node(L, 2, tdc::NODE_TYPE_GPU_PROGRAM, entry_name));
    // There are three outcomes: a live program gives true, a bad pointer gives false, and no
    // program at all gives true with *program null. An entry that can't work without a program
    // must therefore test the pointer as well as this result.
    return *program || !program_given;
}

int l_activate_ptr(lua_State* L) {
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    // p isn't tested, so leaving out the program passes null on to the exported function. The text
    // says bind_ptr also when the script called activate_ptr, since both names share this
    // function.
    if (ptr_arguments(L, "td_gpu_program.bind_ptr", &r, &p)) TDN_C_GpuProgram_Activate_ptr(r, p);
    return 0;
}

int l_deactivate_ptr(lua_State* L) {
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    // The same rule as for binding: null is passed on when no program was given, and a pointer
    // that names no live program stops the entry.
    if (ptr_arguments(L, "td_gpu_program.unbind_ptr", &r, &p)) TDN_C_GpuProgram_Deactivate_ptr(r, p);
    return 0;
}

int l_run_compute_ptr(lua_State* L) {
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    // Here a program is required, hence the extra test of p. The three group counts are read as
    // 64-bit numbers and cut to their low 32 bits, so 4294967297 arrives as 1.
    if (ptr_arguments(L, "td_gpu_program.run_compute_ptr", &r, &p) && p)
        TDN_C_GpuProgram_RunCompute_ptr(r, p, static_cast<unsigned>(arg_count(L, 3)),
                                        static_cast<unsigned>(arg_count(L, 4)),
                                        static_cast<unsigned>(arg_count(L, 5)));
    return 0;
}

// A node argument of a `_ptr` entry: false when a pointer was given that names no such live node
// (the entry then does nothing, after the reader's warning); a missing pointer is null.
bool node_argument(lua_State* L, int index, u32 type, const char* entry_name, tdc::Node** node) {
    // Same distinction as in ptr_arguments, for one node of a given type: left out is allowed,
    // given but not live is not.
    const bool given = arg_pointer(L, index) != nullptr;
    *node = arg_live_node(L, index, type, entry_name);
    // True with *node null means that the argument was left out. A caller that needs the node has
    // to test it separately, as l_update_mvp_matrix_ptr does for its camera.
    return *node || !given;
}

// Renderer, program, name, then N floats or one integer; nothing without a renderer or program.
template <Literal Entry, int N>
int l_uniform_ptr(lua_State* L) {
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    // ptr_arguments accepts a missing program, so p is tested here too. Past this line both
    // pointers are live, and the exported setter can cast them back from void*.
    if (!ptr_arguments(L, Entry.text, &r, &p) || !p) return 0;
    const char* name = arg_string(L, 3);
    // N is the number of floats, and 0 stands for the form with a single integer. The choice is
    // made at compile time, so an instance contains one setter call.
    if constexpr (N == 0) {
        TDN_C_GpuProgram_Set_Uniform_1i_ptr(r, p, name, arg_i32(L, 4));
    } else {
        // Four arguments are read whatever N is, and the first N are used. With N = 2, v[0] and
        // v[1] come from arguments 4 and 5, and the other two are ignored.
        const f32 v[4] = {arg_float(L, 4), arg_float(L, 5), arg_float(L, 6), arg_float(L, 7)};
        if constexpr (N == 1) TDN_C_GpuProgram_Set_Uniform_1f_ptr(r, p, name, v[0]);
        if constexpr (N == 2) tdn_gpu_program_set_uniform2f_ptr(r, p, name, v[0], v[1]);
        if constexpr (N == 3) tdn_gpu_program_set_uniform3f_ptr(r, p, name, v[0], v[1], v[2]);
        if constexpr (N == 4) TDN_C_GpuProgram_Set_Uniform_4f_ptr(r, p, name, v[0], v[1], v[2], v[3]);
    }
    return 0;
}

// Renderer, program, camera, view name, projection name, object, model name.
int l_update_modelviewproj_matrices_ptr(lua_State* L) {
    // The name for warnings is kept in one place because three lookups use it.
    constexpr const char* kEntry = "td_gpu_program.update_modelviewproj_matrices_ptr";
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    tdc::Node* camera = nullptr;
    tdc::Node* object = nullptr;
    if (!ptr_arguments(L, kEntry, &r, &p) || !p) return 0;
    // The camera may be left out here and then goes on as null. The entry stops when a pointer was
    // given that names no live camera.
    if (!node_argument(L, 3, tdc::NODE_TYPE_CAMERA, kEntry, &camera)) return 0;
    if (!node_argument(L, 6, tdc::NODE_TYPE_OBJECT, kEntry, &object)) return 0;
    // The script's order is kept: each matrix name follows what it belongs to, with view and
    // projection in arguments 4 and 5 after the camera and the model name in argument 7 after the
    // object.
    TDN_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(r, p, camera, arg_string(L, 4), arg_string(L, 5),
                                                         object, arg_string(L, 7));
    return 0;
}

// Renderer, program, name, camera, object (none: P·V).
int l_update_mvp_matrix_ptr(lua_State* L) {
    constexpr const char* kEntry = "td_gpu_program.update_mvp_matrix_ptr";
    tdc::Renderer* r = nullptr;
    tdc::GpuProgram* p = nullptr;
    tdc::Node* camera = nullptr;
    tdc::Node* object = nullptr;
    if (!ptr_arguments(L, kEntry, &r, &p) || !p) return 0;
    // Unlike in the entry above, the camera is required, so a missing one ends the call as well.
    // That is what the extra test of camera is for.
    if (!node_argument(L, 4, tdc::NODE_TYPE_CAMERA, kEntry, &camera) || !camera) return 0;
    // The object may be missing, which is a valid use: the matrix is then made without a model
    // part. A bad pointer must not be taken for that case, so it stops the entry.
    if (!node_argument(L, 5, tdc::NODE_TYPE_OBJECT, kEntry, &object)) return 0;
    TDN_C_GpuProgram_Update_MVP_Matrix_ptr(r, p, arg_string(L, 3), camera, object);
    return 0;
}

using s = in_string;

// Kept as a constant because two names in the table, set_uniform_subroutine and
// uniform_subroutine, stand for the same function. The integer between the program and the names
// is the stage.
constexpr lua_CFunction kSetUniformSubroutine =
    entry<tdn_gpu_program_set_uniform_subroutine, current_window, in_prog, in_i32, s, s>;
// The double setters are registered twice, with and without an underscore, as in uniform1d and
// uniform_1d. One constant for both keeps the two names from drifting apart.
constexpr lua_CFunction kUniform1d =
    entry<tdn_gpu_program_set_uniform_1d, current_window, in_prog, s, in_number>;
constexpr lua_CFunction kUniform2d =
    entry<tdn_gpu_program_set_uniform_2d, current_window, in_prog, s, in_number, in_number>;
constexpr lua_CFunction kUniform3d =
    entry<tdn_gpu_program_set_uniform_3d, current_window, in_prog, s, in_number, in_number, in_number>;
constexpr lua_CFunction kUniform4d = entry<tdn_gpu_program_set_uniform_4d, current_window, in_prog, s,
                                           in_number, in_number, in_number, in_number>;
// in_count and not in_uint, because in_uint keeps just the low 32 bits and would cut a 64-bit
// value.
constexpr lua_CFunction kUniform1ui64 =
    entry<tdn_gpu_program_set_uniform_1ui64, current_window, in_prog, s, in_count>;

// The kinds in a row follow the function's parameters. fixed<> supplies a value without taking a
// script argument, which is how one function serves two names: uniform1f passes false and records,
// gpu_uniform1f passes true and sends. For the info logs the fixed 4096 must equal the size in
// out_text<4096>. The two livecoding rows have no current_window because their functions take no
// window. A row without entry<> or answer<> uses a function from above that reads the stack
// itself. The null pair ends the list.
const tdn::lua::LibEntry entries[] = {
    {"bind", entry<TDN_C_GpuProgram_Activate, current_window, in_prog>},
    {"bind2", entry<tdn_gpu_program_bind, current_window, in_prog>},
    {"bind_uniforms", entry<tdn_gpu_program_bind_uniforms, current_window, in_prog>},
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
    {"get_interface_block_index", l_get_interface_block_index},
    {"get_shader_info_log",
     entry<tdn_gpu_program_get_shader_info_log, current_window, in_prog, s, out_text<4096>, fixed<4096ull>>},
    {"get_uniform_block_size", entry<tdn_gpu_program_get_uniform_block_size, current_window, in_prog,
                                     fixed<nullptr>, in_uint, out<unsigned long long>>},
    {"get_uniform_size_and_offset",
     entry<tdn_gpu_program_get_uniform_size_and_offset, current_window, in_prog, s, out<int>, out<int>>},
    {"get_uniform_array_stride",
     entry<tdn_gpu_program_get_uniform_array_stride, current_window, in_prog, s, out<int>>},
    {"get_vertex_attrib_location", l_get_vertex_attrib_location},
    {"get_vertex_attrib_name", entry<kAttribNameByIndex, current_window, in_prog, in_count, out_text<128>>},
    {"gpu_buffer_set_uniform_1i",
     entry<tdn_gpu_program_gpu_buffer_set_uniform_1i, current_window, in_prog, in_count, in_i32>},
    {"gpu_buffer_set_uniform_1f",
     entry<tdn_gpu_program_gpu_buffer_set_uniform_1f, current_window, in_prog, in_count, in_f32>},
    {"gpu_buffer_set_uniform_4f", entry<tdn_gpu_program_gpu_buffer_set_uniform_4f, current_window, in_prog,
                                        in_count, in_f32, in_f32, in_f32, in_f32>},
    {"gpu_uniform1f",
     entry<TDN_C_GpuProgram_Set_Uniform_1f, current_window, in_prog, s, in_f32, fixed<true>>},
    {"gpu_uniform2f",
     entry<tdn_gpu_program_set_uniform2f, current_window, in_prog, s, in_f32, in_f32, fixed<true>>},
    {"gpu_uniform3f",
     entry<tdn_gpu_program_set_uniform3f, current_window, in_prog, s, in_f32, in_f32, in_f32, fixed<true>>},
    {"gpu_uniform4f", entry<TDN_C_GpuProgram_Set_Uniform_4f, current_window, in_prog, s, in_f32, in_f32,
                            in_f32, in_f32, fixed<true>>},
    {"gpu_uniform1i",
     entry<TDN_C_GpuProgram_Set_Uniform_1i, current_window, in_prog, s, in_i32, fixed<true>>},
    {"gpu_uniform2i",
     entry<TDN_C_GpuProgram_Set_Uniform_2i, current_window, in_prog, s, in_i32, in_i32, fixed<true>>},
    {"gpu_uniform3i",
     entry<TDN_C_GpuProgram_Set_Uniform_3i, current_window, in_prog, s, in_i32, in_i32, in_i32, fixed<true>>},
    {"gpu_uniform4i", entry<TDN_C_GpuProgram_Set_Uniform_4i, current_window, in_prog, s, in_i32, in_i32,
                            in_i32, in_i32, fixed<true>>},
    {"reset_vertex_attribs_name_and_loc",
     entry<tdn_gpu_program_init_vertex_attribs_name_and_loc, current_window, in_prog, in_i32>},
    {"run_compute",
     entry<TDN_C_GpuProgram_RunCompute, current_window, in_prog, in_count, in_count, in_count>},
    {"run_compute_group_size", entry<tdn_gpu_program_run_compute_group_size, current_window, in_prog,
                                     in_count, in_count, in_count, in_count, in_count, in_count>},
    {"set_livecoding_state", entry<tdn_gpu_program_set_livecoding_state, in_prog, in_i32, in_i32>},
    {"enable_livecoding", entry<tdn_gpu_program_enable_livecoding, in_prog, in_flag>},
    {"set_max_compiler_threads", entry<tdn_gpu_program_set_max_compiler_threads, current_window, in_u32>},
    {"set_shader_storage_block_binding",
     entry<tdn_gpu_program_set_shader_storage_block_binding, current_window, in_prog, in_uint, in_uint>},
    {"set_generic_vertex_attribs_state",
     entry<tdn_gpu_program_set_generic_vertex_attribs_state, current_window, in_prog, in_i32>},
    {"set_uniform_block_binding",
     entry<tdn_gpu_program_set_uniform_block_binding, current_window, in_prog, in_uint, in_uint>},
    {"set_uniform_subroutine", kSetUniformSubroutine},
    {"set_vertex_attrib_name",
     entry<tdn_gpu_program_set_vertex_attrib_name, current_window, in_prog, in_count, s>},
    {"set_vertex_attrib_name_and_loc",
     entry<tdn_gpu_program_set_vertex_attrib, current_window, in_prog, s, in_i32>},
    {"unbind", entry<TDN_C_GpuProgram_Deactivate, current_window, in_prog>},
    {"uniform_3x3f",
     entry<tdn_gpu_program_set_uniform_3x3_matrix, current_window, in_prog, s, in_floats<9>, fixed<false>>},
    {"gpu_uniform_3x3f",
     entry<tdn_gpu_program_set_uniform_3x3_matrix, current_window, in_prog, s, in_floats<9>, fixed<true>>},
    {"uniform_4x4f",
     entry<tdn_gpu_program_set_uniform_4x4_matrix, current_window, in_prog, s, in_floats<16>, fixed<false>>},
    {"gpu_uniform_4x4f",
     entry<tdn_gpu_program_set_uniform_4x4_matrix, current_window, in_prog, s, in_floats<16>, fixed<true>>},
    {"uniform_camera_matrices", entry<tdn_gpu_program_set_uniform_camera_matrices, current_window, in_prog,
                                      in_i32, s, s, fixed<nullptr>, fixed<false>>},
    {"uniform_camera_matrices_v2", entry<tdn_gpu_program_set_uniform_camera_matrices, current_window, in_prog,
                                         in_i32, s, s, s, fixed<false>>},
    {"uniform_camera_matrices_v3", entry<tdn_gpu_program_set_uniform_camera_matrices_v2, current_window,
                                         in_prog, in_i32, s, s, s, s, fixed<false>>},
    {"uniform_matrix",
     entry<tdn_gpu_program_set_uniform_matrix, current_window, in_prog, in_i32, s, s, in_flag>},
    {"uniform_object_matrix",
     entry<tdn_gpu_program_set_uniform_object_matrix, current_window, in_prog, in_i32, s, fixed<false>>},
    {"uniform_modelviewproj_matrices", entry<tdn_gpu_program_set_uniform_modelviewproj_matrices,
                                             current_window, in_prog, in_i32, in_i32, s, s, fixed<false>>},
    {"uniform_texture_matrix", l_uniform_texture_matrix},
    {"gpu_uniform_camera_matrices_v2", entry<tdn_gpu_program_set_uniform_camera_matrices, current_window,
                                             in_prog, in_i32, s, s, s, fixed<true>>},
    {"gpu_uniform_camera_matrices_v3", entry<tdn_gpu_program_set_uniform_camera_matrices_v2, current_window,
                                             in_prog, in_i32, s, s, s, s, fixed<true>>},
    {"gpu_uniform_object_matrix",
     entry<tdn_gpu_program_set_uniform_object_matrix, current_window, in_prog, in_i32, s, fixed<true>>},
    {"gpu_uniform_modelviewproj_matrices", entry<tdn_gpu_program_set_uniform_modelviewproj_matrices,
                                                 current_window, in_prog, in_i32, in_i32, s, s, fixed<true>>},
    {"uniform_transform_matrix_v1",
     entry<tdn_gpu_program_set_uniform_transform_matrix_v1, current_window, in_prog, s, in_floats<3>,
           in_floats<3>, in_floats<3>, in_i32, fixed<false>>},
    {"gpu_uniform_transform_matrix_v1",
     entry<tdn_gpu_program_set_uniform_transform_matrix_v1, current_window, in_prog, s, in_floats<3>,
           in_floats<3>, in_floats<3>, in_i32, fixed<true>>},
    {"uniform_transform_matrix_v2",
     entry<tdn_gpu_program_set_uniform_transform_matrix_v2, current_window, in_prog, s, in_floats<3>,
           in_floats<4>, in_floats<3>, in_i32, fixed<false>>},
    {"gpu_uniform_transform_matrix_v2",
     entry<tdn_gpu_program_set_uniform_transform_matrix_v2, current_window, in_prog, s, in_floats<3>,
           in_floats<4>, in_floats<3>, in_i32, fixed<true>>},
    {"uniform1i", entry<TDN_C_GpuProgram_Set_Uniform_1i, current_window, in_prog, s, in_i32, fixed<false>>},
    {"uniform2i",
     entry<TDN_C_GpuProgram_Set_Uniform_2i, current_window, in_prog, s, in_i32, in_i32, fixed<false>>},
    {"uniform3i", entry<TDN_C_GpuProgram_Set_Uniform_3i, current_window, in_prog, s, in_i32, in_i32, in_i32,
                        fixed<false>>},
    {"uniform4i", entry<TDN_C_GpuProgram_Set_Uniform_4i, current_window, in_prog, s, in_i32, in_i32, in_i32,
                        in_i32, fixed<false>>},
    {"uniform1iv", l_uniform1iv},
    {"uniform1ui", entry<tdn_gpu_program_set_uniform_1ui, current_window, in_prog, s, in_uint>},
    {"uniform2ui", entry<tdn_gpu_program_set_uniform_2ui, current_window, in_prog, s, in_uint, in_uint>},
    {"uniform3ui",
     entry<tdn_gpu_program_set_uniform_3ui, current_window, in_prog, s, in_uint, in_uint, in_uint>},
    {"uniform4ui",
     entry<tdn_gpu_program_set_uniform_4ui, current_window, in_prog, s, in_uint, in_uint, in_uint, in_uint>},
    {"uniform1f", entry<TDN_C_GpuProgram_Set_Uniform_1f, current_window, in_prog, s, in_f32, fixed<false>>},
    {"uniform2f",
     entry<tdn_gpu_program_set_uniform2f, current_window, in_prog, s, in_f32, in_f32, fixed<false>>},
    {"uniform3f",
     entry<tdn_gpu_program_set_uniform3f, current_window, in_prog, s, in_f32, in_f32, in_f32, fixed<false>>},
    {"uniform4f", entry<TDN_C_GpuProgram_Set_Uniform_4f, current_window, in_prog, s, in_f32, in_f32, in_f32,
                        in_f32, fixed<false>>},
    {"uniform1fv", l_uniform1fv},
    {"uniform2fv", l_uniform2fv},
    {"uniform3fv", l_uniform3fv},
    {"uniform4fv", l_uniform4fv},
    {"uniform1d", kUniform1d},
    {"uniform_1d", kUniform1d},
    {"uniform2d", kUniform2d},
    {"uniform_2d", kUniform2d},
    {"uniform3d", kUniform3d},
    {"uniform_3d", kUniform3d},
    {"uniform4d", kUniform4d},
    {"uniform_4d", kUniform4d},
    {"uniform1ui64v", l_uniform1ui64v},
    {"uniform_1ui64v", l_uniform1ui64v},
    {"uniform1ui64", kUniform1ui64},
    {"uniform_1ui64", kUniform1ui64},
    {"uniform_1ui64_bindless_texture",
     entry<tdn_gpu_program_set_uniform_1ui64_bindless_texture, current_window, in_prog, s, in_i32>},
    {"uniform_subroutine", kSetUniformSubroutine},
    {"uniform4i_array", l_uniform4i_array},
    {"uniform4f_array",
     entry<TDN_C_GpuProgram_Set_Uniform_4fv, current_window, in_prog, s, in_floats<4>, fixed<1>>},
    {"upload_uniforms", entry<tdn_gpu_program_upload_uniforms, current_window, in_prog>},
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
    {"update_mvp_matrix",
     entry<TDN_C_GpuProgram_Update_MVP_Matrix, current_window, in_prog, s, in_i32, in_i32>},
    {"update_modelviewproj_matrices", entry<TDN_C_GpuProgram_Update_Model_View_Proj_Matrices, current_window,
                                            in_prog, in_i32, s, s, in_i32, s>},
    {"uniform1i_ptr", l_uniform_ptr<"td_gpu_program.uniform1i_ptr", 0>},
    {"uniform1f_ptr", l_uniform_ptr<"td_gpu_program.uniform1f_ptr", 1>},
    {"uniform2f_ptr", l_uniform_ptr<"td_gpu_program.uniform2f_ptr", 2>},
    {"uniform3f_ptr", l_uniform_ptr<"td_gpu_program.uniform3f_ptr", 3>},
    {"uniform4f_ptr", l_uniform_ptr<"td_gpu_program.uniform4f_ptr", 4>},
    {"bind_ptr", l_activate_ptr},
    {"unbind_ptr", l_deactivate_ptr},
    {"activate_ptr", l_activate_ptr},      // same as bind_ptr
    {"deactivate_ptr", l_deactivate_ptr},  // same as unbind_ptr
    {"run_compute_ptr", l_run_compute_ptr},
    {"update_modelviewproj_matrices_ptr", l_update_modelviewproj_matrices_ptr},
    {"update_mvp_matrix_ptr", l_update_mvp_matrix_ptr},
    {nullptr, nullptr},
};

}  // namespace

// The table is static, so it stays valid after this call. The caller gets the result of the
// registration.
bool luaopen_td_gpu_program(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gpu_program", entries);
}
