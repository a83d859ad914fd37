// Two windows on two threads: a font made on the second window's thread is in the scene registry
// and the second window's copy, so a scene lookup finds it from either thread and a window lookup
// only from the second, until the first window copies the scene registry again.

#include <gtest/gtest.h>

#include <thread>

#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "tdn/font.h"
#include "windows/window_fixture.h"

namespace {

using window_test::WindowTest;

TEST_F(WindowTest, AFontOfTheSecondWindowsThreadIsFoundByItsLookups) {
    const tdc::u32 first = create();
    ASSERT_NE(first, 0u);
    tdc::u32 second = 0;
    int font = 0;
    // Window lookups (draw_reset) and scene lookups (build_texture) from the creating thread.
    bool window_lookup_there = false, scene_lookup_there = false;
    std::thread t([&] {
        second = create();
        ASSERT_NE(second, 0u);
        ASSERT_TRUE(tdn_utils_stbtt_font_load_built_in(0, &font, "hacked", 20, 256, 256));
        window_lookup_there = tdn_utils_stbtt_font_draw_reset(0, font);
        scene_lookup_there = tdn_utils_stbtt_font_build_texture(0, font, 1);
    });
    t.join();
    ASSERT_NE(font, 0);
    EXPECT_TRUE(window_lookup_there);
    EXPECT_TRUE(scene_lookup_there);
    // From this thread id 0 names the first window.
    EXPECT_TRUE(tdn_utils_stbtt_font_build_texture(0, font, 1));
    EXPECT_FALSE(tdn_utils_stbtt_font_draw_reset(0, font));
    EXPECT_TRUE(tdn_utils_stbtt_font_draw_reset(static_cast<int>(second), font));
    ASSERT_TRUE(tdn::scene_registry_refresh(tdn::kernel_scene_registry(&kernel()), window(first)->registry.get()));
    EXPECT_TRUE(tdn_utils_stbtt_font_draw_reset(0, font));
}

}  // namespace
