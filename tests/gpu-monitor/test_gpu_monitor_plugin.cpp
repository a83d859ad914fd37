// The software GPU-monitor plugin file on this machine, against what outside readers say of it, and
// its reading of a card tree laid out as the kernel lays out /sys.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "card_tree.h"
#include "gpu_monitor_fixture.h"
#include "platform/plugins/gpu_monitor/gpu_cards.h"
#include "tdc/gpu_monitor.h"

namespace {

namespace fs = std::filesystem;
using gpumon_test::RealTest;

// A program's output, its last line break taken off.
std::string output_of(const std::string& command) {
    // The result is empty when the command can't be started or prints nothing. The exit status is
    // dropped, so a failing tool shows up in the caller's comparison and not here.
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Takes the first line that starts with the key, skips the separators and an opening quote after
// it, and drops one closing quote: `MemTotal:   16384 kB` gives `16384 kB`, and `PRETTY_NAME="Some
// OS"` gives `Some OS`. A file that can't be opened or a key that isn't there gives an empty
// string.
std::string first_value(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        const size_t at = line.find_first_not_of(" \t:=\"", key.size());
        // A key with nothing after it leaves `at` at npos, and substr would throw on that.
        std::string value = at == std::string::npos ? "" : line.substr(at);
        if (!value.empty() && value.back() == '"') value.pop_back();
        return value;
    }
    return {};
}

TEST_F(RealTest, CpuMemoryAndOsAreWhatTheSystemSays) {
    char name[128] = {};
    ASSERT_TRUE(tdn_gml_get_cpu_name(name));
    // The plugin writes into 128 bytes, so a longer name is compared by its first 127 characters,
    // the last byte being the terminator.
    EXPECT_EQ(std::string(name), first_value("/proc/cpuinfo", "model name").substr(0, 127));

    unsigned int logical = 0, physical = 0;
    ASSERT_TRUE(tdn_gml_get_cpu_logical_cores(&logical));
    EXPECT_EQ(std::to_string(logical), output_of("nproc"));
    ASSERT_TRUE(tdn_gml_get_cpu_physical_cores(&physical));
    // lscpu prints a line per logical CPU, and the threads of one core repeat the same core,socket
    // pair. The set folds them: 4 cores with 2 threads each give 8 lines but 4 pairs.
    std::set<std::string> pairs;
    std::istringstream lines(output_of("lscpu -p=core,socket"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') pairs.insert(line);
    EXPECT_EQ(physical, pairs.size());

    u64 mb = 0;
    ASSERT_TRUE(tdn_gml_get_cpu_mem_size_mb(&mb));
    // MemTotal is in kB and stoull stops at the blank before the unit. The division drops the
    // remainder, so 16000500 kB must come back as 15625 MB.
    EXPECT_EQ(mb, std::stoull(first_value("/proc/meminfo", "MemTotal")) / 1024);
    ASSERT_TRUE(tdn_gml_get_cpu_mem_available_size_mb(&mb));
    // Free memory changes between two readings, so no exact value can be expected.
    EXPECT_GT(mb, 0u);

    const std::string cpu_mhz = first_value("/proc/cpuinfo", "cpu MHz");
    u64 mhz = 0;
    ASSERT_TRUE(tdn_gml_get_cpu_speed_mhz(&mhz));
    // Some processors have no such line in cpuinfo. Then the call's success is all that is
    // checked, since stod would throw on an empty string.
    if (!cpu_mhz.empty()) {
        EXPECT_EQ(mhz, static_cast<u64>(std::llround(std::stod(cpu_mhz))));
    }

    char os[128] = {};
    ASSERT_TRUE(tdn_gml_get_os_name(os));
    const std::string pretty = first_value("/etc/os-release", "PRETTY_NAME");
    ASSERT_FALSE(pretty.empty());
    // rfind from position 0 tests for a prefix, so the plugin may add more after the kernel
    // release.
    EXPECT_EQ(std::string(os).rfind(pretty + ", " + output_of("uname -s") + " " + output_of("uname -r"), 0),
              0u)
        << os;
}

// The PCI graphics cards under /sys/class/drm, counted apart from the plugin.
size_t listed_pci_cards() {
    size_t n = 0;
    std::error_code error;
    // With the error code given, a missing directory yields an empty range instead of an
    // exception, and the count stays 0.
    for (const auto& e : fs::directory_iterator("/sys/class/drm", error)) {
        const std::string name = e.path().filename().string();
        // Connectors such as card0-HDMI-A-1 are listed beside their card and would be counted as
        // further cards.
        if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos) continue;
        const fs::path subsystem = fs::read_symlink(e.path() / "device" / "subsystem", error);
        // The link's last component names the bus, which leaves out cards that sit on another one.
        // A successful read_symlink clears the error, so one failure doesn't spoil the next entry.
        if (!error && subsystem.filename() == "pci") ++n;
    }
    return n;
}

TEST_F(RealTest, TheCardsAreThoseTheKernelListsAndTheRestAnswersNone) {
    // Starts at a value unlike a real count, so a call that returns true without writing is
    // noticed.
    u64 count = 99;
    ASSERT_TRUE(tdn_gml_get_num_gpus(&count));
    EXPECT_EQ(count, listed_pci_cards());
    int tdp = 0;
    // Indexes run from 0 to count - 1, so count itself is the first one to be refused.
    EXPECT_FALSE(tdn_gml_get_gpu_tdp(count, &tdp));
    for (u64 gpu = 0; gpu < count; ++gpu) {
        u64 vendor = 0;
        EXPECT_TRUE(tdn_gml_get_pci_identifiers(gpu, &vendor, nullptr, nullptr, nullptr));
        EXPECT_NE(vendor, 0u);
    }
    int nvml = 5;
    ASSERT_TRUE(tdn_nvml_get_num_gpus(&nvml));
    EXPECT_EQ(nvml, 0);
    EXPECT_FALSE(tdn_nvml_gpu_get_bus_id(0, &nvml));
    EXPECT_FALSE(tdn_gml_reset_gpus_sensors());
    EXPECT_FALSE(tdn_gml_gpu_power_set_power_limit(0, 100));
    EXPECT_FALSE(tdn_gml_geforce_logo_is_illumination_supported(0));
    char name[128];
    EXPECT_FALSE(tdn_gml_get_gpu_name_from_device_id(name, 0x10DE, 0x2684, 0));
    EXPECT_TRUE(tdn_gml_update());
    EXPECT_TRUE(tdn_gml_update_v2());
    // No OpenGL context on this thread.
    tdc::GpuMonitor* p = engine.gpumon_get_plugin();
    ASSERT_NE(p, nullptr);
    // The vendor comes back as null while the renderer and version are empty strings, so a caller
    // has to test the vendor before reading it.
    EXPECT_EQ(p->get_gl_vendor(), nullptr);
    EXPECT_STREQ(p->get_gl_renderer(), "");
    EXPECT_STREQ(p->get_gl_version(), "");
    EXPECT_EQ(p->get_gl_num_extensions(), 0u);
    int a = -3;
    p->get_gl_capability("GL_MAX_TEXTURE_SIZE", &a, nullptr, nullptr, nullptr);
    // A capability that can't be read leaves the caller's variable as it was.
    EXPECT_EQ(a, -3);
}

TEST_F(RealTest, ASecondUpdateThreadIsRefused) {
    u64 count = 0;
    ASSERT_TRUE(tdn_gml_get_num_gpus(&count));
    EXPECT_FALSE(tdn_gml_stop_update_thread());
    EXPECT_TRUE(tdn_gml_start_update_thread(0));
    // The running thread blocks a second start even with another interval; after the stop below,
    // starting works again.
    EXPECT_FALSE(tdn_gml_start_update_thread(10));
    EXPECT_TRUE(tdn_gml_stop_update_thread());
    EXPECT_TRUE(tdn_gml_start_update_thread(10));
    // Killed with the thread still running, after which there is none left to stop.
    engine.gpumon_kill_plugin();
    EXPECT_FALSE(tdn_gml_stop_update_thread());
}

class CardTree : public ::testing::Test {
protected:
    gpumon_test::CardTreeFiles files;
    // A reference into `files`, which has to be declared first because members are initialised in
    // that order.
    const fs::path& root = files.root;
};

TEST_F(CardTree, PciCardsWithTheirIdentifiersAndSensors) {
    const auto cards = gpu_monitor::find_cards(root.string());
    ASSERT_EQ(cards.size(), 2u);
    const tdc::GpuMonitorGpuData& amd = cards[0]->data;
    EXPECT_EQ(amd.vendor_id, 0x1002u);
    EXPECT_EQ(amd.device_id, 0x744cu);
    EXPECT_EQ(amd.subvendor_id, 0x1da2u);
    EXPECT_EQ(amd.subdevice_id, 0xe471u);
    EXPECT_EQ(amd.revision_id, 0xc8u);
    // The name is built from the vendor and device identifiers in hex here, while the second card
    // carries a name of its own.
    EXPECT_STREQ(amd.full_name, "PCI 1002:744c");
    EXPECT_EQ(amd.bus_id, 3u);
    EXPECT_EQ(amd.pci_device_number, 0u);
    EXPECT_EQ(amd.memory_size, 24u * 1024);
    EXPECT_EQ(amd.memory_available, 23u * 1024);
    EXPECT_STREQ(amd.driver_name, "amdgpu");
    EXPECT_STREQ(amd.driver, "amdgpu");
    EXPECT_EQ(amd.temperatures[0].value, 45.0f);
    EXPECT_EQ(amd.temperatures[1].value, 52.0f);
    EXPECT_EQ(amd.usages[0].value, 37.0f);
    ASSERT_EQ(amd.fan_count, 1u);
    ASSERT_NE(amd.fans, nullptr);
    EXPECT_EQ(amd.fans[0].speed_rpm.value, 1500.0f);
    EXPECT_EQ(amd.fans[0].speed_percent.value, 20.0f);
    EXPECT_EQ(amd.power_value, 50.0f);
    EXPECT_EQ(amd.power.value, 25.0f);
    EXPECT_EQ(std::vector<int>(amd.sensor_available, amd.sensor_available + 5),
              (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(amd.nvml_power_mw, tdc::kGpuMonitorNoPower);

    const tdc::GpuMonitorGpuData& other = cards[1]->data;
    EXPECT_STREQ(other.full_name, "Kernel Named Card");
    EXPECT_EQ(other.bus_id, 0x0au);
    EXPECT_EQ(other.pci_device_number, 0x1fu);
    EXPECT_EQ(other.fan_count, 0u);
    // Without fans the array pointer is null, so fan_count has to be checked before indexing.
    EXPECT_EQ(other.fans, nullptr);
    EXPECT_EQ(std::vector<int>(other.sensor_available, other.sensor_available + 5), (std::vector<int>(5, 0)));
    EXPECT_STREQ(other.architecture, "");

    // A new sampling replaces the readings.
    gpumon_test::CardTreeFiles::write(fs::path(cards[0]->files.hwmon) / "temp1_input", "47500");
    // Sampling takes two steps: read_sensors gets the values from the card's files, and the record
    // changes when apply_readings puts them in.
    gpu_monitor::apply_readings(*cards[0], gpu_monitor::read_sensors(cards[0]->files));
    EXPECT_EQ(cards[0]->data.temperatures[0].value, 47.5f);
}

TEST_F(CardTree, NoDrmClassMeansNoCards) {
    EXPECT_TRUE(gpu_monitor::find_cards((root / "missing").string()).empty());
}

}  // namespace
