#pragma once
// A started engine (fakes/plugin_engine_test.h) with the recording Box2D fake offered in process as
// "Box2D.so" and registered for the kind.

#include <gtest/gtest.h>

#include <atomic>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/plugins.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/box2d_plugin.h"

TDN_RECORDING_PLUGIN_OF(Box2D)

namespace box2d_test {

using FakeBox2d = test_fakes::RecordingPlugin<tdc::Box2DPlugin>;

using EngineTest = test_fakes::PluginEngineTest<tdc::Box2DPlugin>;

// The fake offered as "Box2D.so"; every plugin made from it reads `script`.
class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("Box2D.so", [this]() -> tdc::Plugin* {
            ++loads;
            return fail_load ? nullptr : new FakeBox2d(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("Box2D", "Box2D.so"));
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
    std::atomic<bool> fail_load{false};
};

}  // namespace box2d_test
