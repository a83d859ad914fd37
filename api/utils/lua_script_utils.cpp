// The td_utils entries that reach scripts and the engine from a running script: running Lua text,
// script errors, plugins by name, the signal and message queues, user demo libraries, the new-scene
// request and the current window's renderer objects. Each works through the exported functions of
// include/tdn/script_utils.h on the current window (window 0).

#include "api/utils/lua_script_utils.h"

#include "engine/kernel_lists.h"
#include "scripting/lua/binding.h"
#include "tdn/script_utils.h"

namespace tdn::lua_utils {
namespace {

using tdn::lua::arg_count;
using tdn::lua::arg_float;
using tdn::lua::arg_int;
using tdn::lua::arg_name;
using tdn::lua::arg_pointer;
using tdn::lua::arg_string;
using tdn::lua::push_bool;

// Given to the engine calls that take a window argument; calls such as tdn_utils_load_plugin and
// the Core3D queue functions have no such argument.
constexpr int kCurrentWindow = 0;

// Integers reach the engine as their low 32 bits.
int arg_i32(lua_State* L, int index) {
    // The step through u32 makes the narrowing wrap: 4294967297 becomes 1, and 4294967295 becomes
    // -1 in the final cast to int.
    return static_cast<int>(static_cast<u32>(arg_int(L, index)));
}

// lua_pushstring turns a null pointer into nil, so a null text is replaced first and the script
// receives a string in either case.
void push_text(lua_State* L, const char* text) {
    lua_pushstring(L, text ? text : "");
}

}  // namespace

// exe_script and its newer forms: the named script at once, or on a thread of its own.
int l_exe_script(lua_State* L) {
    // This form fixes the fourth argument to true and the last to 0. The v2 form reads the fourth
    // from script argument 3, and v3 also reads the last from script argument 4.
    tdn_utils_execute_script(arg_string(L, 1), kCurrentWindow, arg_int(L, 2) != 0, true, 0);
    return 0;
}

int l_exe_script_v2(lua_State* L) {
    tdn_utils_execute_script(arg_string(L, 1), kCurrentWindow, arg_int(L, 2) != 0, arg_int(L, 3) != 0, 0);
    return 0;
}

int l_exe_script_v3(lua_State* L) {
    // Script argument 4 is read as a count and then cut to its low 32 bits.
    tdn_utils_execute_script(arg_string(L, 1), kCurrentWindow, arg_int(L, 2) != 0, arg_int(L, 3) != 0,
                             static_cast<u32>(arg_count(L, 4)));
    return 0;
}

int l_exe_string(lua_State* L) {
    push_bool(L, tdn_utils_execute_string(kCurrentWindow, arg_string(L, 1), SCRIPT_LANGUAGE_LUA));
    return 1;
}

int l_execute_from_buffer(lua_State* L) {
    // Pointer and length go on exactly as the script gave them, so the length has to fit the
    // memory behind the pointer.
    push_bool(L, tdn_utils_execute_from_buffer(kCurrentWindow, arg_pointer(L, 1), arg_count(L, 2),
                                               SCRIPT_LANGUAGE_LUA));
    return 1;
}

int l_do_file_from_zip(lua_State* L) {
    const char* zip_file = arg_string(L, 1);
    const char* file_name = arg_string(L, 2);
    // The && chain stops at a null name, so the zip call is not made without both names and the
    // script gets false.
    push_bool(L, zip_file && file_name &&
                     tdn_utils_do_file_from_zip(kCurrentWindow, zip_file, file_name, SCRIPT_LANGUAGE_LUA));
    return 1;
}

int l_script_check_file_compilation(lua_State* L) {
    push_bool(L, tdn_script_check_file_compilation(SCRIPT_LANGUAGE_LUA, arg_string(L, 1), arg_string(L, 2)));
    return 1;
}

int l_script_update_from_file(lua_State* L) {
    push_bool(L, tdn_script_update_from_file(arg_string(L, 1), arg_string(L, 2)));
    return 1;
}

int l_exe_lua_script_dynlib(lua_State* L) {
    tdn_utils_exe_lua_script_dynlib(kCurrentWindow, arg_string(L, 1), arg_int(L, 2) != 0, arg_string(L, 3));
    return 0;
}

int l_script_get_error_message(lua_State* L) {
    push_text(L, tdn_script_get_error_message(arg_string(L, 1)));
    return 1;
}

int l_scripting_get_last_error_message(lua_State* L) {
    push_text(L, tdn_utils_get_scripting_last_error_message(SCRIPT_LANGUAGE_LUA));
    return 1;
}

int l_dump_all_funcs(lua_State* L) {
    // The value goes through arg_i32, so a script number beyond 32 bits wraps instead of being
    // refused.
    tdn_utils_dump_all_funcs_lua(arg_i32(L, 1));
    return 0;
}

int l_preload_plugin(lua_State* L) {
    push_bool(L, tdn_utils_load_plugin(arg_string(L, 1)));
    return 1;
}

int l_script_plugin_set_param_1i(lua_State* L) {
    tdn_utils_script_plugin_set_param_1i(kCurrentWindow, SCRIPT_LANGUAGE_LUA, arg_string(L, 1),
                                         arg_i32(L, 2));
    return 0;
}

int l_post_signal_to_core3d(lua_State* L) {
    TDN_C_Utils_Core3DPostSignal(static_cast<u32>(arg_int(L, 1)));
    return 0;
}

int l_get_signal_from_core3d(lua_State* L) {
    // Starts at 0, which is what the script gets if the call leaves the output untouched.
    u32 signal = 0;
    TDN_C_Utils_Core3DGetSignal(&signal);
    // The signed cast mirrors the unsigned one in l_post_signal_to_core3d: a script's -1 is posted
    // as 4294967295, and a u32 of 4294967295 is handed back as -1.
    lua_pushinteger(L, static_cast<i32>(signal));
    return 1;
}

int l_post_message_to_core3d(lua_State* L) {
    TDN_C_Utils_Core3DPostMessage(arg_string(L, 1), arg_float(L, 2));
    return 0;
}

int l_get_messagefrom_core3d(lua_State* L) {
    // The extra byte leaves room for the terminating zero, and the zero fill keeps the array a
    // valid C string even if the call writes nothing.
    char text[kCore3dMessageTextMax + 1] = {};
    float value = 0.0f;
    TDN_C_Utils_Core3DGetMessage(text, &value);
    // Push order is result order, so the script receives the text first and the number second;
    // return 2 must match these two pushes.
    lua_pushstring(L, text);
    lua_pushnumber(L, value);
    return 2;
}

int l_dylib_load(lua_State* L) {
    int id = 0;
    // A failed load is reported as id 0, even if the call had already written something to id.
    if (!tdn_utils_dylib_load(kCurrentWindow, arg_name(L, 1), &id)) id = 0;
    lua_pushinteger(L, id);
    return 1;
}

int l_dylib_unload(lua_State* L) {
    tdn_utils_dylib_unload(kCurrentWindow, arg_i32(L, 1));
    return 0;
}

int l_dylib_start(lua_State* L) {
    // Stays 0 unless the call writes it. The stop, frame, resize and set_message entries below use
    // the same pattern and hand back this value alone.
    int result = 0;
    tdn_utils_dylib_start(kCurrentWindow, arg_i32(L, 1), arg_i32(L, 2), arg_i32(L, 3), arg_name(L, 4),
                          &result);
    lua_pushinteger(L, result);
    return 1;
}

int l_dylib_stop(lua_State* L) {
    int result = 0;
    tdn_utils_dylib_stop(kCurrentWindow, arg_i32(L, 1), arg_name(L, 2), &result);
    lua_pushinteger(L, result);
    return 1;
}

int l_dylib_frame(lua_State* L) {
    int result = 0;
    tdn_utils_dylib_frame(kCurrentWindow, arg_i32(L, 1), arg_float(L, 2), arg_name(L, 3), &result);
    lua_pushinteger(L, result);
    return 1;
}

int l_dylib_resize(lua_State* L) {
    int result = 0;
    tdn_utils_dylib_resize(kCurrentWindow, arg_i32(L, 1), arg_i32(L, 2), arg_i32(L, 3), arg_name(L, 4),
                           &result);
    lua_pushinteger(L, result);
    return 1;
}

int l_dylib_set_message(lua_State* L) {
    int result = 0;
    tdn_utils_dylib_set_message(kCurrentWindow, arg_i32(L, 1), arg_name(L, 2), &result);
    lua_pushinteger(L, result);
    return 1;
}

int l_dylib_get_message(lua_State* L) {
    // A null message goes through push_text, so the script can treat the result as a string
    // without a nil check.
    push_text(L, tdn_utils_dylib_get_message(kCurrentWindow, arg_i32(L, 1)));
    return 1;
}

int l_set_new_scene_data(lua_State* L) {
    tdn_utils_set_new_scene_data(arg_string(L, 1), static_cast<u32>(arg_int(L, 2)),
                                 static_cast<u32>(arg_int(L, 3)), arg_i32(L, 4), arg_string(L, 5));
    return 0;
}

int l_renderer_getptr(lua_State* L) {
    void* renderer = nullptr;
    TDN_C_Utils_GetRendererPtr(kCurrentWindow, &renderer);
    // A null pointer is still pushed as light userdata, which counts as true in a Lua condition,
    // so "if ptr then" does not detect a missing renderer.
    lua_pushlightuserdata(L, renderer);
    return 1;
}

int l_render_window_getptr(lua_State* L) {
    void* render_window = nullptr;
    TDN_C_Utils_GetRenderWindowPtr(kCurrentWindow, &render_window);
    // As in l_renderer_getptr, a null window pointer reaches the script as light userdata and not
    // as nil.
    lua_pushlightuserdata(L, render_window);
    return 1;
}

}  // namespace tdn::lua_utils
