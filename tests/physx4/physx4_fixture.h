#pragma once
// A started engine with the recording PhysX 4 fake offered in process as "PhysX4.so" and
// registered for its kind, or with the real PhysX 4 plugin file registered and loaded.

#include <gtest/gtest.h>

#include "fakes/physx_fake_test.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/physx_plugins.h"
#include "tdn/physx4.h"

TDN_RECORDING_PLUGIN_OF(PhysX4)

namespace physx4_test {

using FakePhysX4 = test_fakes::RecordingPlugin<tdc::PhysX4Plugin>;
using EngineTest = test_fakes::PluginEngineTest<tdc::PhysX4Plugin>;

using FakeTest = test_fakes::PhysXFakeTest<tdc::PhysX4Plugin>;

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
