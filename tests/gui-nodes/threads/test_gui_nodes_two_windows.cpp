// Two windows whose frames run on two threads at once, each selecting other nodes in its own node
// editor and reading and fetching its selection every frame: each fetches its own ids from its
// own window's buffers.

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "tdn/imgui.h"
#include "tdn/imgui_nodes.h"
#include "windows/window_fixture.h"

namespace {

using window_test::WindowTest;

constexpr int kFrames = 60;

TEST_F(WindowTest, TwoWindowsOnTwoThreadsReadAndFetchTheirOwnNodeSelections) {
    tdc::Journal::get().enable(false);
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    // Both threads read before either fetches, and fetch before either reads again: a buffer
    // shared by the windows would hand one window the other's ids.
    std::barrier sync(2);
    const auto run = [&](int which) {
        ASSERT_NE(create(), 0u);
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        ASSERT_TRUE(tdn_imgui_init(0));
        const int base = which ? 1000 : 2000;
        for (int frame = 0; frame < kFrames; ++frame) {
            tdn_imgui_frame_begin(320, 240, frame, frame, false, false, 0.01f);
            tdn_imgui_imnodes_begin_node_editor();
            for (int n = 0; n < 3; ++n) {
                tdn_imgui_imnodes_begin_node(base + n);
                tdn_imgui_imnodes_begin_output_attribute(base * 10 + n, 0);
                tdn_imgui_text("out");
                tdn_imgui_imnodes_end_output_attribute();
                tdn_imgui_imnodes_end_node();
            }
            tdn_imgui_imnodes_end_node_editor();
            // A count that changes every frame: the buffers are reallocated as they are read.
            tdn_imgui_imnodes_clear_nodes_selection();
            const int count = 1 + frame % 3;
            for (int n = 0; n < count; ++n) tdn_imgui_imnodes_select_node(base + n);
            tdn_imgui_imnodes_read_selected_nodes();
            tdn_imgui_frame_end();
            sync.arrive_and_wait();
            for (int n = 0; n < count; ++n) {
                int id = -1;
                if (!tdn_imgui_imnodes_get_selected_node(n, &id) || id != base + n) ++wrong;
            }
            int extra = -1;
            if (tdn_imgui_imnodes_get_selected_node(count, &extra)) ++wrong;
            sync.arrive_and_wait();
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
