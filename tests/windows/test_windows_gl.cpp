// 3D windows on the core OpenGL renderer (headless): pixels read back from presented images, the
// context handed to another thread and back, and worker windows.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "engine/script_plugins.h"
#include "window_fixture.h"

namespace {

using window_test::WindowTest;
using Rgba = std::array<tdc::u8, 4>;
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Windows made here name no renderer file, so the null renderer the base fixture registers is not
// used. A test creates a window with create_gl, paints it one colour with draw, and checks the
// image that comes back with all.
class GlWindowTest : public WindowTest {
protected:
    // A window of the newest form without a renderer file: the core OpenGL renderer.
    tdc::u32 create_gl(int width, int height) {
        // The null first argument is what selects the built-in renderer; the base fixture's create
        // passes a plugin file name in that place. Null is not checked for here, so each test
        // asserts that the id is not 0.
        return engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, width, height, 32, 24,
                                                nullptr, false, 0, 0, false, false, false, false, false,
                                                false, false, false, 0, nullptr);
    }

    // Clears the window on the calling thread, presents it and reads the image back.
    tdc::PresentedImage draw(tdc::u32 id, const std::array<float, 4>& colour) {
        // The id must name a live window, because the pointer is used without a check.
        // make_current(true) binds the context to whichever thread calls draw, which is why the
        // worker and main threads can both use it.
        tdn::Window3d* w = window(id);
        tdc::PresentedImage img;
        EXPECT_TRUE(w->make_current(true));
        w->renderer->clear_color_buffer_4f(colour[0], colour[1], colour[2], colour[3]);
        // The read below takes the presented image, so the clear has to be presented first. On
        // failure the expectation is recorded and img is still returned, to fail the pixel check
        // in the caller.
        EXPECT_TRUE(engine.core3d_display_window3d_framebuffer(static_cast<int>(id)));
        EXPECT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
        return img;
    }

    static bool all(const tdc::PresentedImage& img, Rgba colour) {
        // A 24 by 16 image must hold 24 * 16 * 4 = 1536 bytes, and the cast makes the product a
        // size_t. Without the empty test, a 0 by 0 image would skip the loop and count as a match.
        if (img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4 || img.rgba.empty())
            return false;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            if (Rgba{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]} != colour) return false;
        return true;
    }
};

TEST_F(GlWindowTest, ANewestFormWindowRendersAndPresents) {
    const tdc::u32 id = create_gl(24, 16);
    ASSERT_NE(id, 0u);
    tdn::Window3d* w = window(id);
    EXPECT_EQ(w->renderer->get_api_type(), tdc::RENDERER_API_OPENGL);
    EXPECT_EQ(kernel().main_window, w);
    const tdc::PresentedImage img = draw(id, {0, 0, 1, 1});
    EXPECT_EQ(img.width, 24u);
    EXPECT_EQ(img.height, 16u);
    EXPECT_TRUE(all(img, kBlue));

    // The second draw uses another colour, so an image left over from before the resize cannot
    // pass for the new one.
    EXPECT_TRUE(tdn::window3d_resize(w, 10, 6));
    const tdc::PresentedImage resized = draw(id, {1, 0, 0, 1});
    EXPECT_EQ(resized.width, 10u);
    EXPECT_EQ(resized.height, 6u);
    EXPECT_TRUE(all(resized, kRed));
    EXPECT_TRUE(engine.core3d_kill_window3d(static_cast<int>(id)));
}

