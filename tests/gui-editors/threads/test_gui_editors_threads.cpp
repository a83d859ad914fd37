// The editors live in process-wide tables, each under its own lock: threads that set, read, make
// and kill editors while another draws them in GUI frames see whole values and never a freed one.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tdc/imgui_editors.h"
#include "tdn/imgui.h"
#include "tdn/imgui_editors.h"
#include "windows/window_fixture.h"

namespace {

using window_test::WindowTest;

// Two long-lived editors, one holding memory and one holding text, are shared by four worker
// threads and the main thread, which draws 100 GUI frames meanwhile. The workers receive the
// editor ids by reference, so the ids must be set before the first thread starts and the joins
// must come before the test returns. The final byte check and the freeing of the editors wait for
// those joins.
constexpr int kRounds = 200;

TEST_F(WindowTest, EditorsAreSetReadAndKilledOnThreadsWhileAFrameDrawsThem) {
    tdc::Journal::get().enable(false);
    ASSERT_NE(create(), 0u);
    ASSERT_TRUE(tdn_imgui_init(0));
    int memory = 0, text = 0;
    ASSERT_TRUE(tdn_imgui_memory_editor_create(4096, &memory));
    ASSERT_TRUE(tdn_imgui_color_text_editor_create(&text));
    std::vector<std::thread> workers;
    // Whole buffers of one byte value: a reader sees one value throughout.
    workers.emplace_back([&] {
        std::vector<char> bytes(4096);
        for (int i = 0; i < kRounds; ++i) {
            std::fill(bytes.begin(), bytes.end(), static_cast<char>(i));
            EXPECT_TRUE(tdn_imgui_memory_editor_set_data(memory, bytes.data(), bytes.size()));
            // Byte 7 gets the value the whole buffer already holds, so this second write never
            // breaks the uniformity that the reader checks.
            tdn_imgui_memory_editor_set_data_1u8(memory, 7, static_cast<unsigned char>(i));
        }
    });
    workers.emplace_back([&] {
        std::vector<unsigned char> out(4096);
        for (int i = 0; i < kRounds; ++i) {
            // This may run before the first write, so a new editor's bytes must be uniform too. A
            // failed ASSERT here leaves only this lambda, and the other threads run on.
            ASSERT_TRUE(tdn_imgui_memory_editor_write_data_to_buffer(memory, out.data(), out.size()));
            for (unsigned char b : out) ASSERT_EQ(b, out[0]);
        }
    });
    workers.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            EXPECT_TRUE(tdn_imgui_color_text_editor_set_text(text, i % 2 ? "local a = 1\nb = 2" : "x"));
            tdc::imgui::color_text_editor_selection(text, "select_all");
            const int lines = tdn_imgui_color_text_editor_get_total_lines(text);
            // Even rounds set one line and odd rounds two, and no other thread sets this text.
            EXPECT_TRUE(lines == 1 || lines == 2);
        }
    });
    // Editors made and killed beside the drawn ones.
    workers.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            int m = 0, t = 0;
            ASSERT_TRUE(tdn_imgui_memory_editor_create(64, &m));
            ASSERT_TRUE(tdn_imgui_color_text_editor_create(&t));
            EXPECT_TRUE(tdn_imgui_memory_editor_kill(m));
            EXPECT_TRUE(tdn_imgui_color_text_editor_kill(t));
        }
    });
    for (int frame = 0; frame < 100; ++frame) {
        tdn_imgui_frame_begin(640, 480, 10, 10, false, false, 0.01f);
        tdn_imgui_memory_editor_draw_window(memory, "memory");
        tdn_imgui_begin("text", 320, 240, 300, 0, 0, 0, 0, nullptr);
        tdn_imgui_color_text_editor_render(text, "source", 0, 0, true);
        tdn_imgui_end();
        tdn_imgui_frame_end();
    }
    for (auto& w : workers) w.join();
    unsigned char b7 = 0;
    std::vector<unsigned char> out(8);
    ASSERT_TRUE(tdn_imgui_memory_editor_write_data_to_buffer(memory, out.data(), out.size()));
    b7 = out[7];
    // The last round has i = 199, which fits a byte, and both writes leave it at index 7.
    EXPECT_EQ(b7, static_cast<unsigned char>(kRounds - 1));
    tdc::imgui::editors_free_all();
}

}  // namespace
