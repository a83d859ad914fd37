#pragma once
// A started engine with the recording fake of a PhysX kind's interface offered in process as
// "<kind>.so" and registered for its kind. Declare the fake (TDN_RECORDING_PLUGIN_OF) before using
// the fixture.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/log.h"

namespace test_fakes {

// Counts the fakes made; `fail_load` makes the file give no plugin. The debug traces that name a
// plugin directory are gathered.
template <class Interface>
class PhysXFakeTest : public PluginEngineTest<Interface> {
protected:
    void SetUp() override {
        PluginEngineTest<Interface>::SetUp();
        const std::string kind = tdc::PluginTable<Interface>::kind;
        tdc::PluginFiles::add(kind + ".so", [this]() -> tdc::Plugin* {
            ++loads;
            return fail_load ? nullptr : new RecordingPlugin<Interface>(script);
        });
        ASSERT_TRUE(this->engine.register_plugin_filename(kind.c_str(), (kind + ".so").c_str()));
        directory_listener_ =
            tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
                if (level != tdc::LogLevel::debug || text.find("plugin directory") == text.npos) return;
                std::lock_guard lock(mutex_);
                directory_traces_.emplace_back(text);
            });
    }
    void TearDown() override {
        tdc::LogMgr::get().remove_listener(directory_listener_);
        PluginEngineTest<Interface>::TearDown();
    }
    std::vector<std::string> directory_traces() {
        std::lock_guard lock(mutex_);
        return directory_traces_;
    }
    size_t count_of(const std::string& call) {
        size_t n = 0;
        for (const std::string& c : this->calls()) n += c == call;
        return n;
    }

    PluginScript script;
    std::atomic<int> loads{0};
    std::atomic<bool> fail_load{false};

private:
    std::mutex mutex_;
    std::vector<std::string> directory_traces_;
    int directory_listener_ = 0;
};

}  // namespace test_fakes
