// Two windows whose GUI frames run on two threads at once, each drawing plots while both feed a
// data plot and a retained plot that they share: the process-wide tables keep every point.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tdn/imgui.h"
#include "windows/window_fixture.h"

namespace {

using window_test::WindowTest;

// Runs one lambda on two threads, each with its own window and GUI context. Thread 0 makes the
// shared data plot and retained plot and publishes their handles; both threads then wait for each
// other, feed and draw for this many frames, and count themselves done. Thread 0 waits for that
// second count before it reads the totals, so no add can still be under way.
constexpr int kFrames = 60;

TEST_F(WindowTest, TwoWindowsOnTwoThreadsDrawAndFeedSharedPlots) {
    tdc::Journal::get().enable(false);
    std::atomic<int> ready{0}, done{0};
    // The handles are stored before ready is raised, so a thread that has seen ready reach 2 also
    // sees both.
    std::atomic<int> shared_plot{0}, shared_object{0};
    const auto run = [&](int which) {
        ASSERT_NE(create(), 0u);
        ASSERT_TRUE(tdn_imgui_init(0));
        if (which == 0) {
            int d = 0, p = 0;
            // The capacity of 240 is twice the 120 points the two threads add, so the ring does
            // not wrap and a lost point shows in the size.
            ASSERT_TRUE(tdn_imgui_implot_create_dataplot(&d, 4 * kFrames));
            ASSERT_TRUE(tdn_imgui_plot_create("shared", &p));
            ASSERT_EQ(tdn_imgui_plot_add_item(p, "both", 0), 0u);
            shared_plot = d;
            shared_object = p;
        }
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        int own = 0;
        // With 60 points into a capacity of 16, this private ring does wrap while it is drawn.
        ASSERT_TRUE(tdn_imgui_implot_create_dataplot(&own, 16));
        const unsigned long long line = tdn_imgui_plotline_create("line", 32);
        ASSERT_NE(line, 0u);
        for (int frame = 0; frame < kFrames; ++frame) {
            const float x = static_cast<float>(frame);
            ASSERT_TRUE(tdn_imgui_implot_add_data(shared_plot, x, x));
            ASSERT_TRUE(tdn_imgui_implot_add_data(own, x, -x));
            ASSERT_TRUE(tdn_imgui_plot_item_add_data(shared_object, 0, x, x * 0.5f));
            // The index runs round the 32 values of the line, so frame 32 overwrites value 0.
            tdn_imgui_plotline_set_value1f(line, static_cast<unsigned long long>(frame % 32), x);
            tdn_imgui_frame_begin(300 + which * 100, 300, 50 + frame, 60, frame % 3 == 0, false, 0.01f);
            tdn_imgui_begin("plots", 300, 300, 0, 0, 1, 1, 0, nullptr);
            if (tdn_imgui_implot_begin_plot("data", "x", "y", 250, 120, 0, 0, 0, 0, 0)) {
                tdn_imgui_implot_draw_plotline(shared_plot, "shared", 0, 0, 0);
                tdn_imgui_implot_draw_plotscatter(own, "own", 0, 0, 0);
                tdn_imgui_implot_end_plot();
            }
            tdn_imgui_plot_draw(shared_object, "object", 0, 250, 100);
            tdn_imgui_plotline_draw(line, 1, "line", frame, 0, 0, 250, 40);
            tdn_imgui_end();
            tdn_imgui_frame_end();
        }
        EXPECT_TRUE(tdn_imgui_implot_kill_dataplot(own));
        // The shared objects once both threads are done, read from a thread with a GUI.
        ++done;
        if (which != 0) return;
        while (done.load() < 2) std::this_thread::yield();
        unsigned long long size = 0, points = 0;
        int offset = -1;
        tdn_imgui_implot_get_data_size_and_offset(shared_plot, &size, &offset);
        // Both threads added 60 points, so 120 are expected, and the offset is still 0 because the
        // ring was not filled.
        EXPECT_EQ(size, 2u * kFrames);
        EXPECT_EQ(offset, 0);
        EXPECT_TRUE(tdn_imgui_plot_item_get_size(shared_object, 0, &points));
        EXPECT_EQ(points, 2u * kFrames);
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
}

}  // namespace
