// Script threads make, play, query and kill sounds of the one audio plugin at once while another
// thread feeds its streams, on the "No Output" back-end.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "audio_fixture.h"
#include "lua-libs/lua_results.h"

namespace {

using audio_test::RealTest;

// Only creating and playing count towards `good`; the other calls run for their effect on the
// shared plugin. A script kills every fourth sound and leaves its other 15 behind.
TEST_F(RealTest, ScriptThreadsPlayAndQuerySoundsWhileAnotherFeedsThem) {
    load();
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        // The feeder runs until `done` is set, which happens only after the three scripts are
        // joined, so updates go on for as long as scripts run.
        while (!done) {
            tdn_audio_update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Each thread writes only its own element, and the strings are read after the joins, so they
    // need no lock.
    std::string results[3];
    auto script = [&results](int n) {
        // Each thread makes its own Lua state, because one state must not be run by two threads at
        // once.
        auto state = tdn::test::lua_with_libraries();
        results[n] = tdn::test::eval(state.get(), R"(
            local good = 0
            for i = 1, 20 do
              local s = td_audio.sound_create_v2(300, 1 + i % 2, 22050, i % 5, i % 2, i, 200 + 10 * i, 0.4)
              local h = td_audio.sound_play(s)
              if s > 0 and h ~= 0 then good = good + 1 end
              td_audio.sound_set_volume(s, h, 0.5)
              td_audio.sound_get_position_ms(s, h)
              td_audio.sound_spectrum_read(s, h)
              td_audio.sound_spectrum_get_value(s, h, 3)
              td_audio.sound_set_paused(s, h, i % 3)
              td_audio.sound_update_audio_data_params(s, 100, 1, 8000, 0, 0, 1, 100, 0.5)
              if i % 4 == 0 then td_audio.sound_kill(s) end
            end
            return good
        )");
    };
    std::thread a(script, 0), b(script, 1), c(script, 2);
    a.join();
    b.join();
    c.join();
    done = true;
    feeder.join();
    for (const std::string& r : results) EXPECT_EQ(r, "20");
}

}  // namespace
