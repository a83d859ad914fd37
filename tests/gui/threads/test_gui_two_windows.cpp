// Two windows whose frames run on two threads at once, each with a GUI of its own: every frame of
// each thread reaches its own window's GUI and is drawn by its own renderer.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/frame_road.h"
#include "tdn/imgui.h"
#include "windows/window_fixture.h"

namespace {

using window_test::WindowTest;

constexpr int kFrames = 100;

TEST_F(WindowTest, TwoWindowsOnTwoThreadsRunTheirOwnGuiFrames) {
    tdc::Journal::get().enable(false);
    std::atomic<int> ready{0};
    tdc::u32 ids[2] = {0, 0};
    const auto run = [&](int which) {
        // Made on this thread, the window is the one id 0 names here.
        ids[which] = create();
        ASSERT_NE(ids[which], 0u);
        tdn::Window3d* w = window(ids[which]);
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        ASSERT_TRUE(tdn_imgui_init(0));
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_TRUE(tdn::window3d_frame_begin(&kernel(), w, 0.01f, true, true, false));
            tdn_imgui_frame_begin(200 + which * 100, 150, frame, frame, frame % 2 == 0, false, 0.01f);
            tdn_imgui_frame_show_test_window();
            tdn_imgui_add_input_char('a');
            tdn_imgui_frame_end();
            EXPECT_EQ(w->imgui_render_pending, 1);
            ASSERT_TRUE(tdn::window3d_frame_end(&kernel(), w, true, true, false));
            EXPECT_EQ(w->imgui_render_pending, 0);
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    for (int which = 0; which < 2; ++which) {
        tdc::NullRenderer* r = renderer_of(ids[which]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->overlay_draw_count(), static_cast<tdc::u32>(kFrames));
        tdc::OverlayBatch drawn;
        ASSERT_TRUE(r->last_overlay(&drawn));
        EXPECT_EQ(drawn.display_size[0], static_cast<float>(200 + which * 100)) << "its own GUI's frame";
    }
}

// Widgets on two windows' threads at once, and the one clipboard of the process that both GUIs
// write and read between and inside their frames.
TEST_F(WindowTest, TwoWindowsOnTwoThreadsShareTheClipboardAndKeepTheirOwnBoxes) {
    tdc::Journal::get().enable(false);
    std::atomic<int> ready{0};
    const auto run = [&](int which) {
        ASSERT_NE(create(), 0u);
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        ASSERT_TRUE(tdn_imgui_init(0));
        const u64 box = tdn_imgui_combo_box_create("box");
        ASSERT_NE(box, 0u);
        tdn_imgui_combo_box_add_item(box, which ? "b" : "a");
        char field[16] = "text";
        for (int frame = 0; frame < kFrames; ++frame) {
            tdn_imgui_clipboard_set_text(which ? "from b" : "from a");
            tdn_imgui_frame_begin(200, 150, frame, frame, frame % 2 == 0, false, 0.01f);
            tdn_imgui_button("button", 0, 0);
            int report = 0;
            tdn_imgui_input_text("field", sizeof(field) - 1, field, 0, &report);
            EXPECT_EQ(tdn_imgui_combo_box_draw(box, 0, -1), 0);
            tdn_imgui_frame_end();
            char read[8] = {};
            tdn_imgui_clipboard_get_text(read, sizeof(read));
            EXPECT_TRUE(std::string(read) == "from a" || std::string(read) == "from b") << read;
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
}

}  // namespace
