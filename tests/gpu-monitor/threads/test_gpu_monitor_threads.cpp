// The software plugin's update thread sampling while the test's thread reads through the exports
// (run under ThreadSanitizer too): the readings change hands under the plugin's lock only.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gpu-monitor/gpu_monitor_fixture.h"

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

TEST_F(RealTest, KillingThePluginWhileItsThreadRunsJoinsIt) {
    read_everything();
    ASSERT_TRUE(tdn_gml_start_update_thread(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    read_everything();
    engine.gpumon_kill_plugin();
    EXPECT_FALSE(tdn_gml_update());
    // Loaded again, it starts without a thread.
    read_everything();
    EXPECT_FALSE(tdn_gml_stop_update_thread());
}

}  // namespace
