// The software plugin's update thread sampling while the test's thread reads through the exports
// (run under ThreadSanitizer too): the readings change hands under the plugin's lock only. The
// plugin runs in process on a card tree of the test's own, whose sensors the test keeps changing,
// and as its plugin file on this machine.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "gpu-monitor/card_tree.h"
#include "gpu-monitor/gpu_monitor_fixture.h"
#include "platform/plugins/gpu_monitor/gpu_monitor_software.h"

namespace {

using gpumon_test::RealTest;

// Everything a caller reads of every card and of the CPU.
void read_everything() {
    u64 count = 0;
    ASSERT_TRUE(tdn_gml_get_num_gpus(&count));
    for (u64 gpu = 0; gpu < count; ++gpu) {
        float t[4], u[4], percent, rpm;
        u64 fans = 0, total, used;
        EXPECT_TRUE(tdn_gml_get_temperatures(gpu, t, t + 1, t + 2, t + 3));
        EXPECT_TRUE(tdn_gml_get_usages(gpu, u, u + 1, u + 2, u + 3));
        EXPECT_TRUE(tdn_gml_get_num_fans(gpu, &fans));
        for (u64 fan = 0; fan < fans; ++fan) tdn_gml_get_fan_speed(gpu, fan, &percent, &rpm);
        tdn_gml_get_vram_usage(gpu, &total, &used);
        tdn_gml_is_sensor_available(gpu, "power");
    }
    u64 mb = 0;
    EXPECT_TRUE(tdn_gml_get_cpu_mem_available_size_mb(&mb));
}

TEST_F(RealTest, ReadingsWhileTheUpdateThreadSamplesEveryTenMilliseconds) {
    read_everything();
    ASSERT_TRUE(tdn_gml_start_update_thread(10));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < end) {
        read_everything();
        EXPECT_TRUE(tdn_gml_update());
    }
    EXPECT_TRUE(tdn_gml_stop_update_thread());
    EXPECT_FALSE(tdn_gml_stop_update_thread());
}

// Kills the plugin while its thread samples: the kill joins the thread, and nothing is loaded.
void kill_while_sampling(tdn::AppEngine& engine) {
    read_everything();
    ASSERT_TRUE(tdn_gml_start_update_thread(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    read_everything();
    engine.gpumon_kill_plugin();
    EXPECT_FALSE(tdn_gml_update());
}

TEST_F(RealTest, KillingThePluginWhileItsThreadRunsJoinsIt) {
    kill_while_sampling(engine);
    // Loaded again, it starts without a thread.
    read_everything();
    EXPECT_FALSE(tdn_gml_stop_update_thread());
}

class CardTreeTest : public gpumon_test::EngineTest {
protected:
    void SetUp() override {
        gpumon_test::EngineTest::SetUp();
        tdc::PluginFiles::add("GpuMonitor.so", [this]() -> tdc::Plugin* {
            return new gpu_monitor::SoftwareMonitor(files.root.string());
        });
        ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", "GpuMonitor.so"));
    }
    gpumon_test::CardTreeFiles files;
};

TEST_F(CardTreeTest, TheThreadsSamplesReachTheRecordsWhileTheyAreRead) {
    u64 count = 0;
    ASSERT_TRUE(tdn_gml_get_num_gpus(&count));
    ASSERT_EQ(count, 2u);
    const gpumon_test::fs::path hwmon =
        files.root / "devices" / "pci0000:00" / "0000:03:00.0" / "hwmon" / "hwmon4";
    ASSERT_TRUE(tdn_gml_start_update_thread(10));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    bool sampled = false;
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        // Replaced whole, as the kernel's files read: never half written.
        gpumon_test::CardTreeFiles::write(hwmon / "next", std::to_string(40000 + (i % 50) * 100));
        gpumon_test::fs::rename(hwmon / "next", hwmon / "temp1_input");
        read_everything();
        float t = 0;
        ASSERT_TRUE(tdn_gml_get_temperatures(0, &t, nullptr, nullptr, nullptr));
        sampled = sampled || (t >= 40.0f && t < 45.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(tdn_gml_stop_update_thread());
    // A sampling came over without any update call.
    EXPECT_TRUE(sampled);
}

TEST_F(CardTreeTest, KillingThePluginWhileItsThreadSamplesJoinsIt) { kill_while_sampling(engine); }

}  // namespace