TEST_F(GlWindowTest, TheFirstFormPlacesItsThreeFlags) {
    const tdc::u32 id = engine.core3d_create_window3d(nullptr, nullptr, false, -1, 8, 8, 32, 24, "Off", 1, 2,
                                                      true, true, true);
    ASSERT_NE(id, 0u);
    const tdc::RenderWindowData& d = window(id)->render_window->data;
    // The three true arguments end the call above. As all of them are true, the check pins which
    // slots are set, 0, 1 and 6, but not which argument fills which slot.
    EXPECT_EQ(std::vector<tdc::u8>(d.flags, d.flags + 8), (std::vector<tdc::u8>{1, 1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(d.window_flag, 0);
    EXPECT_EQ(d.description_flag, 1);
    EXPECT_EQ(d.integers[0], 1);
    EXPECT_EQ(d.integers[1], 2);
}

TEST_F(GlWindowTest, ASecondThreadTakesTheContextRendersAndGivesItBack) {
    const tdc::u32 id = create_gl(8, 8);
    ASSERT_NE(id, 0u);
    tdn::Window3d* w = window(id);
    // Drawing here first makes the context current on this thread, so the other thread has
    // something to ask for.
    EXPECT_TRUE(all(draw(id, {1, 0, 0, 1}), kRed));

    // Both threads use done while they run, hence the atomic. The plain bools are written by the
    // other thread and read only after join, which orders the accesses.
    std::atomic<bool> done{false};
    bool requested = false, took = false, green = false, released = false, withdrawn = false;
    std::thread other([&] {
        // The borrower's order is request, take, render, release, withdraw. The request stays up
        // until the context has been released.
        requested = engine.core3d_drop_window3d_render_contex(static_cast<int>(id), true);
        took = engine.core3d_apply_window3d_ctx(static_cast<int>(id), true);
        w->renderer->clear_color_buffer_4f(0, 1, 0, 1);
        tdc::PresentedImage img;
        if (engine.core3d_display_window3d_framebuffer(static_cast<int>(id)) &&
            w->renderer->read_presented_image(w->render_window, &img))
            green = all(img, kGreen);
        released = engine.core3d_apply_window3d_ctx(static_cast<int>(id), false);
        withdrawn = engine.core3d_drop_window3d_render_contex(static_cast<int>(id), false);
        done = true;
    });
    // The frames of this thread: answer the request, or render as usual.
    while (!done) {
        // A true answer skips the draw, since draw would make the context current on this thread
        // while the other one may hold it. The loop has to keep turning until done, because
        // joining at once would leave nobody to answer the request.
        if (!tdn::window3d_answer_context_drop(w)) draw(id, {1, 0, 0, 1});
    }
    other.join();
    EXPECT_TRUE(requested);
    EXPECT_TRUE(took);
    EXPECT_TRUE(green);
    EXPECT_TRUE(released);
    EXPECT_TRUE(withdrawn);
    EXPECT_FALSE(traced("GL renderer"));  // the answering frames never touched the borrowed context
    // Drawing once more on this thread shows that the context really came back.
    EXPECT_TRUE(all(draw(id, {0, 0, 1, 1}), kBlue));
}

TEST_F(GlWindowTest, AWorkerWindowBelongsToItsThreadAndSharesTheSourceContext) {
    const tdc::u32 main_id = create_gl(16, 16);
    ASSERT_NE(main_id, 0u);
    tdc::u32 worker = 0;
    tdc::u32 seen_as_zero = 0;
    bool drew = false;
    std::thread script([&] {
        worker = engine.core3d_create_worker_window3d(static_cast<int>(main_id));
        // Id 0 resolves to the calling thread's own window, so on this thread it finds the worker
        // window and not the main one. The kill below relies on the same rule.
        if (tdn::Window3d* w = tdn::kernel_get_window3d(&kernel(), 0)) seen_as_zero = w->id;
        if (worker) drew = all(draw(worker, {0, 1, 0, 1}), kGreen);
        if (worker) {
            EXPECT_TRUE(engine.core3d_kill_window3d(0));
        }
    });
    script.join();
    ASSERT_NE(worker, 0u);
    EXPECT_EQ(seen_as_zero, worker);
    EXPECT_TRUE(drew);
    EXPECT_EQ(window(worker), nullptr);
    EXPECT_EQ(kernel().main_window, window(main_id));
    EXPECT_EQ(app().worker_window_count, 0u);
    // A source id that names no window yields 0.
    EXPECT_EQ(engine.core3d_create_worker_window3d(0x7FFFFFF0), 0u);
}

TEST_F(GlWindowTest, AWorkerWindowIsSmallFlaggedAndGetsTheKernelsScriptingPlugins) {
    const tdc::u32 main_id = create_gl(16, 16);
    ASSERT_NE(main_id, 0u);
    int lua_tag = 0;
    // The address of a local int serves as a recognisable pointer value. There is no plugin object
    // behind it, so nothing may call through it.
    kernel().lua_plugin = reinterpret_cast<tdn::KmodScript*>(&lua_tag);
    const tdc::u32 worker = engine.core3d_create_worker_window3d(static_cast<int>(main_id));
    // Reset before the assertion, which would leave the test on failure with the kernel still
    // pointing at a dead local.
    kernel().lua_plugin = nullptr;
    ASSERT_NE(worker, 0u);
    tdn::Window3d* w = window(worker);
    EXPECT_EQ(w->worker, 1);
    EXPECT_EQ(app().worker_window_count, 1u);
    EXPECT_EQ(w->render_window->get_width(), 4u);
    EXPECT_EQ(w->render_window->get_height(), 4u);
    EXPECT_EQ(std::string(w->render_window->data.msaa_text), "Off");
    EXPECT_EQ(w->script_plugins[0], reinterpret_cast<tdn::KmodScript*>(&lua_tag));
    // The worker window is still alive here and goes down with the engine in TearDown, so its
    // copies of the fake pointer are removed first.
    w->script_plugins.fill(nullptr);
    EXPECT_EQ(kernel().main_window, window(main_id));
}

}  // namespace
