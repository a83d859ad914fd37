// Frames on the core OpenGL renderer (headless): Lua scripts drawing through LuaGL, the context
// handed to another thread while frames go on, a texture uploaded for real, and the wait screen,
// all read back from presented images.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <lua.hpp>
#include <thread>

#include "engine/frame_road.h"
#include "engine/scene_window_init.h"
#include "frame_fixture.h"
#include "gl_functions.h"
#include "gl_renderer.h"

namespace {

using frame_test::FrameTest;
using Rgba = std::array<tdc::u8, 4>;

// Runs the engine's window calls against a real OpenGL context and judges them by pixels and Lua
// globals instead of the journal. A test creates its window, adds scripts or a texture to the
// scene, compiles the scene for that window, and only then renders frames; the wait screen alone
// needs no compile. Scripts keep their counts in globals of the window's master Lua state, which
// the tests read back beside the presented image.
class GlFrameTest : public FrameTest {
protected:
    // A window of the core OpenGL renderer, its context current on this thread.
    tdn::Window3d* create_gl(int width, int height) {
        // The arguments are those of FrameTest::create_window but for a null first one, which here
        // gives the OpenGL renderer. The recording plugin is not set either, so scripts really
        // execute.
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            nullptr, nullptr, nullptr, false, -1, width, height, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, nullptr);
        EXPECT_NE(id, 0u);
        return window(id);
    }
    static int id_of(const tdn::Window3d* w) { return static_cast<int>(w->id); }

    static tdc::PresentedImage presented(tdn::Window3d* w) {
        tdc::PresentedImage img;
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        return img;
    }
    // The pixel at x and y counted from the bottom, as OpenGL counts; the image's rows run top down.
    static Rgba pixel(const tdc::PresentedImage& img, tdc::u32 x, tdc::u32 y) {
        // Flips y to a row counted from the top: in an image 801 wide and 30 high, x 399 and y 19
        // fall in row 10, at byte (10 * 801 + 399) * 4 = 33636. Both x and y must lie inside the
        // image.
        const size_t i = (static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }
    static bool all(const tdc::PresentedImage& img, Rgba colour) {
        // Without this an empty image would match every colour, as the loop would find no
        // mismatch.
        if (img.rgba.empty()) return false;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            if (Rgba{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]} != colour) return false;
        return true;
    }
    static lua_Integer lua_global(lua_State* L, const char* name) {
        // The pop leaves the stack as it was found; a global that is unset or not a number reads
        // as 0.
        lua_getglobal(L, name);
        const lua_Integer value = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return value;
    }
};

TEST_F(GlFrameTest, AnInitAndAFrameScriptRenderHundredTwentyFrames) {
    tdn::Window3d* w = create_gl(16, 16);
    ASSERT_NE(w, nullptr);
    // The frame script adds to this global, and adding to nil would be a Lua error. A count of 120
    // therefore shows that both scripts share one state and that the frames did not reset it.
    add_script("init_scene", tdn::SCRIPT_RUN_MODE_INIT, "frames = 0");
    add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME,
               "frames = frames + 1\n"
               "gl.ClearColor(0.2, 0.4, 0.6, 1.0)\n"
               "gl.Clear('COLOR_BUFFER_BIT')\n");
    ASSERT_TRUE(engine.core3d_compile_scene_window(id_of(w)));
    ASSERT_NE(w->lua_master_state, nullptr);

    for (int frame = 0; frame < 120; ++frame) ASSERT_TRUE(engine.core3d_render_frame(id_of(w), 1.0f / 60.0f));
    EXPECT_EQ(lua_global(w->lua_master_state, "frames"), 120);
    EXPECT_EQ(w->frame_count, 120u);
    // The script's clear colour in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153.
    EXPECT_TRUE(all(presented(w), Rgba{51, 102, 153, 255}));

    // In the black-screen state frame end clears over what the script drew.
    w->background_color[0] = 1.0f;
    w->background_color[1] = 0.0f;
    w->background_color[2] = 1.0f;
    engine.core3d_set_render_black_screen_state(true);
    ASSERT_TRUE(engine.core3d_render_frame(id_of(w), 1.0f / 60.0f));
    EXPECT_EQ(lua_global(w->lua_master_state, "frames"), 121);
    EXPECT_TRUE(all(presented(w), Rgba{255, 0, 255, 255}));
    EXPECT_FALSE(traced("ERROR"));
    EXPECT_FALSE(traced("GL renderer"));
}

