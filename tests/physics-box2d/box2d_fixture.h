#pragma once
// A started engine with the recording Box2D fake offered in process as "Box2D.so" and registered
// for the kind, the journal on, and the warnings traced meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/plugins.h"
#include "fakes/recording_plugin.h"
#include "tdc/box2d_plugin.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"

TDN_RECORDING_PLUGIN_OF(Box2D)

namespace box2d_test {

using FakeBox2d = test_fakes::RecordingPlugin<tdc::Box2DPlugin>;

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
        return tdn::engine_state_plugin_slot(*tdn::engine_state_get(), tdn::PluginKind::Box2D).load();
    }
    // The plugin calls journalled, "Box2D." taken off.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("Box2D.", 0) == 0) out.push_back(e.substr(6));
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
    std::vector<std::string> warnings() {
        std::lock_guard lock(warnings_mutex_);
        return warnings_;
    }
    void forget_warnings() {
        std::lock_guard lock(warnings_mutex_);
        warnings_.clear();
        tdn::failure_traces_reset();
    }

    tdn::AppEngine engine;

private:
    int listener_ = 0;
    std::mutex warnings_mutex_;
    std::vector<std::string> warnings_;
};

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
