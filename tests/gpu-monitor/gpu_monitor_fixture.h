/*
 * Prepares an engine for GPU-monitoring tests in two ways. The fake route fills a table of card
 * records and hands pointers to them to a plugin script; a factory registered under a file name
 * then builds the recording plugin from that script. The table owns the text, fans and processes
 * its records point to, so it must stay in place for as long as the plugin answers. The other
 * route registers the real plugin file, with no answers set.
 */
#pragma once
// Started engines for the GPU-monitoring tests: with the recording fake of the GPU-monitor
// interface offered in process as "GpuMonitor.so" and scripted from a table of cards (cards of
// several vendors with fans, an NVML list with processes, CPU and OS answers), or with the software
// plugin file registered. The fake's plugin file is scripted from the same table (FixtureCards).

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/gpu_monitor.h"
#include "tdn/gml.h"

TDN_RECORDING_PLUGIN_OF(GpuMonitor)

namespace gpumon_test {

using FakeMonitor = test_fakes::RecordingPlugin<tdc::GpuMonitor>;
using EngineTest = test_fakes::PluginEngineTest<tdc::GpuMonitor>;
using Record = tdc::GpuMonitorGpuData;

inline void set_text(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size));  // may fill the field unterminated
}
// Takes the size from the array type, so it can't be passed wrongly; a plain char pointer doesn't
// match this overload.
template <size_t N>
void set_text(char (&field)[N], const std::string& text) {
    set_text(field, N, text);
}

// The three members differ by one, so a test sees which was read: sensor(40) is {40, 39, 41}.
inline tdc::GpuMonitorSensor sensor(float v) { return {v, v - 1, v + 1}; }

// Cards 0 NVIDIA (two fans), 1 AMD with its own memory figures, 2 AMD without them, 3 a vendor the
// engine does not know (4203); one NVML card with two processes.
struct FixtureCards {
    // The values index gpus and are also the order in which the script hands the records out.
    // kCount stays last, as it sizes the array and is the reported number of cards.
    enum { kNvidia, kAmd, kAmdPlain, kOther, kCount };
    Record gpus[kCount]{};
    Record nvml[1]{};
    tdc::GpuMonitorFan fans[2]{};
    tdc::GpuMonitorProcess processes[2]{};
    // These strings back the const char* fields set in the constructor. Changing one later may
    // leave its pointer dangling, and a copied table would still point into the original.
    std::string architecture = "Ada Lovelace", driver_name = "nvidia", driver_version = "535.1";
    std::string driver_info = "info", text_a = "text a", text_b = "text b", type_name = "discrete";
    std::string cpu_name = "Fixture CPU @ 3.2GHz", os_name = "Fixture OS 1, Linux 6.1";
    std::string name_from_ids = "named by ids";

