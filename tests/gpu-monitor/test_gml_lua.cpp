// td_gml over the fixture's cards: the entries' pushed values with their Lua types, before and
// after a loading entry, the shared names, the dump's end, td_utils' CPU entries, and the argument
// sweep with and without a window.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "gpu_monitor_fixture.h"
#include "lua-libs/entry_sweep.h"
#include "lua-libs/lua_results.h"
#include "scripting/lua_libs.h"
#include "tdc/log.h"

namespace {

using tdn::test::eval;
using tdn::test::results;

// One Lua expression and what it must push. The expected text lists the values in push order as
// type:value with a space between, so "integer:8192 integer:2192" is two integers, "string:" is
// one empty string, and an empty text means that nothing was pushed.
struct Row {
    const char* call;
    const char* pushed;
};

// Puts a Lua state with the libraries on top of the scripted plugin. Creating the state does not
// load the plugin, so a test chooses by calling load() whether its entries meet one.
class LuaTest : public gpumon_test::FakeTest {
protected:
    void SetUp() override {
        // The base goes first, so the engine and the fake plugin's registration are in place when
        // the libraries are opened.
        FakeTest::SetUp();
        state_ = tdn::test::lua_with_libraries();
        L = state_.get();
    }
    void TearDown() override {
        // The reverse of SetUp: the state is closed while the engine its libraries use is still
        // there. L dangles from here on.
        state_.reset();
        FakeTest::TearDown();
    }
    // The rows run in order on one state, so a row that loads the plugin or changes something
    // affects those after it. A wrong row is reported with its call and the rest still run.
    void expect_rows(const std::vector<Row>& rows) {
        for (const Row& r : rows) EXPECT_EQ(results(L, r.call), r.pushed) << r.call;
    }

