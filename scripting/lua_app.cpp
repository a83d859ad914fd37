// Script library td_app: its registration table in registration order. Every entry works through
// the exported application-data functions.

#include "scripting/lua_app.h"

#include <string>

#include "scripting/app.h"
#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace tdn::lua_app {

using tdn::lua::arg_string;

int l_stop_demo(lua_State*) {
    tdn_app_set_stop_demo_state(true);
    return 0;
}

int l_set_title_bar(lua_State* L) {
    if (const char* text = arg_string(L, 1)) tdn_app_set_title_bar(text);
    return 0;
}

int l_get_title_bar(lua_State* L) {
    const char* title = tdn_app_get_title_bar();
    lua_pushstring(L, title ? title : "");
    return 1;
}

}  // namespace tdn::lua_app

namespace {

using tdn::lua::arg_float;
using tdn::lua::arg_int;
using tdn::lua::arg_name;
using tdn::lua::arg_string;
using tdn::lua::push_bool;
using namespace tdn::lua_app;

// Scripts pass integers in 64 bits; the application data keeps their low 32 bits.
int arg_i32(lua_State* L, int index) {
    return static_cast<int>(static_cast<u32>(arg_int(L, index)));
}

int push_int_getter(lua_State* L, bool (*getter)(int*)) {
    int value = 0;
    getter(&value);
    lua_pushinteger(L, value);
    return 1;
}

int l_get_run_mode(lua_State* L) {
    return push_int_getter(L, tdn_app_get_run_mode);
}
int l_get_benchmark_duration(lua_State* L) {
    return push_int_getter(L, tdn_app_get_benchmark_duration);
}
int l_get_mem_test_size(lua_State* L) {
    return push_int_getter(L, tdn_app_get_mem_test_size);
}

int l_get_benchmark_params(lua_State* L) {
    int a = 0, b = 0;
    char text[32] = {};
    tdn_app_get_benchmark_params(&a, &b, text);
    lua_pushinteger(L, a);
    lua_pushinteger(L, b);
    lua_pushstring(L, text);
    return 3;
}

int l_get_benchmark_preset(lua_State* L) {
    return push_int_getter(L, tdn_app_get_benchmark_preset_int);
}

int l_get_descriptor(lua_State* L) {
    char text[256] = {};
    tdn_app_get_descriptor(text);
    lua_pushstring(L, text);
    return 1;
}

int l_get_tessellation_levels(lua_State* L) {
    float a = 0.0f, b = 0.0f;
    tdn_app_get_tessellation_levels(&a, &b);
    lua_pushnumber(L, a);
    lua_pushnumber(L, b);
    return 2;
}

int l_set_benchmark_score(lua_State* L) {
    tdn_app_set_benchmark_score(arg_i32(L, 1), arg_i32(L, 2), arg_i32(L, 3), arg_i32(L, 4));
    return 0;
}

int l_get_benchmark_display_score_state(lua_State* L) {
    push_bool(L, tdn_app_get_benchmark_display_score_state());
    return 1;
}

int l_get_data_dynlib_filename(lua_State* L) {
    lua_pushstring(L, tdn_app_get_data_dynlib_filename());
    push_bool(L, tdn_app_is_data_dynlib_filename_absolute_path());
    return 2;
}

int l_set_current_artifact_counter(lua_State* L) {
    tdn_app_set_current_artifact_counter(arg_i32(L, 1));
    return 0;
}

int l_get_artifact_scanner_state(lua_State* L) {
    lua_pushinteger(L, tdn_app_get_artifact_scanner_state());
    return 1;
}

int l_get_artifact_counters(lua_State* L) {
    int c[3] = {0, 0, 0};
    tdn_app_get_artifact_counters(&c[0], &c[1], &c[2]);
    for (int v : c) lua_pushinteger(L, v);
    return 3;
}

int l_get_gpu_monitoring_app_codename(lua_State* L) {
    char text[128] = {};
    tdn_app_get_gpu_monitoring_app_codename(text);
    lua_pushstring(L, text);
    return 1;
}

int l_get_num_data(lua_State* L) {
    size_t count = 0;
    tdn_app_get_data_list_size(&count);
    lua_pushinteger(L, static_cast<lua_Integer>(count));
    return 1;
}

int l_clear_data_list(lua_State*) {
    tdn_app_clear_data_list();
    return 0;
}

// The named entries take their name only from a Lua string, never from a number.
int l_is_data_available(lua_State* L) {
    push_bool(L, tdn_app_is_data_available(arg_name(L, 1)));
    return 1;
}

int l_set_data_float(lua_State* L) {
    if (const char* name = arg_name(L, 1)) tdn_app_set_data_float(name, arg_float(L, 2));
    return 0;
}

int l_set_data_int(lua_State* L) {
    if (const char* name = arg_name(L, 1)) tdn_app_set_data_int(name, arg_i32(L, 2));
    return 0;
}

int l_set_data_4f(lua_State* L) {
    if (const char* name = arg_name(L, 1))
        tdn_app_set_data_4f(name, arg_float(L, 2), arg_float(L, 3), arg_float(L, 4), arg_float(L, 5));
    return 0;
}

int l_set_data_str(lua_State* L) {
    const char* value = arg_string(L, 2);
    if (const char* name = arg_name(L, 1)) tdn_app_set_data_str(name, value ? value : "");
    return 0;
}

int l_get_data_float(lua_State* L) {
    float value = 0.0f;
    tdn_app_get_data_float(arg_name(L, 1), &value);
    lua_pushnumber(L, value);
    return 1;
}

int l_get_data_int(lua_State* L) {
    int value = 0;
    tdn_app_get_data_int(arg_name(L, 1), &value);
    lua_pushinteger(L, value);
    return 1;
}

int l_get_data_4f(lua_State* L) {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    tdn_app_get_data_4f(arg_name(L, 1), v);  // an absent item leaves four zeros
    for (float x : v) lua_pushnumber(L, x);
    return 4;
}

template <size_t Size>
int l_get_data_str(lua_State* L) {
    char text[Size] = {};
    tdn_app_get_data_str(arg_name(L, 1), text, Size);
    lua_pushstring(L, text);
    return 1;
}

int l_get_data_str128(lua_State* L) {
    return l_get_data_str<128>(L);
}
int l_get_data_str256(lua_State* L) {
    return l_get_data_str<256>(L);
}

const tdn::lua::LibEntry entries[] = {
    {"get_run_mode", l_get_run_mode},
    {"get_benchmark_duration", l_get_benchmark_duration},
    {"get_mem_test_size", l_get_mem_test_size},
    {"get_benchmark_params", l_get_benchmark_params},
    {"get_benchmark_preset", l_get_benchmark_preset},
    {"get_descriptor", l_get_descriptor},
    {"get_tessellation_levels", l_get_tessellation_levels},
    {"set_benchmark_score", l_set_benchmark_score},
    {"get_benchmark_display_score_state", l_get_benchmark_display_score_state},
    {"stop_demo", l_stop_demo},
    {"get_data_dynlib_filename", l_get_data_dynlib_filename},
    {"set_current_artifact_counter", l_set_current_artifact_counter},
    {"get_artifact_scanner_state", l_get_artifact_scanner_state},
    {"get_artifact_counters", l_get_artifact_counters},
    {"get_gpu_monitoring_app_codename", l_get_gpu_monitoring_app_codename},
    {"set_title_bar", l_set_title_bar},
    {"get_title_bar", tdn::lua_app::l_get_title_bar},
    {"get_num_data", l_get_num_data},
    {"clear_data_list", l_clear_data_list},
    {"is_data_available", l_is_data_available},
    {"set_data_float", l_set_data_float},
    {"set_data_int", l_set_data_int},
    {"set_data_4f", l_set_data_4f},
    {"set_data_str", l_set_data_str},
    {"get_data_float", l_get_data_float},
    {"get_data_int", l_get_data_int},
    {"get_data_4f", l_get_data_4f},
    {"get_data_str128", l_get_data_str128},
    {"get_data_str256", l_get_data_str256},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_app(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "app", entries);
}
