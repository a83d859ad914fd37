#pragma once
// A started engine for the tests of one plugin kind: the journal on, the warnings traced meanwhile
// gathered, and the kind's cache slot and journalled calls at hand. Everything is torn down and the
// in-process plugin files forgotten after each test.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/plugins.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"

namespace test_fakes {

class PluginEngineTest : public ::testing::Test {
protected:
    // The kind, and its name as the journal starts its calls ("Box2D").
    PluginEngineTest(tdn::PluginKind kind, std::string kind_name)
        : kind_(kind), prefix_(std::move(kind_name) + ".") {}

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

    tdc::Plugin* slot() { return tdn::engine_state_plugin_slot(*tdn::engine_state_get(), kind_).load(); }
    // The plugin calls journalled, the kind's name taken off.
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind(prefix_, 0) == 0) out.push_back(e.substr(prefix_.size()));
        return out;
    }
    std::string last_call() const {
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
    tdn::PluginKind kind_;
    std::string prefix_;
    int listener_ = 0;
    std::mutex warnings_mutex_;
    std::vector<std::string> warnings_;
};

}  // namespace test_fakes
