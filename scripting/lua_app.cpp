// Script library td_app: its registration table in registration order. Every entry works through
// the exported application-data functions.

#include "scripting/lua_app.h"

#include "scripting/app.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace tdn::lua_app {

// Without usable text the call is skipped altogether. A number counts as text here, because
// arg_string converts it.
int l_set_title_bar(lua_State* L) {
    if (const char* text = lua::arg_string(L, 1)) tdn_app_set_title_bar(text);
    return 0;
}

}  // namespace tdn::lua_app

namespace {

using namespace tdn::lua;
using namespace tdn::lua_app;

// Gives two results, the name and then the flag. The flag is the integer 0 or 1, and Lua treats 0
// as true, so a script has to compare it with 0 instead of testing it directly.
int l_get_data_dynlib_filename(lua_State* L) {
    lua_pushstring(L, tdn_app_get_data_dynlib_filename());
    push_bool(L, tdn_app_is_data_dynlib_filename_absolute_path());
    return 2;
}

// The named entries take their name only from a Lua string, never from a number.
int l_set_data_float(lua_State* L) {
    // A missing name skips the store, but a missing value does not: with only a name given,
    // arg_float reads 0 and that is what gets stored.
    if (const char* name = arg_name(L, 1)) tdn_app_set_data_float(name, arg_float(L, 2));
    return 0;
}

int l_set_data_int(lua_State* L) {
    if (const char* name = arg_name(L, 1)) tdn_app_set_data_int(name, arg_i32(L, 2));
    return 0;
}

// Each component is read leniently on its own, so a call with a name and just 1 and 2 passes 1, 2,
// 0, 0.
int l_set_data_4f(lua_State* L) {
    if (const char* name = arg_name(L, 1))
        tdn_app_set_data_4f(name, arg_float(L, 2), arg_float(L, 3), arg_float(L, 4), arg_float(L, 5));
    return 0;
}

int l_set_data_str(lua_State* L) {
    // The value is read more loosely than the name: the number 5 is passed as "5", and nil or a
    // table as empty text, so the setter never receives a null value. The pointer stays valid
    // during the call because the string remains on the Lua stack at index 2.
    const char* value = arg_string(L, 2);
    if (const char* name = arg_name(L, 1)) tdn_app_set_data_str(name, value ? value : "");
    return 0;
}

template <size_t Size>
int l_get_data_str(lua_State* L) {
    // Zero-filled, so that the script gets an empty string if the getter writes nothing.
    // lua_pushstring makes its own copy, which lets the buffer end with this call.
    char text[Size] = {};
    tdn_app_get_data_str(arg_name(L, 1), text, Size);
    lua_pushstring(L, text);
    return 1;
}

// The order of the rows matters to the function-list dump, which walks from the top and stops at
// the first name that begins with "_stop"; rows below such a name are not listed. The setters that
// take a name have handwritten functions because they must skip the call when the name is missing.
const LibEntry entries[] = {
    {"get_run_mode", entry<tdn_app_get_run_mode, out_i32>},
    {"get_benchmark_duration", entry<tdn_app_get_benchmark_duration, out_i32>},
    {"get_mem_test_size", entry<tdn_app_get_mem_test_size, out_i32>},
    {"get_benchmark_params", entry<tdn_app_get_benchmark_params, out_i32, out_i32, out_text<32>>},
    {"get_benchmark_preset", entry<tdn_app_get_benchmark_preset_int, out_i32>},
    {"get_descriptor", entry<tdn_app_get_descriptor, out_text<256>>},
    {"get_tessellation_levels", entry<tdn_app_get_tessellation_levels, out_f32, out_f32>},
    {"set_benchmark_score", entry<tdn_app_set_benchmark_score, in_i32, in_i32, in_i32, in_i32>},
    {"get_benchmark_display_score_state", answer<tdn_app_get_benchmark_display_score_state>},
    {"stop_demo", l_stop_demo},
    {"get_data_dynlib_filename", l_get_data_dynlib_filename},
    {"set_current_artifact_counter", entry<tdn_app_set_current_artifact_counter, in_i32>},
    {"get_artifact_scanner_state", answer<tdn_app_get_artifact_scanner_state>},
    {"get_artifact_counters", entry<tdn_app_get_artifact_counters, out_i32, out_i32, out_i32>},
    {"get_gpu_monitoring_app_codename", entry<tdn_app_get_gpu_monitoring_app_codename, out_text<128>>},
    {"set_title_bar", l_set_title_bar},
    {"get_title_bar", l_get_title_bar},
    {"get_num_data", entry<tdn_app_get_data_list_size, out<size_t>>},
    {"clear_data_list", entry<tdn_app_clear_data_list>},
    {"is_data_available", answer<tdn_app_is_data_available, in_name>},
    {"set_data_float", l_set_data_float},
    {"set_data_int", l_set_data_int},
    {"set_data_4f", l_set_data_4f},
    {"set_data_str", l_set_data_str},
    {"get_data_float", entry<tdn_app_get_data_float, in_name, out_f32>},
    {"get_data_int", entry<tdn_app_get_data_int, in_name, out_i32>},
    {"get_data_4f", entry<tdn_app_get_data_4f, in_name, out_f32s<4>>},  // an absent item gives four zeros
    {"get_data_str128", l_get_data_str<128>},
    {"get_data_str256", l_get_data_str<256>},
    {stop_dump_name, stop_dump},
    {nullptr, nullptr},
};

}  // namespace

// The host's library table calls this inside its protected call, so a Lua error raised here ends
// the registration of the libraries after it too.
bool luaopen_td_app(lua_State* L, const char* prefix) { return register_lua_lib(L, prefix, "app", entries); }