TEST_F(GlFrameTest, AnotherThreadTakesTheContextWhileFramesGoOn) {
    tdn::Window3d* w = create_gl(8, 8);
    ASSERT_NE(w, nullptr);
    add_script("frame_scene", tdn::SCRIPT_RUN_MODE_FRAME, "runs = (runs or 0) + 1");
    ASSERT_TRUE(engine.core3d_compile_scene_window(id_of(w)));
    ASSERT_TRUE(engine.core3d_render_frame(id_of(w), 0.01f));

    std::atomic<bool> done{false};
    bool requested = false, took = false, green = false, released = false, withdrawn = false;
    std::thread other([&] {
        // The order matters: ask for the context, make it current here, draw and read, release it,
        // then withdraw the request. A context can be current on only one thread at a time, so it
        // is released here before the frame thread may take it again.
        requested = engine.core3d_drop_window3d_render_contex(id_of(w), true);
        took = engine.core3d_apply_window3d_ctx(id_of(w), true);
        w->renderer->clear_color_buffer_4f(0, 1, 0, 1);
        tdc::PresentedImage img;
        if (engine.core3d_display_window3d_framebuffer(id_of(w)) &&
            w->renderer->read_presented_image(w->render_window, &img))
            green = all(img, Rgba{0, 255, 0, 255});
        released = engine.core3d_apply_window3d_ctx(id_of(w), false);
        withdrawn = engine.core3d_drop_window3d_render_contex(id_of(w), false);
        // Set last, so that the main thread keeps rendering through the whole hand-over. The plain
        // bools are read only after the join.
        done = true;
    });
    // Starts at 1 for the frame rendered before the thread began.
    tdc::u64 frames = 1;
    bool every_frame_true = true;
    while (!done) {
        // The call stands left of the && so that a frame is still rendered after an earlier one
        // has failed.
        every_frame_true = engine.core3d_render_frame(id_of(w), 0.01f) && every_frame_true;
        ++frames;
    }
    other.join();
    EXPECT_TRUE(requested);
    EXPECT_TRUE(took);
    EXPECT_TRUE(green);
    EXPECT_TRUE(released);
    EXPECT_TRUE(withdrawn);
    EXPECT_TRUE(every_frame_true);
    // The frames that answered counted nothing but still ran their scripts.
    EXPECT_LT(w->frame_count, frames);
    EXPECT_EQ(lua_global(w->lua_master_state, "runs"), static_cast<lua_Integer>(frames));
    EXPECT_FALSE(traced("GL renderer"));  // no frame touched the borrowed context

    // The frame thread has the context back.
    engine.core3d_set_render_black_screen_state(true);
    // Only blue is set, and the expected 0, 0, 255 differs from the green left by the other
    // thread, so this frame's own clear must have reached the window.
    w->background_color[2] = 1.0f;
    ASSERT_TRUE(engine.core3d_render_frame(id_of(w), 0.01f));
    EXPECT_TRUE(all(presented(w), Rgba{0, 0, 255, 255}));
}

TEST_F(GlFrameTest, ATextureOfTheSceneIsUploadedToTheWindowsContext) {
    tdn::Window3d* w = create_gl(4, 4);
    ASSERT_NE(w, nullptr);
    tdn::TextureRecord* t = tdn::create_texture_record(&kernel());
    ASSERT_NE(t, nullptr);
    t->file_name = TDN_TEST_FIXTURES "/rgba_2x2.png";
    ASSERT_TRUE(engine.core3d_compile_scene_window(id_of(w)));
    EXPECT_TRUE(t->compiled);

    auto* core = dynamic_cast<tdc::Texture*>(t->core_node());
    auto* renderer = dynamic_cast<tdc::GlRenderer*>(w->renderer);
    ASSERT_TRUE(core && renderer);
    const tdc::u32 name = renderer->texture_name(core);
    ASSERT_NE(name, 0u);
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    std::array<tdc::u8, 16> pixels{};
    gl->glBindTexture(GL_TEXTURE_2D, name);
    // Writes 2 * 2 * 4 = 16 bytes, exactly the array's size; a larger fixture image would need a
    // larger array.
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(std::vector<tdc::u8>(pixels.begin(), pixels.end()),
              std::vector<tdc::u8>(core->get_pixels(), core->get_pixels() + 16));

    // The window's release takes the texture object with the renderer's resources.
    EXPECT_TRUE(engine.core3d_kill_window3d(id_of(w)));
}

TEST_F(GlFrameTest, TheWaitScreenShowsAWhiteBarAtTheBottomLeft) {
    tdn::Window3d* w = create_gl(801, 30);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(engine.core3d_render_wait_screen(id_of(w)));
    const tdc::PresentedImage img = presented(w);
    ASSERT_EQ(img.width, 801u);
    size_t white = 0;
    for (tdc::u32 y = 0; y < img.height; ++y)
        for (tdc::u32 x = 0; x < img.width; ++x) white += pixel(img, x, y) == Rgba{255, 255, 255, 255};
    // The odd width shows the rounding: the bar covers 400 of 801 columns and 20 rows, 8000
    // pixels. The count does not say where they lie, so the probes below test the bar's top right
    // corner and the pixels just right of and just above it.
    EXPECT_EQ(white, 400u * 20u);
    EXPECT_EQ(pixel(img, 399, 19), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixel(img, 400, 19), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(img, 0, 20), (Rgba{0, 0, 0, 255}));
}

}  // namespace
