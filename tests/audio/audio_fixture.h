#pragma once
// A started engine with the journal on and the warnings traced meanwhile; the recording fake of
// tdc::FmodPlugin offered in process as "FMOD.so"; and the real plugin file, on the output that a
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
#include "fakes/recording_plugin.h"
#include "tdc/audio_data.h"
#include "tdc/audio_plugin.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"
#include "tdn/audio.h"

TDN_RECORDING_PLUGIN_OF(FMOD)

namespace audio_test {

using FakeAudio = test_fakes::RecordingPlugin<tdc::FmodPlugin>;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdc::PluginFiles::clear();
        tdn::failure_traces_reset();
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        listener_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            if (level != tdc::LogLevel::warning) return;
            std::lock_guard lock(warnings_mutex_);
            warnings_.emplace_back(text);
        });
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }

    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        tdc::LogMgr::get().remove_listener(listener_);
        engine.core3d_stop();
        engine.plugins_unload_all();
        engine.cleanup();
        for (tdc::Plugin* p : tdc::PluginMgr::get().plugins()) tdc::PluginMgr::get().unload_plugin(p);
        tdc::PluginFiles::clear();
        tdn::failure_traces_reset();
    }

    tdc::Plugin* slot() {
        return tdn::engine_state_plugin_slot(*tdn::engine_state_get(), tdn::PluginKind::FMOD).load();
    }
    // The plugin calls journalled, "FMOD." taken off.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("FMOD.", 0) == 0) out.push_back(e.substr(5));
        return out;
    }
    static std::string last_call() {
        const std::vector<std::string> c = calls();
        return c.empty() ? std::string() : c.back();
    }
    bool warned(const std::string& part) {
        std::lock_guard lock(warnings_mutex_);
        for (const auto& w : warnings_)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    tdn::AppEngine engine;

private:
    int listener_ = 0;
    std::mutex warnings_mutex_;
    std::vector<std::string> warnings_;
};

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

// A folder of the test's own under the test binary's directory, made empty.
inline std::filesystem::path scratch_dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = std::filesystem::path(TDN_TEST_BINARY_DIR) / "scratch" /
                                      (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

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
