#pragma once
// Started engines for the video tests: the recording fake of tdc::FfmpegPlugin offered in process
// as "FFmpeg.so" (with the audio fake as "FMOD.so"), or the real plugin file; and clips that the
// tests make with the ffmpeg tool from its test sources, read back with ffprobe.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "fakes/scratch_dir.h"
#include "tdc/audio_data.h"
#include "tdc/audio_plugin.h"
#include "tdc/ffmpeg_plugin.h"
#include "tdc/texture.h"
#include "tdn/av.h"
#include "tdn/video.h"

TDN_RECORDING_PLUGIN_OF(FFmpeg)
TDN_RECORDING_PLUGIN_OF(FMOD)

namespace video_test {

using FakeVideo = test_fakes::RecordingPlugin<tdc::FfmpegPlugin>;
using EngineTest = test_fakes::PluginEngineTest<tdc::FfmpegPlugin>;

class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("FFmpeg.so", [this]() -> tdc::Plugin* {
            ++loads;
            return new FakeVideo(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("FFmpeg", "FFmpeg.so"));
    }
    tdn::Window3d* window() { return test_fakes::add_null_window(*tdn::engine_kernel()); }
    // The audio fake offered as "FMOD.so" (on the same script: its calls journal as "FMOD.").
    void offer_audio() {
        tdc::PluginFiles::add("FMOD.so", [this]() -> tdc::Plugin* {
            ++audio_loads;
            return new test_fakes::RecordingPlugin<tdc::FmodPlugin>(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("FMOD", "FMOD.so"));
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
    std::atomic<int> audio_loads{0};
};

using test_fakes::scratch_dir;
// Runs a shell command; its exit status.
int run(const std::string& command);
// The standard output of a shell command.
std::string output_of(const std::string& command);

// A clip of ffmpeg's testsrc, MPEG-4 Part 2 in MP4, optionally with a 440 Hz sine track (AAC).
struct Clip {
    std::string path;
    int width = 0, height = 0, frames = 0, duration_ms = 0;
    std::string video_codec, audio_codec;
};
Clip make_clip(const std::filesystem::path& dir, const std::string& name, bool with_sound, int width = 64,
               int height = 48, double seconds = 1.0);
// The clip's frames as ffmpeg's rawvideo of the pixel format, frame after frame.
std::vector<unsigned char> raw_frames(const Clip& clip, const char* pix_fmt);

// The real plugin file registered and loaded, with one window on the recording renderer.
class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = scratch_dir();
        ASSERT_TRUE(engine.register_plugin_filename("FFmpeg", TDN_FFMPEG_PLUGIN));
        ASSERT_TRUE(tdn_ffmpeg_load_plugin()) << ::testing::PrintToString(warnings());
        w = test_fakes::add_null_window(*tdn::engine_kernel());
    }
    tdc::Texture* texture(int id) {
        return static_cast<tdc::Texture*>(
            tdn::window3d_node(w->id, static_cast<tdc::u32>(id), tdc::NODE_TYPE_TEXTURE));
    }

    std::filesystem::path dir;
    tdn::Window3d* w = nullptr;
};

}  // namespace video_test
