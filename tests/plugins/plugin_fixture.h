#pragma once
// A started engine, in-process plugin files that make recording plugins, and the warnings traced.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/plugins.h"
#include "fakes/plugin_engine_test.h"
#include "fakes/stub_kmod_script.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"
#include "tdn/kmod_script.h"

namespace plugin_test {

// Journals its base operations as "fake.<operation> <name>"; start answers as asked.
template <class Base>
class Fake : public Base {
public:
    template <class... Args>
    Fake(bool start_ok, bool stop_enabled, Args... args) : Base(args...), start_ok_(start_ok) {
        this->set_stop_enabled(stop_enabled);
    }
    bool init() override { return note("init"), true; }
    bool start() override { return note("start"), start_ok_; }
    bool stop() override { return note("stop"), true; }
    void terminate() override { note("terminate"); }

private:
    void note(const char* op) { tdc::journal(std::string("fake.") + op + " " + this->get_name()); }
    bool start_ok_;
};

struct Offer {
    tdc::u32 type;
    const char* name;
    bool start_ok = true;
    bool stop_enabled = true;
};

class PluginTest : public test_fakes::EngineJournalTest {
protected:
    tdn::Kernel& kernel() { return *tdn::engine_kernel(); }
    tdn::EngineState& state() { return *tdn::engine_state_get(); }
    tdc::Plugin* slot(size_t index) { return state().plugin_cache[index].load(); }
    tdc::Plugin* record(size_t index) { return kernel().plugins[index].plugin; }

    // An in-process plugin file; each load makes a new recording plugin and is counted.
    void offer(const std::string& file, Offer o) {
        tdc::PluginFiles::add(file, [this, file, o]() -> tdc::Plugin* {
            ++made(file);
            if (o.type == tdc::PLUGIN_TYPE_GPU_MONITOR)
                return new Fake<tdc::GpuMonitor>(o.start_ok, o.stop_enabled, o.type, o.name);
            return new Fake<tdc::Plugin>(o.start_ok, o.stop_enabled, o.type, o.name);
        });
    }
    // Offers the file "<kind>.so" with a plugin of the kind's own type and name, and registers it.
    void offer_kind(const char* kind, bool stop_enabled = true) {
        const tdn::PluginKindInfo* info = tdn::plugin_kind_by_name(kind);
        ASSERT_NE(info, nullptr) << kind;
        offer(std::string(kind) + ".so", {info->type, kind, true, stop_enabled});
        ASSERT_TRUE(engine.register_plugin_filename(kind, (std::string(kind) + ".so").c_str()));
    }
    std::atomic<int>& made(const std::string& file) {
        std::lock_guard lock(made_mutex_);
        auto& c = made_[file];
        if (!c) c = std::make_unique<std::atomic<int>>(0);
        return *c;
    }

    bool loaded(const tdc::Plugin* p) { return tdc::PluginMgr::get().contains(p); }

private:
    std::mutex made_mutex_;
    std::map<std::string, std::unique_ptr<std::atomic<int>>> made_;
};

}  // namespace plugin_test
