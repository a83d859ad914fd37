/*
 * Binds the renderer's information and measurement functions to Lua entries, with no state of its
 * own. Each constant pairs a renderer function with its argument readers; values written through
 * out parameters or returned directly become script results. Lists are read in two steps, a count
 * getter followed by a getter that takes an index. Queries and GPU timers instead pass an id from
 * call to call: creating or starting yields it, and the later calls take it back.
 */
#pragma once
// td_renderer's entries of renderer information, capabilities, raw state, queries and timers, on
// the calling thread's window. Texts come through zeroed 128-byte buffers; indices and query or
// timer ids are numbers truncated toward zero; codes, attributes, GPU indices and pnames are
// integers; names and query types may be numbers, turned into their text, except the extension
// name, which must be a string.

#include "scripting/lua/binding.h"
#include "tdn/renderer_info.h"

namespace tdn::lua_renderer::info {

using lua::answer;
using lua::current_window;
using lua::entry;
using lua::fixed;
using lua::in_count;
using lua::in_i32;
using lua::in_int;
using lua::in_string;
using lua::in_unsigned;
using lua::out;
using lua::out_i32;
using lua::out_u32;
using text = lua::out_text<128>;
using count = out<unsigned long long>;
using in_extension = lua::in_arg<lua::arg_name>;

inline constexpr lua_CFunction get_opengl_error = entry<tdn_renderer_get_opengl_error, current_window, out_i32>;
// The renderer function takes the buffer size as a parameter of its own, so fixed<128ULL> must
// stay equal to the size in the text alias; a larger constant would permit writes past the buffer.
// A script passes a code such as 1282, which is GL_INVALID_OPERATION.
inline constexpr lua_CFunction opengl_error_code_to_str =
    entry<tdn_renderer_get_opengl_error_code_str, current_window, in_i32, text, fixed<128ULL>>;
inline constexpr lua_CFunction get_api_version_major =
    entry<tdn_renderer_get_api_version_major, current_window, out_i32>;
inline constexpr lua_CFunction get_api_version_minor =
    entry<tdn_renderer_get_api_version_minor, current_window, out_i32>;
inline constexpr lua_CFunction get_api_version = entry<tdn_renderer_get_api_version, current_window, text>;
inline constexpr lua_CFunction get_renderer_model = entry<tdn_renderer_get_renderer_model, current_window, text>;
inline constexpr lua_CFunction get_renderer_vendor = entry<tdn_renderer_get_renderer_vendor, current_window, text>;
inline constexpr lua_CFunction get_shading_language_version =
    entry<tdn_renderer_get_shading_language_version, current_window, text>;
inline constexpr lua_CFunction is_opengl_es = answer<tdn_renderer_is_opengl_es, current_window>;
inline constexpr lua_CFunction get_num_opengl_extensions =
    entry<tdn_renderer_get_num_opengl_extensions, current_window, count>;
inline constexpr lua_CFunction get_opengl_extension =
    entry<tdn_renderer_get_opengl_extension, current_window, in_count, text>;
// in_extension is the stricter reader: a number is refused here, while in_string would turn it
// into text. The result is an integer, not a Lua boolean, and in Lua 0 counts as true, so scripts
// must compare it with a number.
inline constexpr lua_CFunction check_opengl_extension =
    entry<tdn_renderer_check_opengl_extension, current_window, in_extension, out_i32>;
// The GLX counts are return values and so use answer, unlike the OpenGL extension count above,
// which is written through a pointer. Server and client lists are separate, so an index from one
// does not fit the other.
inline constexpr lua_CFunction glx_get_server_num_extensions =
    answer<tdn_renderer_glx_get_server_num_extensions, current_window>;
inline constexpr lua_CFunction glx_get_server_extension =
    entry<tdn_renderer_glx_get_server_extension, current_window, in_count, text>;
inline constexpr lua_CFunction glx_get_client_num_extensions =
    answer<tdn_renderer_glx_get_client_num_extensions, current_window>;
inline constexpr lua_CFunction glx_get_client_extension =
    entry<tdn_renderer_glx_get_client_extension, current_window, in_count, text>;
// The same kind of integer attribute goes to this getter and to the string one below; the script
// picks the call by the kind of value it wants.
inline constexpr lua_CFunction glx_get_renderer_info_int =
    answer<tdn_renderer_glx_get_renderer_info_int, current_window, in_i32>;
inline constexpr lua_CFunction glx_get_renderer_info_str =
    entry<tdn_renderer_glx_get_renderer_info_str, current_window, in_i32, text>;

inline constexpr lua_CFunction get_gpu_memory_dedicated_vidmem_kb_nv =
    entry<tdn_renderer_get_gpu_memory_dedicated_vidmem_kb_nv, current_window, out_i32>;
inline constexpr lua_CFunction get_gpu_memory_total_available_kb_nv =
    entry<tdn_renderer_get_gpu_memory_total_available_kb_nv, current_window, out_i32>;
inline constexpr lua_CFunction get_gpu_memory_current_available_kb_nv =
    entry<tdn_renderer_get_gpu_memory_current_available_kb_nv, current_window, out_i32>;
inline constexpr lua_CFunction get_gpu_memory_usage_kb_nv =
    entry<tdn_renderer_get_gpu_memory_usage_kb_nv, current_window, out_i32>;
inline constexpr lua_CFunction get_gpu_free_texture_memory_kb_amd =
    entry<tdn_renderer_get_gpu_free_texture_memory_kb_amd, current_window, out_i32>;
inline constexpr lua_CFunction get_gpu_free_vbo_memory_kb_amd =
    entry<tdn_renderer_get_gpu_free_vbo_memory_kb_amd, current_window, out_i32>;
inline constexpr lua_CFunction get_gpu_free_renderbuffer_memory_kb_amd =
    entry<tdn_renderer_get_gpu_free_renderbuffer_memory_kb_amd, current_window, out_i32>;
// Unlike the other memory getters here, this one takes a GPU index and gives an unsigned 64-bit
// number. get_num_gpus_amd supplies the matching GPU count.
inline constexpr lua_CFunction get_gpu_memory_total_available_kb_amd =
    entry<tdn_renderer_get_gpu_memory_total_available_kb_amd, current_window, in_int, count>;
inline constexpr lua_CFunction get_gpu_memory_usage_kb_amd =
    entry<tdn_renderer_get_gpu_memory_usage_kb_amd, current_window, out_i32>;
inline constexpr lua_CFunction get_num_gpus_amd = entry<tdn_renderer_get_num_gpus_amd, current_window, count>;

inline constexpr lua_CFunction get_num_capabilities =
    entry<tdn_renderer_get_num_capabilities, current_window, count>;
inline constexpr lua_CFunction get_capability_name =
    entry<tdn_renderer_get_capability_name, current_window, in_count, text>;
// Looks a capability up by name and returns one number, while get_capability_4i takes the same
// kind of name and gives four integers as four results.
inline constexpr lua_CFunction check_capability = answer<tdn_renderer_check_capability, current_window, in_string>;
inline constexpr lua_CFunction get_capability_4i =
    entry<tdn_renderer_get_capability_4i, current_window, in_string, out_i32, out_i32, out_i32, out_i32>;
inline constexpr lua_CFunction get_max_subroutines = entry<tdn_renderer_get_max_subroutines, current_window, out_i32>;
inline constexpr lua_CFunction get_max_vertex_attribs =
    entry<tdn_renderer_get_max_vertex_attribs, current_window, out_i32>;
inline constexpr lua_CFunction gl_get_integerv_1i =
    entry<tdn_renderer_gl_get_integerv_1i, current_window, in_i32, out_i32>;
// Meant for pnames that hold four integers: GL_VIEWPORT, for example, gives x, y, width and height
// as four results. With the single-value form above a script would get just one.
inline constexpr lua_CFunction gl_get_integerv_4i =
    entry<tdn_renderer_gl_get_integerv_4i, current_window, in_i32, out_i32, out_i32, out_i32, out_i32>;
// The second integer picks an element of an indexed pname, such as 0, 1 or 2 for
// GL_MAX_COMPUTE_WORK_GROUP_COUNT.
inline constexpr lua_CFunction gl_get_integeri_1i =
    entry<tdn_renderer_gl_get_integeri_1i, current_window, in_i32, in_i32, out_i32>;

// The id given here goes into the start, stop, availability, read and kill calls below. It is an
// unsigned 32-bit value and is read back as a number with its fraction dropped.
inline constexpr lua_CFunction query_create = entry<tdn_renderer_query_create, current_window, out_u32>;
inline constexpr lua_CFunction query_kill = entry<tdn_renderer_query_kill, current_window, in_unsigned>;
// Start and stop both take the query type as text after the id, so a script has to supply the type
// again when it stops.
inline constexpr lua_CFunction query_start =
    entry<tdn_renderer_query_start, current_window, in_unsigned, in_string>;
inline constexpr lua_CFunction query_stop = entry<tdn_renderer_query_stop, current_window, in_unsigned, in_string>;
// This is a bool output, whereas query_get below gives a signed 32-bit value. OpenGL query results
// arrive later than the stop call, so a script should ask here before reading.
inline constexpr lua_CFunction query_is_available =
    entry<tdn_renderer_query_is_available, current_window, in_unsigned, out<bool>>;
inline constexpr lua_CFunction query_get = entry<tdn_renderer_query_get, current_window, in_unsigned, out_i32>;
// Starting a timer is what yields its id; there is no separate create call as there is for
// queries. The script keeps the id for the stop and read calls.
inline constexpr lua_CFunction gpu_timer_start = entry<tdn_renderer_gpu_timer_start, current_window, out_u32>;
inline constexpr lua_CFunction gpu_timer_stop = entry<tdn_renderer_gpu_timer_stop, current_window, in_unsigned>;
// The reading is an unsigned 32-bit number, so it cannot exceed 4294967295.
inline constexpr lua_CFunction gpu_timer_read =
    entry<tdn_renderer_gpu_timer_read, current_window, in_unsigned, out_u32>;

}  // namespace tdn::lua_renderer::info
