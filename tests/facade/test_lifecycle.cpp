// The facade's init and cleanup: their trace lines, and init when the core kernel cannot start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "tdc/kernel.h"
#include "tdc/log.h"
#include "tdn/app_engine.h"

namespace {

// Collects every log line, with its level, from construction to destruction. The listener holds
// this object's address and the log manager is shared by the process, so the object must stay
// where it is and the destructor must remove the listener.
struct Lines {
    Lines() {
        handle = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            // The text arrives as a view, so it is copied to outlive the call.
            seen.emplace_back(level, std::string(text));
        });
    }
    ~Lines() { tdc::LogMgr::get().remove_listener(handle); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto& s : seen) out.push_back(s.second);
        return out;
    }
    std::vector<std::pair<tdc::LogLevel, std::string>> seen;
    int handle;
};

// The whole list is compared, so an extra line anywhere between init and cleanup fails as well.
TEST(FacadeLifecycle, InitAndCleanupTraceTheirNineLinesAtDebugLevel) {
    tdn::AppEngine engine;
    Lines lines;
    ASSERT_TRUE(engine.init());
    EXPECT_TRUE(engine.core3d_start());
    EXPECT_TRUE(engine.core3d_stop());
    EXPECT_TRUE(engine.cleanup());
    EXPECT_EQ(
        lines.texts(),
        (std::vector<std::string>{
            "tdc::Kernel is starting up...", "tdc::Kernel started up ok.", "tdn::Kernel is initializing...",
            "tdn::Kernel initialized ok.", "tdc::Kernel init done.", "tdn::Kernel cleaning up...",
            "tdn::Kernel cleaned up ok.", "tdc::Kernel shutting down...", "tdc::Kernel shutdown ok."}));
    for (auto& [level, text] : lines.seen) EXPECT_EQ(level, tdc::LogLevel::debug) << text;
}

TEST(FacadeLifecycle, ACodeNameIsTracedAfterTheStart) {
    tdn::AppEngine engine;
    // Set before init, which traces the name while starting.
    tdc::Kernel::get().set_codename("Vega");
    Lines lines;
    ASSERT_TRUE(engine.init());
    // The core kernel is a singleton, so the name would otherwise show up in later tests.
    tdc::Kernel::get().set_codename(nullptr);
    engine.cleanup();
    ASSERT_GE(lines.seen.size(), 3u);
    // Index 2, right after the two lines of the core kernel's start.
    EXPECT_EQ(lines.seen[2].second, "tdn3d codename: Vega.");
}

TEST(FacadeLifecycle, InitFailsWhenTheCoreKernelDoesNotStart) {
    tdn::AppEngine engine;
    tdc::Kernel::get().refuse_start(true);
    Lines lines;
    EXPECT_FALSE(engine.init());
    // Undone at once, since a refusal left in the singleton would break every later init.
    tdc::Kernel::get().refuse_start(false);
    // A failed init leaves no engine kernel behind.
    EXPECT_EQ(tdn::engine_kernel(), nullptr);
    ASSERT_EQ(lines.seen.size(), 2u);
    EXPECT_EQ(lines.seen[1].first, tdc::LogLevel::warning);
    EXPECT_EQ(lines.seen[1].second, "tdc::Kernel starting up failed!");
}

}  // namespace
