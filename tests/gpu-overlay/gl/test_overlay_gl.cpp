// The software GPU monitor's overlay in a frame of the OpenGL renderer.

#include <gtest/gtest.h>

#include "gpu-overlay/overlay_pixels.h"
#include "gpu-programs/gpu_test_support.h"

namespace {

class OverlayGl : public gpu_test::EngineTest {};

TEST_F(OverlayGl, TheBackgroundFillsTheViewportAndItsVertexColoursItsCorners) {
    ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", TDN_GPU_MONITOR_PLUGIN));
    overlay_pixels::check_overlay(add_gl_window(overlay_pixels::kWidth, overlay_pixels::kHeight));
    engine.plugins_unload_all();
}

}  // namespace
