#pragma once
// A started engine with a window on the recording renderer, the recording fake of
// tdc::FreeTypeGlPlugin offered in process as "FreeTypeGL.so", and a Lua state with the td_
// libraries.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "fakes/null_window.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "lua-libs/script_state.h"
#include "tdc/freetypegl_plugin.h"
#include "tdn/font.h"

TDN_RECORDING_PLUGIN_OF(FreeTypeGL)

namespace ftgl_test {

using FakeFtgl = test_fakes::RecordingPlugin<tdc::FreeTypeGlPlugin>;

class FtglTest : public test_fakes::PluginEngineTest<tdc::FreeTypeGlPlugin> {
protected:
    void SetUp() override {
        PluginEngineTest::SetUp();
        window = test_fakes::add_null_window(*tdn::engine_kernel());
        ASSERT_NE(window, nullptr);
        tdc::PluginFiles::add("FreeTypeGL.so", [this]() -> tdc::Plugin* {
            ++loads;
            return new FakeFtgl(script);
        });
    }
    void TearDown() override {
        lua.reset();
        PluginEngineTest::TearDown();
    }
    void register_fake() { ASSERT_TRUE(engine.register_plugin_filename("FreeTypeGL", "FreeTypeGL.so")); }
    size_t fonts() {
        return tdn::kernel_scene_registry(tdn::engine_kernel())->list(tdn::RECORD_KIND_FONT).size();
    }

    tdn::Window3d* window = nullptr;
    test_fakes::PluginScript script;
    std::atomic<int> loads{0};
    tdn::test::ScriptState lua;
};

}  // namespace ftgl_test
