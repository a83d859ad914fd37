#pragma once
// A started engine with the recording fake of the demo-library slot table offered in process as
// "DemoLib.so" and registered, and a window on the recording renderer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/null_window.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/demolib.h"
#include "tdn/demolib.h"

TDN_RECORDING_PLUGIN_OF(DemoLib)

namespace demolib_test {

class DemoLibTest : public test_fakes::PluginEngineTest<tdc::DemoLibPlugin> {
protected:
    void SetUp() override {
        PluginEngineTest::SetUp();
        tdc::PluginFiles::add("DemoLib.so", [this]() -> tdc::Plugin* {
            ++loads;
            return new test_fakes::RecordingPlugin<tdc::DemoLibPlugin>(script);
        });
        ASSERT_TRUE(engine.register_plugin_filename("DemoLib", "DemoLib.so"));
        window = test_fakes::add_null_window(*tdn::engine_kernel());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(engine.set_demo_dir("/demos/here/"));
    }
    // The plugin's calls since the last clear, the base operations left out.
    std::vector<std::string> slot_calls() {
        std::vector<std::string> out;
        for (const std::string& c : calls())
            if (c != "init" && c != "start" && c != "stop" && c != "terminate") out.push_back(c);
        return out;
    }
    void clear() { tdc::Journal::get().clear(); }

    test_fakes::PluginScript script;
    int loads = 0;
    tdn::Window3d* window = nullptr;
};

}  // namespace demolib_test
