#pragma once
// A started engine with the recording PhysX fakes offered in process as "<kind>.so" and registered
// for their kinds, or with the real PhysX 3 plugin file registered and loaded.

#include <gtest/gtest.h>

#include <atomic>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdc/particles.h"
#include "tdc/physx_plugins.h"
#include "tdc/vertex_pool.h"
#include "tdn/physx3.h"

TDN_RECORDING_PLUGIN_OF(PhysX3)
TDN_RECORDING_PLUGIN_OF(PhysX4)
TDN_RECORDING_PLUGIN_OF(PhysX5)

namespace physx3_test {

using FakePhysX3 = test_fakes::RecordingPlugin<tdc::PhysX3Plugin>;
using EngineTest = test_fakes::PluginEngineTest<tdc::PhysX3Plugin>;

// The fakes of the three kinds offered as "PhysX3.so", "PhysX4.so" and "PhysX5.so"; every plugin
// made from them reads `script`. PhysX 3 counts its loads.
class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("PhysX3.so", [this]() -> tdc::Plugin* {
            ++loads;
            return fail_load ? nullptr : new FakePhysX3(script);
        });
        tdc::PluginFiles::add("PhysX4.so", [this]() -> tdc::Plugin* {
            return new test_fakes::RecordingPlugin<tdc::PhysX4Plugin>(script);
        });
        tdc::PluginFiles::add("PhysX5.so", [this]() -> tdc::Plugin* {
            return new test_fakes::RecordingPlugin<tdc::PhysX5Plugin>(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("PhysX3", "PhysX3.so"));
        ASSERT_TRUE(engine.register_plugin_filename("PhysX4", "PhysX4.so"));
        ASSERT_TRUE(engine.register_plugin_filename("PhysX5", "PhysX5.so"));
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
    std::atomic<bool> fail_load{false};
};

#ifdef TDN_PHYSX3_PLUGIN
// The real plugin file, loaded.
class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("PhysX3", TDN_PHYSX3_PLUGIN));
        ASSERT_TRUE(tdn_physx3_load_plugin()) << ::testing::PrintToString(warnings());
    }
};
#endif

}  // namespace physx3_test
