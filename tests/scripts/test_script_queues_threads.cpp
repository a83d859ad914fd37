// Host threads queue script commands and source updates while a window's frames take them: every
// command runs once, in order per thread, and nothing races (this program also runs under
// ThreadSanitizer).

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/script_passes.h"
#include "script_fixture.h"
#include "scripting/script_compile.h"

namespace {

using script_test::ScriptTest;

// Runs one thread that takes updates, commands and frame scripts in a loop, against three threads
// that queue work through the facade. Lua globals in the window's master state record what
// arrived, and a final Lua command checks them against the counts kept in C++. The hosts must be
// joined before the frame loop is told to stop.
TEST_F(ScriptTest, HostThreadsQueueCommandsAndUpdatesWhileAWindowRendersFrames) {
    constexpr int kHosts = 3;
    constexpr int kCommands = 100;
    tdn::Window3d* w = new_window();
    tdn::ScriptRecord* frame = add_script("frame", tdn::SCRIPT_LANGUAGE_LUA, tdn::SCRIPT_RUN_MODE_FRAME,
                                          "frames = (frames or 0) + 1");
    ASSERT_TRUE(tdn::scene_compile_window_scripts(&kernel(), nullptr, w));
    refresh(w);
    tdn::KmodScript* lua = w->script_plugins[0];
    ASSERT_NE(lua, nullptr);
    // Each host thread keeps its own counter and checks that its commands arrive in order.
    ASSERT_TRUE(lua->execute_command_on_state(w->lua_master_state, "seen = {} out_of_order = 0", 0, false));

    std::atomic<bool> hosts_done{false};
    // Needs no atomic: only the frame thread writes it, and it is read after that thread has been
    // joined.
    int frames_run = 0;
    std::thread frames([&] {
        auto one_frame = [&] {
            tdn::script_apply_queued_updates(&kernel(), w);
            tdn::script_run_command_queue(&kernel(), w);
            EXPECT_TRUE(tdn::run_frame_scripts(&kernel(), w));
            ++frames_run;
        };
        while (!hosts_done.load()) one_frame();
        one_frame();  // what was queued last
    });

    std::vector<std::thread> hosts;
    for (int h = 0; h < kHosts; ++h)
        hosts.emplace_back([&, h] {
            for (int i = 1; i <= kCommands; ++i) {
                // Each command carries its host and number. For the first one seen[h] is nil, so 0
                // + 1 equals 1; if 3 arrived after 1, then 1 + 1 would differ from 3 and be
                // counted.
                const std::string command =
                    "local h, i = " + std::to_string(h) + ", " + std::to_string(i) +
                    " if (seen[h] or 0) + 1 ~= i then out_of_order = out_of_order + 1 end"
                    " seen[h] = i";
                EXPECT_TRUE(engine.core3d_execute_script_command(command.c_str(), tdn::SCRIPT_LANGUAGE_LUA));
                // No Wren plugin was set up here, so the call is accepted into the queue and the
                // command is later discarded.
                EXPECT_TRUE(engine.core3d_execute_script_command("dropped()", tdn::SCRIPT_LANGUAGE_WREN));
                if (i % 10 == 0) {
                    // The new source equals the old one, so replacing it in mid-run does not
                    // change what frames counts.
                    EXPECT_TRUE(tdn::script_queue_update(&kernel(), frame->id, "frames = (frames or 0) + 1",
                                                         tdn::SCRIPT_LANGUAGE_LUA,
                                                         tdn::SCRIPT_RUN_MODE_FRAME));
                }
            }
        });
    for (auto& t : hosts) t.join();
    // Set after the hosts have ended, so the extra frame that follows the loop sees everything
    // they queued.
    hosts_done = true;
    frames.join();

    EXPECT_TRUE(app().host_commands.empty());
    EXPECT_TRUE(app().script_updates.empty());
    std::string check = "if out_of_order ~= 0 then error('out of order: ' .. out_of_order) end";
    for (int h = 0; h < kHosts; ++h)
        check += " if seen[" + std::to_string(h) + "] ~= " + std::to_string(kCommands) +
                 " then error('host " + std::to_string(h) + " lost commands') end";
    check += " if frames ~= " + std::to_string(frames_run) + " then error('frames ' .. frames) end";
    EXPECT_TRUE(lua->execute_command_on_state(w->lua_master_state, check.c_str(), 0, false))
        << lua->get_last_error();
}

}  // namespace
