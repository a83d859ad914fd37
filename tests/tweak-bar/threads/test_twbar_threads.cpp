// The host's event thread feeding the bar while the frame thread adds variables, reads them back
// and draws: the plugin's lock keeps both apart (run under ThreadSanitizer too).

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "fakes/null_window.h"
#include "tweak-bar/twbar_fixture.h"

namespace {

using twbar_test::RealTest;

// Runs two loops against one bar: a second thread sends mouse, key, resize and message calls until
// an atomic flag stops it, while the test's own thread adds a float variable, reads the first two
// back and draws, 200 times over. Results of the event calls are ignored, as they depend on
// timing; the adds, the reads and the final count must be right.
TEST_F(RealTest, EventsFromAnotherThreadWhileFramesAddReadAndDraw) {
    ASSERT_NE(test_fakes::add_null_window(*tdn::engine_kernel()), nullptr);
    const int bar = make_bar();
    ASSERT_TRUE(tdn_twbar_add_var_integer(bar, "count", 0, "min=-1000000 max=1000000"));
    ASSERT_TRUE(tdn_twbar_add_var_boolean(bar, "flag", false, nullptr));
    std::atomic<bool> done{false};
    std::thread events([&] {
        for (int i = 0; !done.load(); ++i) {
            // Alternates between row 0 (count) and row 1 (flag), the two variables the other
            // thread reads.
            tdn_twbar_mouse_move(150, row_y(i % 2));
            tdn_twbar_mouse_button(1, 1);
            tdn_twbar_mouse_move(150 + i % 7, row_y(i % 2));
            tdn_twbar_mouse_button(0, 1);
            tdn_twbar_key_pressed(i % 2 ? '+' : '-', 0);
            tdn_twbar_resize(twbar_test::kWidth, twbar_test::kHeight);
            tdn_twbar_process_messages(nullptr, tdc::kTwBarMessageMouseMove, 0, 5);
            tdn_twbar_is_initialized();
        }
    });
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_TRUE(tdn_twbar_add_var_float(bar, ("f" + std::to_string(frame)).c_str(), 1, nullptr));
        int count = 0;
        bool flag = false;
        EXPECT_TRUE(tdn_twbar_get_var_integer(bar, 0, &count));
        EXPECT_TRUE(tdn_twbar_get_var_boolean(bar, 1, &flag));
        char* name = nullptr;
        EXPECT_TRUE(tdn_twbar_get_var_name(bar, 0, &name));
        tdn_twbar_draw();
    }
    // Set before the join, or the event loop would never end.
    done.store(true);
    events.join();
    unsigned long long n = 0;
    ASSERT_TRUE(tdn_twbar_get_num_vars(bar, &n));
    // Two variables added before the loop plus one for each of the 200 frames.
    EXPECT_EQ(n, 202u);
}

}  // namespace
