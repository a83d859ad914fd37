// Script library td_app: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

#include "scripting/lua_app.h"

namespace tdn::lua_app {

using tdn::lua::push_neutral;

int l_stop_demo(lua_State*) { return 0; }
int l_set_title_bar(lua_State*) { return 0; }

}  // namespace tdn::lua_app

namespace {

using tdn::lua::push_neutral;
using namespace tdn::lua_app;

int l_get_run_mode(lua_State* L) { return push_neutral(L, "i"); }
int l_get_benchmark_duration(lua_State* L) { return push_neutral(L, "i"); }
int l_get_mem_test_size(lua_State* L) { return push_neutral(L, "i"); }
int l_get_benchmark_params(lua_State* L) { return push_neutral(L, "iis"); }
int l_get_benchmark_preset(lua_State* L) { return push_neutral(L, "i"); }
int l_get_descriptor(lua_State* L) { return push_neutral(L, "s"); }
int l_get_tessellation_levels(lua_State* L) { return push_neutral(L, "nn"); }
int l_set_benchmark_score(lua_State*) { return 0; }
int l_get_benchmark_display_score_state(lua_State* L) { return push_neutral(L, "i"); }
int l_get_data_dynlib_filename(lua_State* L) { return push_neutral(L, "si"); }
int l_set_current_artifact_counter(lua_State*) { return 0; }
int l_get_artifact_scanner_state(lua_State* L) { return push_neutral(L, "i"); }
int l_get_artifact_counters(lua_State* L) { return push_neutral(L, "iii"); }
int l_get_gpu_monitoring_app_codename(lua_State* L) { return push_neutral(L, "s"); }
int l_get_title_bar(lua_State* L) { return push_neutral(L, "s"); }
int l_get_num_data(lua_State* L) { return push_neutral(L, "i"); }
int l_clear_data_list(lua_State*) { return 0; }
int l_is_data_available(lua_State* L) { return push_neutral(L, "i"); }
int l_set_data_float(lua_State*) { return 0; }
int l_set_data_int(lua_State*) { return 0; }
int l_set_data_4f(lua_State*) { return 0; }
int l_set_data_str(lua_State*) { return 0; }
int l_get_data_float(lua_State* L) { return push_neutral(L, "n"); }
int l_get_data_int(lua_State* L) { return push_neutral(L, "i"); }
int l_get_data_4f(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_get_data_str128(lua_State* L) { return push_neutral(L, "s"); }
int l_get_data_str256(lua_State* L) { return push_neutral(L, "s"); }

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
    {"get_title_bar", l_get_title_bar},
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
