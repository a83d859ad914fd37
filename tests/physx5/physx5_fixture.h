#pragma once
// A started engine with the recording PhysX 5 fake offered in process as "PhysX5.so" and
// registered for its kind.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/physx_fake_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/physx_plugins.h"
#include "tdn/physx5.h"

TDN_RECORDING_PLUGIN_OF(PhysX5)

namespace physx5_test {

using FakePhysX5 = test_fakes::RecordingPlugin<tdc::PhysX5Plugin>;
using FakeTest = test_fakes::PhysXFakeTest<tdc::PhysX5Plugin>;

// The description that a journalled create_scene call ("create_scene bytes:...") handed the
// plugin; bytes it did not give read 0xEE.
inline tdc::PhysXSceneDescSolver desc_in(const std::string& call) {
    tdc::PhysXSceneDescSolver d;
    std::memset(&d, 0xEE, sizeof d);
    const std::string prefix = "create_scene bytes:";
    EXPECT_EQ(call.rfind(prefix, 0), 0u) << call;
    EXPECT_EQ(call.size(), prefix.size() + 2 * sizeof d) << call;
    auto* bytes = reinterpret_cast<unsigned char*>(&d);
    for (size_t i = 0; i < sizeof d && prefix.size() + 2 * i + 2 <= call.size(); ++i)
        bytes[i] = static_cast<unsigned char>(std::stoul(call.substr(prefix.size() + 2 * i, 2), nullptr, 16));
    return d;
}

#ifdef TDN_PHYSX5_PLUGIN
// The real plugin file, registered and loaded through the exports.
class RealTest : public test_fakes::PluginEngineTest<tdc::PhysX5Plugin> {
protected:
    void SetUp() override {
        PluginEngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("PhysX5", TDN_PHYSX5_PLUGIN));
        ASSERT_TRUE(tdn_physx5_load_plugin()) << ::testing::PrintToString(warnings());
    }
};
#endif

}  // namespace physx5_test
