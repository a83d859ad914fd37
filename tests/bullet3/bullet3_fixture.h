#pragma once
// A started engine with the recording Bullet3 fake offered in process as "Bullet3.so" and
// registered for the kind, or with the real plugin file registered and loaded.

#include <gtest/gtest.h>

#include <atomic>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/bullet3_plugin.h"
#include "tdn/bullet3.h"

TDN_RECORDING_PLUGIN_OF(Bullet3)

namespace bullet3_test {

using FakeBullet3 = test_fakes::RecordingPlugin<tdc::Bullet3Plugin>;

using EngineTest = test_fakes::PluginEngineTest<tdc::Bullet3Plugin>;

// The fake offered as "Bullet3.so"; every plugin made from it reads `script`.
class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("Bullet3.so", [this]() -> tdc::Plugin* {
            ++loads;
            return fail_load ? nullptr : new FakeBullet3(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("Bullet3", "Bullet3.so"));
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
    std::atomic<bool> fail_load{false};
};

#ifdef TDN_BULLET3_PLUGIN
// The real plugin file, loaded.
class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("Bullet3", TDN_BULLET3_PLUGIN));
        ASSERT_TRUE(tdn_bullet3_load_plugin()) << ::testing::PrintToString(warnings());
    }
};
#endif

}  // namespace bullet3_test
