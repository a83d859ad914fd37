#pragma once
// Started engines for tests that load plugins, in process or from plugin files.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/plugins.h"
#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/plugin_slots.h"
#include "tdc/resource.h"
#include "tdn/app_engine.h"

namespace test_fakes {

// A started engine with the journal on and the warnings traced meanwhile gathered; after each test
// everything is torn down and the in-process plugin files forgotten.
class EngineJournalTest : public ::testing::Test {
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
        // Plugins bound to no kind stay with the core manager (a codec among them also with the
        // texture manager); the next test starts without them.
        for (tdc::Plugin* p : tdc::PluginMgr::get().plugins()) {
            tdc::TextureMgr::get().unregister_image_codec_plugin(p);
            tdc::PluginMgr::get().unload_plugin(p);
        }
        tdc::PluginFiles::clear();
        tdn::failure_traces_reset();
    }

    // The journal's entries that start with `prefix`, the prefix taken off.
    static std::vector<std::string> journal_with(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
        return out;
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

// One exported function of a plugin family, called with arguments of the test's own.
struct PluginExport {
    const char* name;
    bool loads;  // whether it loads the plugin when none is loaded (else it reads the cache only)
    std::function<bool()> call;
    std::string call_made;  // the plugin call it makes, "<kind>." taken off; empty for none
};

// The same for the tests of one plugin family, with the plugin calls of the family's interface as
// its journal lines, "<kind>." taken off. The interface names the kind (its slot table's
// registration name).
template <class Interface>
class PluginEngineTest : public EngineJournalTest {
protected:
    // The engine's cache slot of the kind.
    tdc::Plugin* slot() {
        const tdn::PluginKindInfo* info = tdn::plugin_kind_by_name(tdc::PluginTable<Interface>::kind);
        return tdn::engine_state_plugin_slot(*tdn::engine_state_get(), info->kind).load();
    }
    static std::vector<std::string> calls() {
        return journal_with(std::string(tdc::PluginTable<Interface>::kind) + ".");
    }
    // The warnings the plugin itself traced ("<kind> <op>: ...", tdc::Plugin::refuse).
    size_t plugin_warnings() {
        const std::string prefix = std::string(tdc::PluginTable<Interface>::kind) + " ";
        size_t n = 0;
        for (const std::string& w : warnings()) n += w.rfind(prefix, 0) == 0;
        return n;
    }
    static std::string last_call() {
        const std::vector<std::string> c = calls();
        return c.empty() ? std::string() : c.back();
    }

    // Calls each export with no plugin loaded: one that loads loads the plugin once (`loads`
    // counts the plugins made) and makes its call; any other answers false, loads nothing and
    // calls nothing. Then how many did each.
    void expect_loading_and_cached(const std::vector<PluginExport>& exports, const std::atomic<int>& loads,
                                   int want_loading, int want_cached) {
        int loading = 0, cached = 0;
        for (const PluginExport& e : exports) {
            engine.plugins_unload_all();
            ASSERT_EQ(slot(), nullptr) << e.name;
            tdc::Journal::get().clear();
            const int before = loads;
            const bool answer = e.call();
            if (e.loads) {
                ++loading;
                EXPECT_EQ(loads, before + 1) << e.name;
                EXPECT_NE(slot(), nullptr) << e.name;
                if (!e.call_made.empty()) {
                    EXPECT_EQ(last_call(), e.call_made) << e.name;
                }
            } else {
                ++cached;
                EXPECT_FALSE(answer) << e.name;
                EXPECT_EQ(loads, before) << e.name;
                EXPECT_EQ(slot(), nullptr) << e.name;
                EXPECT_TRUE(calls().empty()) << e.name;
            }
        }
        EXPECT_EQ(loading, want_loading);
        EXPECT_EQ(cached, want_cached);
    }
};

}  // namespace test_fakes
