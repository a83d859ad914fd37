#pragma once
// A started engine with the recording PhysX 4 fake offered in process as "PhysX4.so" and
// registered for its kind, or with the real PhysX 4 plugin file registered and loaded.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/physx_plugins.h"
#include "tdn/physx4.h"

TDN_RECORDING_PLUGIN_OF(PhysX4)

namespace physx4_test {

using FakePhysX4 = test_fakes::RecordingPlugin<tdc::PhysX4Plugin>;
using EngineTest = test_fakes::PluginEngineTest<tdc::PhysX4Plugin>;

// Counts the fakes made; `fail_load` makes the file give no plugin. The debug traces that name a
// plugin directory are gathered.
class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("PhysX4.so", [this]() -> tdc::Plugin* {
            ++loads;
            return fail_load ? nullptr : new FakePhysX4(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("PhysX4", "PhysX4.so"));
        directory_listener_ =
            tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
                if (level != tdc::LogLevel::debug || text.find("plugin directory") == text.npos) return;
                std::lock_guard lock(mutex_);
                directory_traces_.emplace_back(text);
            });
    }
    void TearDown() override {
        tdc::LogMgr::get().remove_listener(directory_listener_);
        EngineTest::TearDown();
    }
    std::vector<std::string> directory_traces() {
        std::lock_guard lock(mutex_);
        return directory_traces_;
    }
    size_t count_of(const std::string& call) {
        size_t n = 0;
        for (const std::string& c : calls()) n += c == call;
        return n;
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
    std::atomic<bool> fail_load{false};

private:
    std::mutex mutex_;
    std::vector<std::string> directory_traces_;
    int directory_listener_ = 0;
};

#ifdef TDN_PHYSX4_PLUGIN
// The real plugin file, loaded.
class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("PhysX4", TDN_PHYSX4_PLUGIN));
        ASSERT_TRUE(tdn_physx4_load_plugin()) << ::testing::PrintToString(warnings());
    }
};
#endif

}  // namespace physx4_test
