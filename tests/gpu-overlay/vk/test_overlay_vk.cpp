// The software GPU monitor's overlay in a frame of the Vulkan renderer (lavapipe), with the
// validation layer watching.

#include <gtest/gtest.h>

#include "gpu-overlay/overlay_pixels.h"
#include "gpu-programs/gpu_test_support.h"
#include "vk_test_support.h"

namespace {

class OverlayVk : public gpu_test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        watch_.check();
    }
    vk_test::ValidationWatch watch_;
};

TEST_F(OverlayVk, TheBackgroundFillsTheViewportAndItsVertexColoursItsCorners) {
    ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", TDN_GPU_MONITOR_PLUGIN));
    overlay_pixels::check_overlay(add_vk_window(overlay_pixels::kWidth, overlay_pixels::kHeight, true));
    engine.plugins_unload_all();
}

}  // namespace
