/*
 * Starts an engine before each test and takes it down afterwards, and lets the test steer the
 * renderers its windows get. A factory registered under kNullFile builds each renderer from the
 * settings held at that moment, so fail_next and next_api must be called before create. A log
 * listener collects the traces, while the journal is a shared object that is cleared around each
 * test. One mutex guards the settings and the traces, as tests may run engine calls on several
 * threads.
 */
#pragma once
// A started engine whose renderer plugin file "null_renderer.so" makes recording renderers, with the
// warnings and errors traced and the journal of renderer and plugin calls.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "null_renderer.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"
#include "tdn/create_window3d_params.h"

namespace window_test {

inline constexpr const char* kNullFile = "null_renderer.so";

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registrations outlive a single fixture object, so leftovers are dropped before the
        // engine starts.
        tdc::PluginFiles::clear();
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        tdc::PluginFiles::add(kNullFile, [this]() -> tdc::Plugin* {
            std::lock_guard lock(mutex_);
            auto* r = new tdc::NullRenderer(api_type_);
            // The failures are copied into the renderer as it is made; a later fail_next leaves
            // existing renderers as they are.
            for (const auto& op : failing_) r->fail(op);
            return r;
        });
        listener_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            if (level != tdc::LogLevel::warning && level != tdc::LogLevel::error) return;
            std::lock_guard lock(mutex_);
            traces_.emplace_back(text);
        });
        // Cleared after the engine has started, so the journal begins with the calls of the test
        // itself.
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }

    void TearDown() override {
        // Recording stops first, which keeps the calls made by the cleanup out of the journal.
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        engine.cleanup();
        // The listener and the factory both capture this, so both must be gone before the fixture
        // is destroyed.
        tdc::LogMgr::get().remove_listener(listener_);
        for (tdc::Plugin* p : tdc::PluginMgr::get().plugins()) tdc::PluginMgr::get().unload_plugin(p);
        tdc::PluginFiles::clear();
    }

    tdn::Kernel& kernel() { return *tdn::engine_kernel(); }
    tdn::KernelAppData& app() { return *kernel().app_data; }

    // Renderers made from now on fail these operations / report this API.
    void fail_next(std::set<std::string> operations) {
        std::lock_guard lock(mutex_);
        // Replaces the earlier set instead of adding to it; an empty set makes later renderers
        // succeed again.
        failing_ = std::move(operations);
    }
    void next_api(tdc::u32 api) {
        std::lock_guard lock(mutex_);
        api_type_ = api;
    }

    // A window on the null renderer through the newest creation form; 0 on failure.
    tdc::u32 create(const char* msaa = nullptr, const create_window3d_params* params = nullptr,
                    tdc::u32 gpu_index = 0, int shared = -1, void* native_window = nullptr) {
        return engine.core3d_create_window3d_v5(kNullFile, nullptr, native_window, false, shared, 640, 480,
                                                32, 24, msaa, false, 0, 0, false, false, false, false, false,
                                                false, false, false, gpu_index, params);
    }
    tdn::Window3d* window(tdc::u32 id) { return tdn::kernel_get_window3d(&kernel(), id); }
    tdc::NullRenderer* renderer_of(tdc::u32 id) {
        tdn::Window3d* w = window(id);
        // Null means either that no such window exists or that its renderer is of another type.
        return w ? dynamic_cast<tdc::NullRenderer*>(w->renderer) : nullptr;
    }
    std::vector<tdn::Window3d*> listed() {
        std::vector<tdn::Window3d*> out;
        for (tdn::Window3d* w : app().windows) out.push_back(w);
        return out;
    }

    // Journal entries that start with one of the prefixes, in order.
    static std::vector<std::string> journal(std::initializer_list<const char*> prefixes = {"renderer.",
                                                                                           "plugin."}) {
        std::vector<std::string> out;
        for (const auto& e : tdc::Journal::get().entries())
            for (const char* p : prefixes)
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e);
                    // Keeps an entry from being listed twice when it matches several prefixes, as
                    // "renderer.x" would with "renderer." and "renderer.x".
                    break;
                }
        return out;
    }
    std::vector<std::string> traces() {
        std::lock_guard lock(mutex_);
        // The copy is made while the lock is held, so the caller can walk it as new traces arrive.
        return traces_;
    }
    bool traced(const std::string& part) {
        std::lock_guard lock(mutex_);
        for (const auto& t : traces_)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared before the mutex and the traces, so it is destroyed after them; this works because
    // TearDown has already removed the listener that uses them.
    tdn::AppEngine engine;

private:
    std::mutex mutex_;
    std::set<std::string> failing_;
    tdc::u32 api_type_ = tdc::RENDERER_API_OPENGL;
    std::vector<std::string> traces_;
    int listener_ = 0;
};

}  // namespace window_test