    FixtureCards() {
        // Gives the text pointers of all gpus records a readable empty string; only the first card
        // replaces them below. The nvml record is not covered.
        for (Record& r : gpus) {
            r.architecture = "";
            r.driver_name = "";
            r.driver_version = "";
            r.driver_info = "";
            r.memory_info_text_a = "";
            r.memory_info_text_b = "";
            r.gpu_type_name = "";
        }
        Record& nv = gpus[kNvidia];
        nv.vendor_id = tdc::kGpuVendorNvidia;
        nv.device_id = 0x2684;
        nv.subvendor_id = 0x1043;
        nv.subdevice_id = 0x889d;
        nv.revision_id = 0xa1;
        set_text(nv.full_name, "NVIDIA GeForce RTX 4090");
        set_text(nv.codename, "AD102");
        set_text(nv.bios, "95.02.18");
        set_text(nv.marketing_name, "RTX 4090");
        set_text(nv.driver, "NVIDIA 535.1 full");
        set_text(nv.memory_type, "GDDR6X");
        nv.architecture = architecture.c_str();
        nv.driver_name = driver_name.c_str();
        nv.driver_version = driver_version.c_str();
        nv.driver_info = driver_info.c_str();
        nv.memory_info_text_a = text_a.c_str();
        nv.memory_info_text_b = text_b.c_str();
        nv.gpu_type_name = type_name.c_str();
        nv.gpu_type = 2;
        nv.bus_id = 1;
        nv.pci_device_number = 3;
        nv.cores = 16384;
        nv.cores_db = -1;
        nv.rt_cores = 128;
        nv.tensor_cores = 512;
        nv.tmus = 512;
        nv.rops = 176;
        nv.rops_db = 176;
        nv.tdp = 450;
        nv.resizable_bar_supported = 1;
        nv.memory_size = 8192;
        nv.memory_available = 6000;
        nv.memory_bus_width = 384;
        // Each slot has its own value, 40 to 48 for temperatures and 10 to 40 for usages, so a
        // mixed-up index shows. Only two availability flags are set below, although readings
        // without a flag are filled too.
        for (int i = 0; i < 9; ++i) nv.temperatures[i] = sensor(40.0f + static_cast<float>(i));
        for (int i = 0; i < 4; ++i) nv.usages[i] = sensor(10.0f * static_cast<float>(i + 1));
        nv.sensor_available[tdc::GPU_MONITOR_SENSOR_CORE_TEMPERATURE] = 1;
        nv.sensor_available[tdc::GPU_MONITOR_SENSOR_POWER] = 1;
        nv.power = sensor(55.0f);
        nv.power_value = 250.0f;
        nv.power_value_v2 = 251.0f;
        nv.power_limit_percent = 100.0f;
        nv.power_limit = 450.0f;
        nv.limiting_policies[0] = 1;
        nv.limiting_policies[5] = 7;
        fans[0] = {sensor(30.0f), sensor(1200.0f)};
        fans[1] = {sensor(35.0f), sensor(1300.0f)};
        nv.fans = fans;
        nv.fan_count = 2;
        nv.core_clock = sensor(2520.0f);
        nv.memory_clock = sensor(10501.0f);
        nv.voltage = sensor(1.05f);
        nv.nv_sm_count = 128;
        // All 32 bits set: passing through a signed 32-bit integer would turn this into -1.
        nv.intel_eus = 0xFFFFFFFFu;

        Record& amd = gpus[kAmd];
        amd.vendor_id = tdc::kGpuVendorAmd;
        amd.device_id = 0x744c;
        set_text(amd.full_name, "AMD Radeon RX 7900 XTX");
        for (int i = 0; i < 9; ++i) amd.temperatures[i] = sensor(60.0f + static_cast<float>(i));
        amd.amd_power[0] = sensor(100.0f);
        amd.amd_power[1] = sensor(200.0f);
        amd.amd_power[2] = sensor(300.0f);
        // Differs from memory_size (24560 against 24576), so a test can tell which figure was
        // used. The used amount is negative to show how a value below zero is carried.
        amd.amd_vram_total = 24560;
        amd.amd_vram_used = -5;
        amd.memory_size = 24576;
        amd.amd_adlx = 1;
        amd.amd_ags_info[0] = -3;
        amd.amd_ags_info[4] = 9;

        Record& plain = gpus[kAmdPlain];
        // The AMD-specific memory fields stay at zero here, leaving only the general pair of 2048
        // and 1024.
        plain.vendor_id = tdc::kGpuVendorAmd;
        plain.memory_size = 2048;
        plain.memory_available = 1024;
        // Fans claimed without their data.
        plain.fan_count = 3;

        Record& other = gpus[kOther];
        other.vendor_id = 4203;
        other.memory_size = 512;

        Record& n = nvml[0];
        n.vendor_id = tdc::kGpuVendorNvidia;
        n.device_id = 0x2684;
        set_text(n.full_name, "NVML RTX 4090");
        set_text(n.clocks_throttle_reason, "power cap");
        // Bus id and device id equal those of the first card in gpus, so the two records can be
        // paired, while the names differ and show which list an answer came from.
        n.bus_id = 1;
        n.cuda_compute_capability_major = 8;
        n.cuda_compute_capability_minor = 9;
        n.nvml_core_temperature = 61;
        n.temperature_thresholds[0] = -5;
        n.temperature_thresholds[1] = 90;
        n.temperature_thresholds[2] = 95;
        n.nvml_fan_speed = 44;
        n.core_clock_max = 3105.0f;
        n.memory_clock_max = 10501.0f;
        n.nvml_core_clock = 2520;
        n.nvml_memory_clock = 10501;
        n.nvml_power_mw = 123456;
        n.power_value_nvml = 7.5f;
        // The limits in this record are a thousand times the scale of the first card's: 450000
        // here against 450 there.
        n.power_enforced_limit = 450000.0f;
        n.power_limit = 450000.0f;
        n.power_min = 150000.0f;
        n.power_max = 600000.0f;
        n.pcie_throughput_tx = 11;
        n.pcie_throughput_rx = 22;
        n.utilization_gpu = 97;
        n.utilization_memory = 40;
        processes[0].pid = 4242;
        set_text(processes[0].name, "bench");
        set_text(processes[0].path, "/usr/bin/bench");
        processes[0].value_a = 5;
        processes[0].value_b = 6;
        // Only the pid is set, so this entry covers a process with empty name and path.
        processes[1].pid = 7;
        n.processes = processes;
        n.process_count = 2;
    }

