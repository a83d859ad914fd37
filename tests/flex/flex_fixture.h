#pragma once
// A started engine with the recording FleX fake offered in process as "FleX.so" and registered for
// the kind, or with the real plugin file registered and loaded; and a current window on the
// recording renderer whose kernel vertex buffers the copies fill.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "engine/kernel.h"
#include "fakes/null_window.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "lua-libs/lua_results.h"
#include "tdc/flex_plugin.h"
#include "tdn/flex.h"

TDN_RECORDING_PLUGIN_OF(FleX)

namespace flex_test {

using FakeFlex = test_fakes::RecordingPlugin<tdc::FleXPlugin>;
using EngineTest = test_fakes::PluginEngineTest<tdc::FleXPlugin>;
using StatePtr = std::unique_ptr<lua_State, tdn::test::StateCloser>;
using tdn::test::lua_with_libraries;
using tdn::test::results;

// A listed window on the recording renderer whose render window is current on this thread.
inline tdn::Window3d* current_window() {
    tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
    tdc::RenderWindowData data;
    data.width = data.height = 16;
    EXPECT_TRUE(w->renderer->render_window_create(w->render_window, data, nullptr));
    EXPECT_TRUE(w->renderer->make_current(w->render_window, true));
    return w;
}

// The fake offered as "FleX.so"; every plugin made from it reads `script`.
class FakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tdc::PluginFiles::add("FleX.so", [this]() -> tdc::Plugin* {
            ++loads;
            return fail_load ? nullptr : new FakeFlex(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("FleX", "FleX.so"));
    }
    // Loads the fake through a loading export.
    void load() {
        int version = 0;
        ASSERT_TRUE(tdn_flex_get_version(&version));
    }

    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
    std::atomic<bool> fail_load{false};
};

#ifdef TDN_FLEX_PLUGIN
// The real plugin file, loaded.
class RealTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine.register_plugin_filename("FleX", TDN_FLEX_PLUGIN));
        ASSERT_TRUE(tdn_flex_start()) << ::testing::PrintToString(warnings());
    }
};
#endif

}  // namespace flex_test
