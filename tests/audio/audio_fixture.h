#pragma once
// A started engine (fakes/plugin_engine_test.h); the recording fake of tdc::FmodPlugin offered in
// process as "FMOD.so"; and the real plugin file, on the output that a
// test chooses before the plugin loads (OpenAL Soft reads its configuration once per process, and
// ctest runs each test in a process of its own).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/plugins.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "fakes/scratch_dir.h"
#include "tdc/audio_data.h"
#include "tdc/audio_plugin.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"
#include "tdn/audio.h"

TDN_RECORDING_PLUGIN_OF(FMOD)

namespace audio_test {

using FakeAudio = test_fakes::RecordingPlugin<tdc::FmodPlugin>;

using EngineTest = test_fakes::PluginEngineTest<tdc::FmodPlugin>;

// The fake offered as "FMOD.so"; every plugin made from it reads `script`.
class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("FMOD.so", [this]() -> tdc::Plugin* {
            ++loads;
            return new FakeAudio(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("FMOD", "FMOD.so"));
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
};

using test_fakes::scratch_dir;

// The real plugin file. Unless a test asks for a file, it plays on the "No Output" back-end.
class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = scratch_dir();
    }
    // The wave writer into `name` in the test's folder, chosen before the plugin loads.
    std::filesystem::path write_output_to(const std::string& name) {
        const std::filesystem::path out = dir / name;
        setenv("ALSOFT_CONF", TDN_AUDIO_WAVE_CONF, 1);
        setenv("TDN_AUDIO_OUT", out.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        return out;
    }
    void load() {
        ASSERT_TRUE(engine.register_plugin_filename("FMOD", TDN_AUDIO_PLUGIN));
        ASSERT_NE(tdn::get_fmod_plugin(), nullptr);
    }
    // Unloading closes the device, which writes the output file's final sizes.
    void close_output() { engine.plugins_unload_all(); }

    std::filesystem::path dir;
};

}  // namespace audio_test