    // Everything the fake answers, from this table.
    void script(test_fakes::PluginScript& s) {
        s.answer("get_num_gpus", {static_cast<double>(kCount)});
        // One pointer per card in enum order. A new card needs an entry here as well, because the
        // count above follows kCount by itself.
        s.answer_pointers("get_gpu_data", {&gpus[0], &gpus[1], &gpus[2], &gpus[3]});
        s.answer("nvml_get_num_gpus", {1});
        s.answer_pointers("nvml_get_gpu_data", {&nvml[0]});
        s.answer_pointer("get_gpu_name_from_device_id", name_from_ids.c_str());
        s.answer("nvml_gpu_query_pcie_throughput", {1});
        s.answer_pointer("get_cpu_name", cpu_name.c_str());
        s.answer("get_cpu_speed_mhz", {3200});
        s.answer("get_cpu_mem_size_mb", {16384});
        // One below 2097152, which is 2 GiB in KB: dividing by 1024 gives 2047 when cut and 2048
        // when rounded.
        s.answer("get_cpu_mem_available_size_kb", {2097151});
        s.answer("get_cpu_logical_cores", {16});
        s.answer("get_cpu_physical_cores", {8});
        s.answer_pointer("get_os_name", os_name.c_str());
        s.answer("start_update_thread", {1});
        s.answer("stop_update_thread", {1});
        s.answer("geforce_logo_get_illumination", {1});
        s.outputs("geforce_logo_get_illumination", {0.25});
    }
};

class FakeTest : public EngineTest {
protected:
    // The base set-up comes first, before the engine is used. The factory must be offered under
    // the same name that is registered, and the answers are set before a test makes its first
    // call.
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("GpuMonitor.so", [this]() -> tdc::Plugin* {
            ++loads;
            return new FakeMonitor(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", "GpuMonitor.so"));
        cards.script(script);
    }
    // Loads the plugin as a script would, with the count.
    void load() {
        // A failed ASSERT leaves only this helper, not the test that called it; a test that can't
        // go on has to check HasFatalFailure().
        u64 count = 0;
        ASSERT_TRUE(tdn_gml_get_num_gpus(&count));
        ASSERT_EQ(count, static_cast<u64>(FixtureCards::kCount));
    }

    test_fakes::PluginScript script;
    // Counts how often the factory ran, so a test can tell whether the plugin was created at all
    // or more than once.
    std::atomic<int> loads{0};
    FixtureCards cards;
};

// Nothing is scripted here, so answers depend on the machine and tests can't expect the table's
// values.
class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", TDN_GPU_MONITOR_PLUGIN));
    }
};

}  // namespace gpumon_test
