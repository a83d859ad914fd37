// How the GPU-monitoring exports reach the plugin: which load it and which read the loaded plugin
// only, a file that is not there, the plugin killed, and the fake's plugin file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu_monitor_fixture.h"
#include "tdn/app_engine.h"

namespace {

using gpumon_test::FakeTest;
using test_fakes::PluginExport;

// The lambdas in all_exports() capture nothing, so the outputs they pass live at namespace scope.
// What one call writes stays there for the next, and no test in this file reads these arrays. A
// row with more outputs has to fit in them: the power row with its six floats, f to f + 5, is the
// widest user of this one.
float f[8];
// At most four outputs are taken from here in one call, w to w + 3, by the PCI identifier and core
// count rows.
u64 w[8];
// The widest user is tdn_gml_amd_ags_get_gpu_info, which writes n to n + 4.
int n[8];
// The process row takes the process id and its two figures from v, v + 1 and v + 2.
u32 v[8];
unsigned int cores;
// A row has to hold 1024 bytes, since tdn_nvml_gpu_get_process_info writes a path of up to 1023
// characters and its terminator. The exports zero-fill up to their limit, so a smaller row would
// be overrun even by a short path.
char text[4][1024];

// Every export, with good arguments for GPU 0; the loading ones with the plugin call they make.
std::vector<PluginExport> all_exports() {
    // The flag is true for the exports that load the plugin themselves, and the last text is then
    // the plugin call expected of them; with false it stays empty. That text need not match the
    // export's name: the available memory export ends in mb, while the call behind it,
    // get_cpu_mem_available_size_kb, ends in kb. The indexes are chosen to be valid for GPU 0,
    // such as limiting policy 5, the last one, and fan 1, the second of two.
    return {
        {"tdn_gml_update", false, [] { return tdn_gml_update(); }, ""},
        {"tdn_gml_update_v2", false, [] { return tdn_gml_update_v2(); }, ""},
        {"tdn_gml_update_nvml", false, [] { return tdn_gml_update_nvml(); }, ""},
        {"tdn_gml_reset_gpus_sensors", false, [] { return tdn_gml_reset_gpus_sensors(); }, ""},
        {"tdn_gml_start_update_thread", false, [] { return tdn_gml_start_update_thread(10); }, ""},
        {"tdn_gml_stop_update_thread", false, [] { return tdn_gml_stop_update_thread(); }, ""},
        {"tdn_gml_gpu_power_set_power_limit", false, [] { return tdn_gml_gpu_power_set_power_limit(0, 1); },
         ""},
        {"tdn_gml_geforce_logo_is_illumination_supported", false,
         [] { return tdn_gml_geforce_logo_is_illumination_supported(0); }, ""},
        {"tdn_gml_geforce_logo_set_illumination", false,
         [] { return tdn_gml_geforce_logo_set_illumination(0, 1); }, ""},
        {"tdn_gml_geforce_logo_get_illumination", false,
         [] { return tdn_gml_geforce_logo_get_illumination(0, f); }, ""},
        {"tdn_gml_get_num_gpus", true, [] { return tdn_gml_get_num_gpus(w); }, "get_num_gpus"},
        {"tdn_gml_get_cpu_name", true, [] { return tdn_gml_get_cpu_name(text[0]); }, "get_cpu_name"},
        {"tdn_gml_get_cpu_speed_mhz", true, [] { return tdn_gml_get_cpu_speed_mhz(w); }, "get_cpu_speed_mhz"},
        {"tdn_gml_get_cpu_mem_size_mb", true, [] { return tdn_gml_get_cpu_mem_size_mb(w); },
         "get_cpu_mem_size_mb"},
        {"tdn_gml_get_cpu_mem_available_size_mb", true,
         [] { return tdn_gml_get_cpu_mem_available_size_mb(w); }, "get_cpu_mem_available_size_kb"},
        {"tdn_gml_get_cpu_logical_cores", true, [] { return tdn_gml_get_cpu_logical_cores(&cores); },
         "get_cpu_logical_cores"},
        {"tdn_gml_get_cpu_physical_cores", true, [] { return tdn_gml_get_cpu_physical_cores(&cores); },
         "get_cpu_physical_cores"},
        {"tdn_gml_get_os_name", true, [] { return tdn_gml_get_os_name(text[0]); }, "get_os_name"},
        {"tdn_gml_get_gpu_fullname", false, [] { return tdn_gml_get_gpu_fullname(0, text[0]); }, ""},
        {"tdn_gml_get_gpu_marketing_name", false, [] { return tdn_gml_get_gpu_marketing_name(0, text[0]); },
         ""},
        {"tdn_gml_get_gpu_codename", false, [] { return tdn_gml_get_gpu_codename(0, text[0]); }, ""},
        {"tdn_gml_get_gpu_bios", false, [] { return tdn_gml_get_gpu_bios(0, text[0]); }, ""},
        {"tdn_gml_get_gpu_architecture", false, [] { return tdn_gml_get_gpu_architecture(0, text[0]); }, ""},
        {"tdn_gml_gpu_get_type", false, [] { return tdn_gml_gpu_get_type(0, n, text[0]); }, ""},
        {"tdn_gml_get_gpu_driver", false, [] { return tdn_gml_get_gpu_driver(0, text[0]); }, ""},
        {"tdn_gml_get_gpu_driver_v2", false, [] { return tdn_gml_get_gpu_driver_v2(0, text[0], text[1]); },
         ""},
        {"tdn_gml_get_gpu_driver_v3", false,
         [] { return tdn_gml_get_gpu_driver_v3(0, text[0], text[1], text[2]); }, ""},
        {"tdn_gml_get_pci_identifiers", false,
         [] { return tdn_gml_get_pci_identifiers(0, w, w + 1, w + 2, w + 3); }, ""},
        {"tdn_gml_get_gpu_revision_id", false, [] { return tdn_gml_get_gpu_revision_id(0, w); }, ""},
        {"tdn_gml_get_gpu_bus_id", false, [] { return tdn_gml_get_gpu_bus_id(0, n); }, ""},
        {"tdn_gml_get_gpu_pci_device_number", false, [] { return tdn_gml_get_gpu_pci_device_number(0, n); },
         ""},
        {"tdn_gml_get_gpu_name_from_device_id", false,
         [] { return tdn_gml_get_gpu_name_from_device_id(text[0], 1, 2, 3); }, ""},
        {"tdn_gml_get_gpu_cores", false, [] { return tdn_gml_get_gpu_cores(0, w, w + 1, w + 2, w + 3); }, ""},
        {"tdn_gml_get_gpu_config", false, [] { return tdn_gml_get_gpu_config(0, w, w + 1, w + 2); }, ""},
        {"tdn_gml_get_gpu_tdp", false, [] { return tdn_gml_get_gpu_tdp(0, n); }, ""},
        {"tdn_gml_get_gpu_arch_data_u32", false, [] { return tdn_gml_get_gpu_arch_data_u32(0, "cores", w); },
         ""},
        {"tdn_gml_get_memory_info", false,
         [] { return tdn_gml_get_memory_info(0, w, text[0], text[1], text[2], n); }, ""},
        {"tdn_gml_get_memory_info_v2", false, [] { return tdn_gml_get_memory_info_v2(0, w, w + 1); }, ""},
        {"tdn_gml_get_vram_usage", false, [] { return tdn_gml_get_vram_usage(0, w, w + 1); }, ""},
        {"tdn_gml_resizable_bar_get_info", false, [] { return tdn_gml_resizable_bar_get_info(0, n, n + 1); },
         ""},
        {"tdn_gml_amd_get_overdrive_version", false, [] { return tdn_gml_amd_get_overdrive_version(0, n); },
         ""},
        {"tdn_gml_amd_adlx_supported", false, [] { return tdn_gml_amd_adlx_supported(1); }, ""},
        {"tdn_gml_amd_ags_get_gpu_info", false,
         [] { return tdn_gml_amd_ags_get_gpu_info(0, n, n + 1, n + 2, n + 3, n + 4); }, ""},
        {"tdn_gml_get_clocks", false, [] { return tdn_gml_get_clocks(0, f, f + 1); }, ""},
        {"tdn_gml_get_base_boost_clocks", false,
         [] { return tdn_gml_get_base_boost_clocks(0, f, f + 1, f + 2, f + 3); }, ""},
        {"tdn_gml_get_clock_voltage_offset", false,
         [] { return tdn_gml_get_clock_voltage_offset(0, f, f + 1, f + 2); }, ""},
        {"tdn_gml_get_gpu_voltage", false, [] { return tdn_gml_get_gpu_voltage(0, f); }, ""},
        {"tdn_gml_get_usages", false, [] { return tdn_gml_get_usages(0, f, f + 1, f + 2, f + 3); }, ""},
        {"tdn_gml_get_temperatures", false,
         [] { return tdn_gml_get_temperatures(0, f, f + 1, f + 2, f + 3); }, ""},
        {"tdn_gml_get_gpu_temperatures", false,
         [] { return tdn_gml_get_gpu_temperatures(0, f, f + 1, f + 2, f + 3); }, ""},
        {"tdn_gml_amd_rdna_get_temperatures", false,
         [] { return tdn_gml_amd_rdna_get_temperatures(0, f, f + 1, f + 2); }, ""},
        {"tdn_gml_amd_rdna_get_temperatures2", false,
         [] { return tdn_gml_amd_rdna_get_temperatures2(0, f, f + 1); }, ""},
        {"tdn_gml_amd_rdna_get_power", false, [] { return tdn_gml_amd_rdna_get_power(0, f, f + 1, f + 2); },
         ""},
        {"tdn_gml_gpu_power_get_current_value", false,
         [] { return tdn_gml_gpu_power_get_current_value(0, f, f + 1); }, ""},
        {"tdn_gml_gpu_power_get_current_value_v2", false,
         [] { return tdn_gml_gpu_power_get_current_value_v2(0, f, f + 1); }, ""},
        {"tdn_gml_gpu_power_get_min_max_default_values", false,
         [] { return tdn_gml_gpu_power_get_min_max_default_values(0, f, f + 1, f + 2, f + 3, f + 4, f + 5); },
         ""},
        {"tdn_gml_gpu_power_get_power_limit", false,
         [] { return tdn_gml_gpu_power_get_power_limit(0, f, f + 1); }, ""},
        {"tdn_gml_get_num_fans", false, [] { return tdn_gml_get_num_fans(0, w); }, ""},
        {"tdn_gml_get_fan_speed", false, [] { return tdn_gml_get_fan_speed(0, 1, f, f + 1); }, ""},
        {"tdn_gml_get_limiting_policy", false, [] { return tdn_gml_get_limiting_policy(0, 5, n, text[0]); },
         ""},
        {"tdn_gml_is_sensor_available", false, [] { return tdn_gml_is_sensor_available(0, "power"); }, ""},
        {"tdn_nvml_update", false, [] { return tdn_nvml_update(); }, ""},
        {"tdn_nvml_update_process_utilization", false, [] { return tdn_nvml_update_process_utilization(0); },
         ""},
        {"tdn_nvml_get_num_gpus", true, [] { return tdn_nvml_get_num_gpus(n); }, "nvml_get_num_gpus"},
        {"tdn_nvml_gpu_get_name", false, [] { return tdn_nvml_gpu_get_name(0, text[0]); }, ""},
        {"tdn_nvml_gpu_get_device_id", false, [] { return tdn_nvml_gpu_get_device_id(0, n, n + 1); }, ""},
        {"tdn_nvml_gpu_get_bus_id", false, [] { return tdn_nvml_gpu_get_bus_id(0, n); }, ""},
        {"tdn_nvml_gpu_get_cuda_compute_capability", false,
         [] { return tdn_nvml_gpu_get_cuda_compute_capability(0, n); }, ""},
        {"tdn_nvml_gpu_get_core_temperature", false, [] { return tdn_nvml_gpu_get_core_temperature(0, f); },
         ""},
        {"tdn_nvml_gpu_get_temperature_thresholds", false,
         [] { return tdn_nvml_gpu_get_temperature_thresholds(0, f, f + 1, f + 2); }, ""},
        {"tdn_nvml_gpu_get_fan_speed", false, [] { return tdn_nvml_gpu_get_fan_speed(0, f); }, ""},
        {"tdn_nvml_gpu_get_max_clock_speeds", false,
         [] { return tdn_nvml_gpu_get_max_clock_speeds(0, f, f + 1); }, ""},
        {"tdn_nvml_gpu_get_current_clock_speeds", false,
         [] { return tdn_nvml_gpu_get_current_clock_speeds(0, f, f + 1); }, ""},
        {"tdn_nvml_gpu_get_current_power", false, [] { return tdn_nvml_gpu_get_current_power(0, f, f + 1); },
         ""},
        {"tdn_nvml_gpu_get_enforced_power_limit", false,
         [] { return tdn_nvml_gpu_get_enforced_power_limit(0, f); }, ""},
        {"tdn_nvml_gpu_get_power_management_limits", false,
         [] { return tdn_nvml_gpu_get_power_management_limits(0, f, f + 1, f + 2); }, ""},
        {"tdn_nvml_gpu_get_pcie_throughput", false,
         [] { return tdn_nvml_gpu_get_pcie_throughput(0, v, v + 1); }, ""},
        {"tdn_nvml_gpu_get_clocks_throttle_reason", false,
         [] { return tdn_nvml_gpu_get_clocks_throttle_reason(0, text[0]); }, ""},
        {"tdn_nvml_gpu_get_utilization", false, [] { return tdn_nvml_gpu_get_utilization(0, v, v + 1); }, ""},
        {"tdn_nvml_gpu_get_process_count", false, [] { return tdn_nvml_gpu_get_process_count(0, v); }, ""},
        {"tdn_nvml_gpu_get_process_info", false,
         [] { return tdn_nvml_gpu_get_process_info(0, 0, v, text[0], text[1], v + 1, v + 2); }, ""},
    };
}

// The nine rows flagged true are the GPU count, the six CPU and memory exports, the OS name and
// the NVML count. The other 72 only read a plugin that something else has loaded.
TEST_F(FakeTest, OnlyTheCountsCpuAndOsLoadThePlugin) {
    const std::vector<PluginExport> exports = all_exports();
    // The size is asserted first, so a row added or dropped is reported as such and not as a wrong
    // split. A new export changes this number and one of the two counts below, which have to add
    // up to it: 9 + 72 = 81.
    ASSERT_EQ(exports.size(), 81u);
    expect_loading_and_cached(exports, loads, 9, 72);
}

// load() has to come first, because a reading export answers false as long as nothing has loaded
// the plugin. The calls then run in table order on one loaded plugin, so the update thread is
// started by one row and stopped by the next.
TEST_F(FakeTest, WithThePluginLoadedEveryExportAnswersTrueForGpuZero) {
    load();
    for (const PluginExport& e : all_exports()) {
        // The plugin's own answers for these are false (the fake's default) and passed on.
        const std::string name = e.name;
        // Five rows are left out, which leaves 76 that must answer true. They are matched by the
        // name text in the table, so a row renamed there has to be renamed here too, or it falls
        // through to the check below.
        if (name == "tdn_gml_reset_gpus_sensors" || name == "tdn_gml_gpu_power_set_power_limit" ||
            name == "tdn_gml_geforce_logo_is_illumination_supported" ||
            name == "tdn_gml_geforce_logo_set_illumination" || name == "tdn_nvml_update_process_utilization")
            continue;
        // A non-fatal check, so one export that answers false does not hide the others; the name
        // tells which row it was.
        EXPECT_TRUE(e.call()) << e.name;
    }
}

// An update on its own does not bring the plugin in; it has to be loaded by something else first.
TEST_F(FakeTest, UpdateAnswersFalseUntilALoadingCallThenTrue) {
    EXPECT_FALSE(tdn_gml_update());
    // The counter is still 0, so the false answer above came without a load and not from a load
    // that went wrong.
    EXPECT_EQ(loads, 0);
    load();
    EXPECT_TRUE(tdn_gml_update());
    EXPECT_EQ(last_call(), "update");
    EXPECT_TRUE(tdn_gml_update_v2());
    const std::vector<std::string> c = calls();
    // Guards the index on the next line: with fewer than two calls, size() - 2 would wrap round to
    // a huge unsigned number.
    ASSERT_GE(c.size(), 2u);
    // tdn_gml_update_v2 makes the plain update and then the NVML one. The journal is read from its
    // end because nothing has cleared it, so the call made by tdn_gml_update above is still in it.
    EXPECT_EQ(c[c.size() - 2], "update");
    EXPECT_EQ(c.back(), "nvml_update");
}

// After the kill the reading exports answer false again and do not reload the plugin; only a
// loading call does that. The engine itself stays usable, so the same test can load a second time.
TEST_F(FakeTest, KillingThePluginGoesBackToBeforeTheFirstLoad) {
    load();
    int tdp = 0;
    EXPECT_TRUE(tdn_gml_get_gpu_tdp(0, &tdp));
    EXPECT_EQ(tdp, 450);
    engine.gpumon_kill_plugin();
    // The plugin pointer is gone as soon as the kill returns, before any export is called again.
    EXPECT_EQ(slot(), nullptr);
    EXPECT_FALSE(tdn_gml_get_gpu_tdp(0, &tdp));
    EXPECT_FALSE(tdn_gml_update());
    // The counter runs on across the kill: 1 from the first load(), still 1 after the two refused
    // calls, and 2 only after the second load().
    EXPECT_EQ(loads, 1);
    load();
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(tdn_gml_update());
}

// Built on EngineTest and not on FakeTest, so that no plugin file is registered when a test
// starts. Each test here registers its own at the point where it needs one.
class NoFileTest : public gpumon_test::EngineTest {
protected:
    // The answer table for the plugin built inside the first test. The second test leaves it
    // unused and fills the table that the plugin file itself holds.
    test_fakes::PluginScript script;
    gpumon_test::FixtureCards cards;
};

// A failed load is not remembered. The export looks for the plugin again on its next call, so
// registering the file later is enough to make it work.
TEST_F(NoFileTest, ALoadingExportWithoutAFileAnswersFalseAndTriesAgain) {
    // Any number other than the fixture's four cards will do: 7 still being there after the
    // refused call shows that the output was not written.
    u64 count = 7;
    EXPECT_FALSE(tdn_gml_get_num_gpus(&count));
    EXPECT_EQ(count, 7u);
    EXPECT_TRUE(warned("tdn_gml_get_num_gpus"));
    // Registered now: the next call loads.
    cards.script(script);
    // The factory builds the plugin on this test's script, already filled from the cards on the
    // line above. The file name given here must be the one registered with the engine below, since
    // that name is all that links the two.
    tdc::PluginFiles::add("GpuMonitor.so",
                          [&]() -> tdc::Plugin* { return new gpumon_test::FakeMonitor(script); });
    ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", "GpuMonitor.so"));
    // The same call as at the start of the test, with nothing reset in between; only the
    // registration has changed. It now overwrites the 7 with 4.
    EXPECT_TRUE(tdn_gml_get_num_gpus(&count));
    EXPECT_EQ(count, 4u);
}

// Here the plugin comes from a file of its own, and its answers are set through the table which
// that file hands out. The same cards.script() serves both ways, so the answers match those of the
// plugin built in memory.
TEST_F(NoFileTest, TheFakesPluginFileIsScriptedFromTheSameTable) {
    test_fakes::FakePluginFile file(TDN_FAKE_GPU_MONITOR_PLUGIN);
    // Asserted because the next line dereferences the table.
    ASSERT_NE(file.script(), nullptr) << (file.error() ? file.error() : "");
    cards.script(*file.script());
    ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", TDN_FAKE_GPU_MONITOR_PLUGIN));
    u64 count = 0;
    ASSERT_TRUE(tdn_gml_get_num_gpus(&count));
    EXPECT_EQ(count, 4u);
    char name[128] = {};
    ASSERT_TRUE(tdn_gml_get_gpu_fullname(1, name));
    EXPECT_STREQ(name, "AMD Radeon RX 7900 XTX");
    // The cards have the indexes 0 to 3, so 4 is the first one without a record.
    EXPECT_FALSE(tdn_gml_get_gpu_fullname(4, name));
    // The plugin goes before the file and the table it points into.
    engine.plugins_unload_all();
    // The table belongs to the plugin file, while the cards it was scripted from belong to this
    // test, so it is emptied before either goes away.
    file.script()->clear();
}

}  // namespace