    // Owns the state; L below is the same pointer, kept bare for the helpers that take a
    // lua_State.
    std::unique_ptr<lua_State, tdn::test::StateCloser> state_;
    lua_State* L = nullptr;
};

// A reading entry without a plugin still pushes its full number of values, so a script that takes
// four usages gets four. The default depends on the entry: -1 for the likes of power and usage, 0
// for memory, core and process figures, and an empty text for names.
TEST_F(LuaTest, BeforeALoadingEntryTheReadingEntriesPushTheirDefaults) {
    expect_rows({
        {"td_gml.get_gpu_tdp(0)", "integer:-1"},
        {"td_gml.get_usages(0)", "float:-1.0 float:-1.0 float:-1.0 float:-1.0"},
        {"td_gml.get_gpu_fullname(0)", "string:"},
        {"td_gml.get_gpu_bus_id(0)", "integer:-1"},
        {"td_gml.get_vram_usage(0)", "integer:0 integer:0"},
        {"td_gml.get_gpu_arch_data(0, 'cores')", "integer:0"},
        {"td_gml.get_utilization_nv(0)", "integer:-1 integer:-1"},
        {"td_gml.get_process_info_nv(0, 0)", "integer:0 integer:0 integer:0 string: string:"},
        {"td_gml.get_current_power_watts_nv(0)", "float:-1.0 float:-1.0"},
        {"td_gml.start_update_thread(10)", "integer:0"},
        {"td_gml.update()", ""},
    });
    // None of the rows above loaded the plugin or reached it with a call.
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(calls().empty());
    // One loading entry is enough for the others: the power figure that pushed -1 above pushes 450
    // below, in the same Lua state.
    EXPECT_EQ(results(L, "td_gml.get_num_gpus()"), "integer:4");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(results(L, "td_gml.get_gpu_tdp(0)"), "integer:450");
}

// Walks the names found in the table itself, so an entry added to td_gml is tried without being
// listed here; it only changes the total at the end.
TEST_F(LuaTest, OnlyTheSevenLoadingEntriesLoadThePlugin) {
    // Seven names against nine loading exports: the CPU speed and the available memory are reached
    // through td_utils, whose entries this walk does not visit.
    const std::set<std::string> loading = {
        "get_num_gpus",          "nvml_get_num_gpus",      "get_cpu_name", "get_cpu_mem_size",
        "get_cpu_logical_cores", "get_cpu_physical_cores", "get_os_name"};
    // The keys are sorted because pairs() gives them in no fixed order, and joined with spaces so
    // that the stream below can split them again.
    std::istringstream names(eval(L,
                                  "local t = {} for k in pairs(td_gml) do t[#t + 1] = k end table.sort(t) "
                                  "return table.concat(t, ' ')"));
    int entries = 0, loaded = 0;
    for (std::string name; names >> name;) {
        ++entries;
        // Each name must start without a plugin, or the load made by an earlier one would hide
        // what it does. The journal is cleared after the unloading, so that calls() shows this
        // entry alone.
        engine.plugins_unload_all();
        tdc::Journal::get().clear();
        // The counter is never set back here, so each entry is measured against its own starting
        // value.
        const int before = loads;
        // One argument list serves all the entries. An empty text from run() means that the call
        // raised no Lua error.
        EXPECT_EQ(tdn::test::run(L, "td_gml." + name + "(0, 0, 0)"), "") << name;
        if (loading.count(name)) {
            ++loaded;
            // Exactly one more: an entry that did not load, or loaded twice, would both show.
            EXPECT_EQ(loads, before + 1) << name;
        } else {
            EXPECT_EQ(loads, before) << name;
            EXPECT_TRUE(calls().empty()) << name;
        }
    }
    // Every name of the table, the marker among them.
    EXPECT_EQ(entries, 107);
    // Catches a name in the set above that the table does not have. Such a name would never come
    // up in the loop, and nothing else would notice it.
    EXPECT_EQ(loaded, 7);
}

// Where a reader leaves an output alone, the entry's default shows through: the fourth temperature
// of card 0 is -1.0, and the used memory of card 2 is 0 beside a total of 2048. Refused indexes
// look the same, such as card 4, fan 5 or policy 6.
TEST_F(LuaTest, EntriesPushTheRecordsFieldsWithTheirTypes) {
    load();
    // Some rows can be worked out. Temperature i of card 1 is 60 + i, so 60, 62, 65 are the
    // numbers 0, 2 and 5. Used memory of card 0 is 8192 - 6000 = 2192. The device ids are decimal
    // here: 4318 is 0x10DE and 9860 is 0x2684. The power entry pushes 100, 200, 300, although the
    // export behind it writes 200 to its first output and 100 to its second.
    expect_rows({
        {"td_gml.get_fan_speed_v2(0, 5)", "float:-1.0 float:-1.0"},
        {"td_gml.get_fan_speed_v2(0, 1)", "float:35.0 float:1300.0"},
        {"td_gml.get_fan_speed(0)", "float:30.0 float:1200.0"},
        {"td_gml.get_fan_speed(2)", "float:-1.0 float:-1.0"},  // fans claimed, none given
        {"td_gml.get_num_fans(0)", "integer:2"},
        {"td_gml.get_gpu_temperatures_v2(0)", "float:40.0 float:41.0 float:42.0 float:-1.0"},
        {"td_gml.get_gpu_temperatures_v2(1)", "float:60.0 float:61.0 float:62.0 float:68.0"},
        {"td_gml.get_temperatures(1)", "float:60.0 float:62.0 float:63.0 float:64.0"},
        {"td_gml.get_gpu_temperatures_v1(1)", "float:60.0 float:61.0"},
        {"td_gml.amd_get_temperatures_rdna(1)", "float:60.0 float:62.0 float:65.0"},
        {"td_gml.amd_get_temperatures2_rdna(1)", "float:66.0 float:67.0"},
        {"td_gml.amd_get_power_rdna(1)", "float:100.0 float:200.0"},
        {"td_gml.amd_get_power2_rdna(1)", "float:100.0 float:200.0 float:300.0"},
        {"td_gml.amd_ags_get_gpu_info(1)", "integer:-3 integer:0 integer:0 integer:0 integer:9"},
        {"td_gml.amd_ags_get_gpu_info(9)", "integer:-1 integer:-1 integer:-1 integer:-1 integer:-1"},
        {"td_gml.amd_adlx_supported(1)", "integer:1"},
        {"td_gml.get_limiting_policy(0, 6)", "integer:0 string:"},
        {"td_gml.get_limiting_policy(0, 5)", "integer:7 string:boost_sync"},
        {"td_gml.get_all_limiting_policies(0)",
         "integer:1 integer:0 integer:0 integer:0 integer:0 integer:7"},
        {"td_gml.get_utilization_nv(7)", "integer:-1 integer:-1"},
        {"td_gml.get_utilization_nv(0)", "integer:97 integer:40"},
        {"td_gml.get_gpu_tdp(1.9)", "integer:450"},  // the integer rule: 1.9 reads 0
        {"td_gml.get_gpu_tdp(-1)", "integer:-1"},
        {"td_gml.get_gpu_tdp(4)", "integer:-1"},
        {"td_gml.nvml_get_gpu_power_management_limits(0)", "float:450.0 float:150.0 float:600.0"},
        {"td_gml.get_power_limits_watts_nv(0)", "float:450.0 float:150.0 float:600.0"},
        {"td_gml.get_power_limit_watts_nv(0)", "float:450.0"},
        {"td_gml.get_current_power_watts_nv(0)", "float:123.0 float:7.5"},
        {"td_gml.get_gpu_arch_data(0, 'cores')", "integer:16384"},
        {"td_gml.get_gpu_arch_data(0, 'CORES')", "integer:0"},
        {"td_gml.get_gpu_arch_data(0, {})", "integer:0"},
        {"td_gml.is_sensor_available(0, 'power')", "integer:1"},
        {"td_gml.is_sensor_available(0, {})", "integer:0"},
        {"td_gml.get_vram_usage(0)", "integer:8192 integer:2192"},
        {"td_gml.get_vram_usage(2)", "integer:2048 integer:0"},
        {"td_gml.get_vram_usage(3)", "integer:0 integer:0"},
        {"td_gml.get_gpu_architecture(0)", "string:Ada Lovelace"},
        {"td_gml.get_gpu_driver(0)", "string:nvidia 535.1"},
        {"td_gml.get_gpu_driver_v3(0)", "string:nvidia string:535.1 string:info"},
        {"td_gml.get_gpu_name(0)", "string:NVIDIA GeForce RTX 4090"},
        {"td_gml.get_gpu_commercial_name(0)", "string:RTX 4090"},
        {"td_gml.get_device_id(0)", "integer:4318 integer:9860 integer:4163 integer:34973"},
        {"td_gml.get_memory_info(0)", "integer:8192 integer:384 string:GDDR6X string:text a string:text b"},
        {"td_gml.get_memory_info_v2(0)", "integer:8192 integer:6000"},
        {"td_gml.get_gpu_config(0)", "integer:16384 integer:512 integer:176"},
        {"td_gml.get_gpu_rt_tensor_cores(0)", "integer:128 integer:512"},
        {"td_gml.get_gpu_voltage(0)", "float:1.0499999523163"},  // a float widened to double
        {"td_gml.get_clocks(0)", "float:2520.0 float:10501.0"},
        {"td_gml.gpu_power_get_current_value(0)", "float:55.0 float:250.0"},
        {"td_gml.get_current_power_percents(0)", "float:55.0 float:250.0"},
        {"td_gml.gpu_power_get_power_limit(0)", "float:100.0 float:450.0"},
        {"td_gml.resizable_bar_get_info(0)", "integer:1 integer:0"},
        {"td_gml.get_gpu_bus_id(0)", "integer:1"},
        {"td_gml.get_gpu_type(0)", "integer:2"},
        {"td_gml.geforce_logo_get_illumination(0)", "float:0.25"},
        {"td_gml.start_update_thread(10)", "integer:1"},
        {"td_gml.get_gpu_name_from_device_id(1, 2, 3)", "string:named by ids"},
        {"td_gml.nvml_get_num_gpus()", "integer:1"},
        {"td_gml.nvml_get_gpu_name(0)", "string:NVML RTX 4090"},
        {"td_gml.nvml_get_gpu_device_id(0)", "integer:4318 integer:9860"},
        {"td_gml.get_cuda_compute_capability_nv(0)", "integer:8 integer:9"},
        {"td_gml.get_core_temperature_thresholds_nv(0)", "float:-5.0 float:90.0 float:95.0"},
        {"td_gml.get_pcie_throughput_nv(0)", "integer:11 integer:22"},
        {"td_gml.get_clocks_throttle_reason_nv(0)", "string:power cap"},
        {"td_gml.get_process_count_nv(0)", "integer:2"},
        {"td_gml.get_process_info_nv(0, 0)",
         "integer:4242 integer:5 integer:6 string:bench string:/usr/bin/bench"},
        {"td_gml.get_process_info_nv(0, 2)", "integer:0 integer:0 integer:0 string: string:"},
        {"td_gml.get_cpu_name()", "string:Fixture CPU @ 3.2GHz"},
        {"td_gml.get_cpu_mem_size()", "integer:16384"},
        {"td_gml.get_cpu_logical_cores()", "integer:16"},
        {"td_gml.get_cpu_physical_cores()", "integer:8"},
        {"td_gml.get_os_name()", "string:Fixture OS 1, Linux 6.1"},
        {"td_utils.cpu_get_speed_mhz()", "integer:3200"},
        {"td_utils.cpu_get_mem_available_size_mb()", "integer:2047"},
    });
}

TEST_F(LuaTest, TextsArePushedCutAtTheirLimits) {
    load();
    // All 128 bytes of the field are filled, which leaves no terminator in the record. The change
    // is made after load() and is still seen, so the readers look at the fixture's cards when they
    // are called.
    gpumon_test::set_text(cards.gpus[0].full_name, std::string(128, 'f'));
    const std::vector<char> arch(40, 'a');  // unterminated
    // The record keeps only a pointer, so the vector has to stay alive until the last eval below.
    cards.gpus[0].architecture = arch.data();
    EXPECT_EQ(eval(L, "return td_gml.get_gpu_fullname(0)"), std::string(127, 'f'));
    EXPECT_EQ(eval(L, "return td_gml.get_gpu_architecture(0)"), std::string(31, 'a'));
}

TEST_F(LuaTest, ControlEntriesReachTheirSlots) {
    load();
    // Drops what load() journalled, since the list below is compared as a whole.
    tdc::Journal::get().clear();
    // The arguments are picked for their conversions: '0.75' is a string that must arrive as a
    // number, and -1 must arrive as an unsigned 64-bit index.
    ASSERT_EQ(tdn::test::run(L, R"(
        td_gml.update_v2()
        td_gml.update_nvml()
        td_gml.gpu_power_set_power_limit(1, 0.5)
        td_gml.geforce_logo_set_illumination(2, '0.75')
        td_gml.update_process_utilization_nv(-1)
        td_gml.reset_gpus_sensors()
        td_gml.stop_update_thread()
    )"),
              "");
    // Seven entries make eight calls, because update_v2 makes two. The -1 shows as
    // 18446744073709551615, which is 2^64 - 1: the control entry hands it to the plugin without a
    // range check.
    EXPECT_EQ(calls(), (std::vector<std::string>{"update", "nvml_update", "nvml_update",
                                                 "gpu_power_set_power_limit 1 0.5",
                                                 "geforce_logo_set_illumination 2 0.75",
                                                 "nvml_update_process_utilization 18446744073709551615",
                                                 "reset_gpus_sensors", "stop_update_thread"}));
}

TEST_F(LuaTest, SharedNamesAreOneFunction) {
    // Each text is a complete argument list for rawequal, which compares the two functions by
    // identity and runs no metamethod. Two functions that merely behave alike would fail.
    for (const char* pair :
         {"td_utils.cpu_get_name, td_gml.get_cpu_name",
          "td_utils.cpu_get_mem_size_mb, td_gml.get_cpu_mem_size",
          "td_gml.get_gpu_fullname, td_gml.get_gpu_name", "td_gml.update, td_gpumon.update_dynamic_data",
          "td_gml.update_nvml, td_gml.nvml_update",
          "td_gml.get_power_limits_watts_nv, td_gml.nvml_get_gpu_power_management_limits",
          "td_gml.get_process_info_nv, td_gml.nvml_get_gpu_process_info"})
        EXPECT_EQ(eval(L, std::string("return rawequal(") + pair + ")"), "true") << pair;
}

TEST_F(LuaTest, TheDumpStopsBeforeTheNvmlNames) {
    load();
    // The entry works when called, although the dump below does not list it.
    EXPECT_EQ(results(L, "td_gml.nvml_get_gpu_power_management_limits(0)"),
              "float:450.0 float:150.0 float:600.0");
    std::vector<std::string> lines;
    // The view is copied into a string, as the text need not outlive the callback. The listener is
    // added after the first Lua call, so only the dump's lines are collected.
    const int listener = tdc::LogMgr::get().add_listener(
        [&](tdc::LogLevel, std::string_view text) { lines.emplace_back(text); });
    const tdn::lua::LibCopy copy = tdn::lua::lib_copy("gml");
    tdn::lua::dump_lua_lib_funcs(copy.count, copy.entries.data(), "td_", "gml", 0);
    // Must come before the assertions. A failed ASSERT leaves the test at once, and the listener
    // would stay registered with a reference to a vector that no longer exists.
    tdc::LogMgr::get().remove_listener(listener);
    // Also makes back() on the next line valid, which needs at least one line.
    ASSERT_EQ(lines.size(), 86u);
    EXPECT_EQ(lines.back(), "td_gml.stop_update_thread");
    for (const std::string& line : lines) EXPECT_EQ(line.find("nvml_"), std::string::npos) << line;
}

TEST_F(LuaTest, WithoutAnyPluginTheCpuEntriesPushZero) {
    // Takes the place of the fixture's registration. It works because nothing has loaded the
    // plugin yet in this test.
    ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", "missing.so"));
    // These are loading entries, so each of them tries to load and fails. Their default for a
    // number is 0, not the -1 that many reading entries push.
    expect_rows({
        {"td_utils.cpu_get_speed_mhz()", "integer:0"},
        {"td_utils.cpu_get_mem_available_size_mb()", "integer:0"},
        {"td_utils.cpu_get_name()", "string:"},
        {"td_gml.get_num_gpus()", "integer:0"},
        {"td_gml.nvml_get_num_gpus()", "integer:0"},
        {"td_gml.get_os_name()", "string:"},
    });
    // The attempts that found no file are not counted as loads.
    EXPECT_EQ(loads, 0);
}

TEST_F(LuaTest, TheSweepStaysGreenWithThePluginLoaded) {
    load();
    // An empty text is a sweep without a complaint, so a failure prints what went wrong.
    EXPECT_EQ(tdn::test::sweep(), "");
    // Asserted, since without a window the second sweep would only repeat the first.
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    EXPECT_EQ(tdn::test::sweep(), "");
}

}  // namespace
