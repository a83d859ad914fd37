// Every entry of every script library called with arguments of the wrong kinds and extreme values,
// with and without a window: nothing may crash, and none raises a Lua error, except the standard
// argument error of a table-walking entry whose table argument is not a table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine_state.h"
#include "entry_sweep.h"
#include "fakes/null_window.h"
#include "tdn/app_engine.h"
#include "tdn/imagemagick.h"
#include "tdn/video.h"

namespace {

using tdn::test::GuiState;
using tdn::test::sweep;

TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithoutAWindow) {
    EXPECT_EQ(sweep(), "");
    EXPECT_EQ(sweep(GuiState::context), "");
    EXPECT_EQ(sweep(GuiState::frame), "");
}

TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithAWindowOnTheOpenGLRenderer) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 64, 64, 32, 24,
                                                         nullptr, false, 0, 0, false, false, false, false,
                                                         false, false, false, false, 0, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(sweep(), "");
    EXPECT_EQ(sweep(GuiState::context), "");
    EXPECT_EQ(sweep(GuiState::frame), "");
    engine.core3d_stop();
    engine.plugins_unload_all();
    engine.cleanup();
}

TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithAWindowOnTheRecordingRenderer) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    EXPECT_EQ(sweep(), "");
    EXPECT_EQ(sweep(GuiState::context), "");
    EXPECT_EQ(sweep(GuiState::frame), "");
    engine.core3d_stop();
    engine.plugins_unload_all();
    engine.cleanup();
}

// With a plugin file of ours registered (and loaded first when `load` is given), its entries reach
// the real plugin: swept without a window, then with one.
void sweep_with_plugin_file(const char* kind, const char* file, bool (*load)()) {
    tdn::AppEngine engine;
    ASSERT_TRUE(engine.init());
    ASSERT_TRUE(engine.core3d_start());
    ASSERT_TRUE(engine.register_plugin_filename(kind, file));
    if (load) {
        ASSERT_TRUE(load());
    }
    EXPECT_EQ(sweep(), "");
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    EXPECT_EQ(sweep(), "");
    engine.core3d_stop();
    engine.plugins_unload_all();
    engine.cleanup();
}

TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithTheFreeTypeGlPluginRegistered) {
    sweep_with_plugin_file("FreeTypeGL", TDN_FTGL_PLUGIN, nullptr);
}

// The image entries reach Magick++ (the sweep's file names name no file, so nothing is written).
TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithTheImageMagickPluginLoaded) {
    sweep_with_plugin_file("ImageMagick", TDN_IMAGEMAGICK_PLUGIN, tdn_imagemagick_load_plugin);
}

// td_av and td_texture's video entries reach FFmpeg (the sweep's names name no file to decode).
TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithTheVideoPluginLoaded) {
    sweep_with_plugin_file("FFmpeg", TDN_FFMPEG_PLUGIN, tdn_ffmpeg_load_plugin);
}

// td_opencl on pocl's CPU device; td_cuda on the CUDA plugin without a driver library.
TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithTheOpenClPluginRegistered) {
    sweep_with_plugin_file("OpenCL", TDN_OPENCL_PLUGIN, nullptr);
}

TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithTheCudaPluginRegistered) {
    sweep_with_plugin_file("CUDA", TDN_CUDA_PLUGIN, nullptr);
}

// td_dl on the demo-library plugin file: its OpenCL on pocl, its drawing on the recording renderer.
TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithTheDemoLibPluginRegistered) {
    sweep_with_plugin_file("DemoLib", TDN_DEMOLIB_PLUGIN, nullptr);
}

// td_as on the artifact-scanner plugin file.
TEST(LuaBadArguments, NoEntryCrashesOrRaisesWithTheArtifactScannerPluginRegistered) {
    sweep_with_plugin_file("ArtifactScanner", TDN_SCANNER_PLUGIN, nullptr);
}

}  // namespace
