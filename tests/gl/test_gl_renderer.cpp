// The core OpenGL renderer on headless contexts: pixels read back from presented images.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fakes/captured_traces.h"
#include "gl_functions.h"
#include "gl_renderer.h"
#include "tdc/kernel.h"
#include "tdc/log.h"
#include "tdc/plugin.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;
// Read-back colours are compared byte for byte in the order red, green, blue, alpha, so the
// expected values here must be ones the clears reach without rounding doubt, such as 0.0 giving 0
// and 1.0 giving 255.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

using Traces = test_fakes::CapturedTraces;

// The headless backend, counting the contexts it makes and the glFlush calls of its contexts.
class CountingBackend : public tdc::GlContextBackend {
public:
    const char* name() const override { return inner_->name(); }
    bool open() override { return inner_->open(); }
    std::unique_ptr<tdc::GlContext> create_context(const tdc::RenderWindowData& data,
                                                   tdc::GlContext* shared) override {
        // Counted before the inner call, so an attempt that yields no context counts as well.
        ++contexts;
        return inner_->create_context(data, shared);
    }
    bool context_serves(const tdc::RenderWindowData& made_for,
                        const tdc::RenderWindowData& data) const override {
        return inner_->context_serves(made_for, data);
    }
    bool make_current(tdc::GlContext* context) override { return inner_->make_current(context); }
    // Hands out the inner backend's pointers unchanged except for glFlush: its real address is
    // kept in real_flush and counting_flush goes out in its place. Whoever loads its functions
    // through this backend then counts each flush without knowing it.
    void* get_proc_address(const char* name) override {
        void* p = inner_->get_proc_address(name);
        if (std::strcmp(name, "glFlush") != 0) return p;
        real_flush = reinterpret_cast<decltype(&::glFlush)>(p);
        return reinterpret_cast<void*>(&counting_flush);
    }
    bool swap_buffers(tdc::GlContext* context, const tdc::GlFrame& frame) override {
        return inner_->swap_buffers(context, frame);
    }

    int contexts = 0;
    // Static, because a plain OpenGL function pointer carries no object to count on. All backends
    // of this class share the number and nothing resets it, so a reader has to compare the values
    // before and after a step.
    static inline std::atomic<int> flushes{0};

private:
    // Runs in place of glFlush and then calls the real one, so the flush still takes effect. It
    // relies on get_proc_address having stored real_flush before handing this function out.
    static void counting_flush() {
        ++flushes;
        real_flush();
    }
    static inline decltype(&::glFlush) real_flush = nullptr;
    std::unique_ptr<tdc::GlContextBackend> inner_ = tdc::make_egl_headless_backend();
};

// The pixel at column x of a row counted from the top, with four bytes per pixel and no padding
// between rows. In an image 8 wide, x = 2 in row 1 starts at byte (1 * 8 + 2) * 4 = 40. Nothing
// checks the bounds, so x and row must lie inside the image.
Rgba pixel(const tdc::PresentedImage& img, tdc::u32 x, tdc::u32 row) {
    const size_t i = (static_cast<size_t>(row) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

// Keeps a record of the renderers and windows made through its helpers and takes them down after
// each test. Objects that a test makes directly are not in these lists and have to be released by
// the test itself.
class GlRendererTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) std::fprintf(stderr, "traces:\n%s", traces_.all().c_str());
        // Newest first, so a window that shares another's objects goes before the one it was
        // created from. All windows go before the renderers are unloaded, because their disposal
        // is a call on the renderer.
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            it->first->render_window_dispose_final(it->second);
            it->first->render_window_dispose(it->second);
        }
        for (tdc::Renderer* r : renderers_) EXPECT_EQ(tdc::Kernel::get().unload_plugin(r), 1);
    }

    // A renderer loaded through the kernel and initialised, or null if the kernel gives none or
    // gives one of another class.
    tdc::GlRenderer* load_renderer() {
        tdc::Renderer* r = tdc::Kernel::get().load_core_opengl_renderer_plugin();
        EXPECT_NE(r, nullptr);
        if (!r) return nullptr;
        // Recorded before init, so that a renderer whose init fails is still unloaded in TearDown.
        renderers_.push_back(r);
        EXPECT_TRUE(r->init());
        return dynamic_cast<tdc::GlRenderer*>(r);
    }

    // A created render window whose context is current on this thread.
    tdc::RenderWindow* open_window(tdc::Renderer* r, tdc::u32 width, tdc::u32 height,
                                   tdc::RenderWindow* shared = nullptr) {
        tdc::RenderWindow* w = r->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = width;
        data.height = height;
        EXPECT_TRUE(r->render_window_create(w, data, shared));
        // Recorded even when creation failed, since an obtained window has to be disposed either
        // way.
        windows_.emplace_back(r, w);
        // The newest window takes over this thread: after a second open_window, drawing and
        // gl_current_functions refer to that window's context and no longer to the first one's.
        EXPECT_TRUE(r->make_current(w, true));
        return w;
    }

    // Presents the window and reads the image back. A failure is recorded without ending the test,
    // so callers that index pixels by hand check the image's size first.
    tdc::PresentedImage present(tdc::Renderer* r, tdc::RenderWindow* w) {
        tdc::PresentedImage img;
        EXPECT_TRUE(r->present(r->get_default_gpu(), w));
        EXPECT_TRUE(r->read_presented_image(w, &img));
        return img;
    }

    // Every pixel must equal colour, and the byte count must fit the size: 7 x 5 pixels need 140
    // bytes. ASSERT leaves only this function, so the scan stops at the first wrong pixel while
    // the calling test carries on.
    static void expect_all(const tdc::PresentedImage& img, Rgba colour) {
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
        for (tdc::u32 row = 0; row < img.height; ++row)
            for (tdc::u32 x = 0; x < img.width; ++x) ASSERT_EQ(pixel(img, x, row), colour) << x << "," << row;
    }

    Traces traces_;
    std::vector<tdc::Renderer*> renderers_;
    std::vector<std::pair<tdc::Renderer*, tdc::RenderWindow*>> windows_;
};

TEST_F(GlRendererTest, KernelMakesANewRegisteredRendererPerCall) {
    tdc::Renderer* a = tdc::Kernel::get().load_core_opengl_renderer_plugin();
    tdc::Renderer* b = tdc::Kernel::get().load_core_opengl_renderer_plugin();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // These two were not loaded through load_renderer, so TearDown does not know them and the loop
    // has to unload them. Unloading a must leave b registered, which the next pass checks.
    for (tdc::Renderer* r : {a, b}) {
        EXPECT_TRUE(tdc::PluginMgr::get().contains(r));
        EXPECT_EQ(r->get_type(), tdc::PLUGIN_TYPE_RENDERER);
        EXPECT_EQ(r->get_api_type(), tdc::RENDERER_API_OPENGL);
        EXPECT_EQ(tdc::Kernel::get().unload_plugin(r), 1);
        EXPECT_FALSE(tdc::PluginMgr::get().contains(r));
    }
}

// The calls of a window's creation, one frame with a wait-screen bar, and its destruction, in the
// order the engine makes them.
TEST_F(GlRendererTest, WindowLivesThroughTheEnginesCallOrder) {
    // Loaded directly and not through the fixture, because the test itself runs the whole
    // shutdown; a recorded window or renderer would be disposed a second time in TearDown.
    tdc::Renderer* r = tdc::Kernel::get().load_core_opengl_renderer_plugin();
    ASSERT_NE(r, nullptr);
    r->set_max_frames_in_flight(2);
    ASSERT_TRUE(r->init());
    tdc::RenderWindow* w = r->render_window_obtain();
    tdc::RendererGpu* gpu = r->get_gpu(0);
    ASSERT_NE(gpu, nullptr);
    tdc::RenderWindowData data;
    // An odd width, so that halving it for the bar has to round: 801 / 2 is 400.
    data.width = 801;
    data.height = 30;
    ASSERT_TRUE(r->render_window_create(w, data, nullptr));
    ASSERT_TRUE(r->make_current(w, true));
    ASSERT_TRUE(r->start());
    ASSERT_TRUE(r->gpu_create_context(gpu, w));
    r->gpu_post_context_init(gpu);

    r->frame_begin(gpu, w);
    r->set_viewport(gpu, 0, 0, 801, 30);
    r->clear_color_buffer_4f(0, 0, 0, 1);
    // The viewport bounds the next clear, which is how the bar gets drawn: white covers 400 x 20
    // pixels from the bottom-left corner and the black of the first clear stays around it.
    r->set_viewport(gpu, 0, 0, 801 / 2, 20);
    r->clear_color_buffer_4f(1, 1, 1, 1);
    EXPECT_TRUE(r->frame_end(gpu, w));
    tdc::PresentedImage img = present(r, w);
    ASSERT_EQ(img.width, 801u);
    ASSERT_EQ(img.height, 30u);
    size_t white = 0;
    for (tdc::u32 row = 0; row < img.height; ++row)
        for (tdc::u32 x = 0; x < img.width; ++x)
            if (pixel(img, x, row) == Rgba{255, 255, 255, 255}) ++white;
    EXPECT_EQ(white, 400u * 20u);
    EXPECT_EQ(pixel(img, 399, 29), (Rgba{255, 255, 255, 255}));  // the bar sits at the bottom-left
    EXPECT_EQ(pixel(img, 400, 29), kBlack);
    // The bar is 20 high in an image of 30 rows, so it fills rows 10 to 29 and row 9 is the first
    // one above it.
    EXPECT_EQ(pixel(img, 0, 9), kBlack);

    r->gpu_sync(gpu);
    // The context is made current again before the release calls, and the window is disposed only
    // after its resources and the device's have been released.
    ASSERT_TRUE(r->make_current(w, true));
    r->gpu_release_window_resources(gpu, w);
    r->gpu_release_resources(gpu);
    r->render_window_dispose_final(w);
    r->render_window_dispose(w);
    r->stop();
    r->terminate();
    EXPECT_EQ(tdc::Kernel::get().unload_plugin(r), 1);
    // With the renderer gone, this thread must not be left with a function table of a context that
    // no longer exists.
    EXPECT_EQ(tdc::gl_current_functions(), nullptr);
}

TEST_F(GlRendererTest, ClearReadsBackFromThePresentedImage) {
    struct Case {
        const char* form;
        float rgba[4];
        Rgba expected;
    };
    // The second case has four different channels, so a swapped order would show: 0.2, 0.6, 1 and
    // 0.4 times 255 give 51, 153, 255 and 102. It also shows that alpha survives the way to the
    // presented image.
    const Case cases[] = {
        {"pointer", {1, 0, 0, 1}, kRed},
        {"four floats", {0.2f, 0.6f, 1, 0.4f}, {51, 153, 255, 102}},
    };
    tdc::GlRenderer* r = load_renderer();
    tdc::RenderWindow* w = open_window(r, 7, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        if (std::strcmp(c.form, "pointer") == 0)
            r->clear_color_buffer(c.rgba);
        else
            r->clear_color_buffer_4f(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
        tdc::PresentedImage img = present(r, w);
        EXPECT_EQ(img.width, 7u);
        EXPECT_EQ(img.height, 5u);
        expect_all(img, c.expected);
    }
}

TEST_F(GlRendererTest, ResizeGivesAPresentedImageOfTheNewSize) {
    struct Case {
        tdc::u32 width, height;
    };
    // Grows, shrinks, repeats a size, and then changes both dimensions to a single row; the
    // repeated 5 x 3 checks that a resize to the present size does no harm.
    const Case cases[] = {{32, 20}, {5, 3}, {5, 3}, {64, 1}};
    tdc::GlRenderer* r = load_renderer();
    tdc::RenderWindow* w = open_window(r, 16, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // resize_framebuffers takes no size, so the new one has to be in the window's data before
        // the call.
        w->data.width = c.width;
        w->data.height = c.height;
        r->resize_framebuffers(r->get_default_gpu(), w);
        r->gpu_sync(r->get_default_gpu());
        // No set_viewport comes between the resize and this clear, yet the whole image must turn
        // blue. If the clear were still held to the first 16 x 8 pixels, the 32 x 20 case would
        // fail.
        r->clear_color_buffer_4f(0, 0, 1, 1);
        tdc::PresentedImage img = present(r, w);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        expect_all(img, kBlue);
    }
}

// Also pins the row order: OpenGL's y runs upwards, the presented image's rows downwards.
TEST_F(GlRendererTest, ViewportLimitedClearChangesOnlyTheViewport) {
    tdc::GlRenderer* r = load_renderer();
    tdc::RenderWindow* w = open_window(r, 8, 6);
    tdc::RendererGpu* gpu = r->get_default_gpu();
    r->clear_color_buffer_4f(0, 0, 0, 1);
    r->set_viewport(gpu, 2, 1, 4, 3);
    r->clear_color_buffer_4f(1, 0, 0, 1);
    tdc::PresentedImage img = present(r, w);
    ASSERT_EQ(img.width, 8u);
    ASSERT_EQ(img.height, 6u);
    for (tdc::u32 row = 0; row < 6; ++row) {
        // Turns the image's row into OpenGL's y for a height of 6: row 0 is y 5 and row 5 is y 0.
        const tdc::u32 gl_y = 5 - row;
        for (tdc::u32 x = 0; x < 8; ++x) {
            // The viewport (2, 1, 4, 3) covers x 2 to 5 and y 1 to 3, which are rows 2 to 4 of the
            // image. The red block sits off centre vertically, so an image that was not flipped
            // would fail.
            const bool inside = x >= 2 && x < 6 && gl_y >= 1 && gl_y < 4;
            EXPECT_EQ(pixel(img, x, row), inside ? kRed : kBlack) << x << "," << row;
        }
    }
    // A full viewport clears everything again.
    r->set_viewport(gpu, 0, 0, 8, 6);
    r->clear_color_buffer_4f(0, 1, 0, 1);
    expect_all(present(r, w), kGreen);
}

TEST_F(GlRendererTest, SharingWindowsSeeOneAnothersObjects) {
    tdc::GlRenderer* ra = load_renderer();
    tdc::GlRenderer* rb = load_renderer();  // a worker window has a renderer of its own
    tdc::RenderWindow* a = open_window(ra, 4, 4);
    // The table belongs to the context that is current now, so it is fetched again after each
    // open_window below.
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    const tdc::u8 texels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const float floats[3] = {1.5f, -2.0f, 8.25f};
    GLuint texture = 0, buffer = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(floats), floats, GL_STATIC_DRAW);
    // Waits until the uploads are complete, so that the second context cannot read the objects
    // before their contents are there.
    gl->glFinish();

    // Sharing here crosses renderers: the new window belongs to rb while the window it shares with
    // belongs to ra.
    open_window(rb, 4, 4, a);
    gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    EXPECT_TRUE(gl->glIsTexture(texture));
    EXPECT_TRUE(gl->glIsBuffer(buffer));
    tdc::u8 texels_seen[16] = {};
    // Bindings are state of a single context; only the objects are shared. The texture and the
    // buffer must be bound again here before they can be read.
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels_seen);
    EXPECT_EQ(std::memcmp(texels, texels_seen, sizeof(texels)), 0);
    float floats_seen[3] = {};
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(floats_seen), floats_seen);
    EXPECT_THAT(floats_seen, ::testing::ElementsAreArray(floats));

    // A window that shares with nobody does not see them.
    open_window(ra, 4, 4);
    // Same renderer as the first window but no shared window given: sharing follows from the
    // argument to render_window_create, not from the renderer.
    gl = tdc::gl_current_functions();
    EXPECT_FALSE(gl->glIsTexture(texture));
    EXPECT_FALSE(gl->glIsBuffer(buffer));
}

TEST_F(GlRendererTest, ContextHandedToAnotherThreadRenders) {
    Traces traces;
    tdc::GlRenderer* r = load_renderer();
    tdc::RenderWindow* w = open_window(r, 6, 4);
    tdc::RendererGpu* gpu = r->get_default_gpu();
    r->clear_color_buffer_4f(1, 0, 0, 1);

    // Starts as true, the wrong answer, so the check below passes only if the thread really was
    // refused.
    bool taken_while_held = true;
    // open_window left the context current on the main thread, so another thread must not get it
    // until it has been let go.
    std::thread([&] { taken_while_held = r->make_current(w, true); }).join();
    EXPECT_FALSE(taken_while_held);
    EXPECT_TRUE(traces.contains("is current on thread"));

    // Lets go of the context on the thread that holds it; without this the worker's make_current
    // would be refused as above.
    ASSERT_TRUE(r->make_current(w, false));
    bool took = false, presented = false, released = false;
    std::thread([&] {
        took = r->make_current(w, true);
        r->clear_color_buffer_4f(0, 1, 0, 1);
        presented = r->present(gpu, w);
        // Released before the thread ends, so that the main thread can take the context back
        // further down.
        released = r->make_current(w, false);
    }).join();
    EXPECT_TRUE(took);
    EXPECT_TRUE(presented);
    EXPECT_TRUE(released);
    tdc::PresentedImage img;
    // At this point neither thread holds the context: the worker released it and the main thread
    // takes it again only afterwards. The presented image must be readable all the same.
    ASSERT_TRUE(r->read_presented_image(w, &img));
    expect_all(img, kGreen);

    ASSERT_TRUE(r->make_current(w, true));
    r->clear_color_buffer_4f(0, 0, 1, 1);
    expect_all(present(r, w), kBlue);
}

// The missing semicolon after vec4(1) is intended: it gives the driver a syntax error to report.
constexpr const char* kBrokenFragment = "#version 450\nout vec4 colour;\nvoid main() { colour = vec4(1) }\n";

TEST_F(GlRendererTest, CompileShaderStageAnswersTheDriver) {
    struct Case {
        const char* name;
        tdc::u32 type;
        const char* source;
        bool ok;
    };
    // The last two cases have nothing a driver could compile, a stage number that is not known and
    // a null source, and must still fail with a message in the buffer.
    const Case cases[] = {
        {"vertex", 0, "#version 450\nvoid main() { gl_Position = vec4(0.0); }\n", true},
        {"pixel", 1, "#version 450\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", true},
        {"compute", 5, "#version 450\nlayout(local_size_x = 1) in;\nvoid main() {}\n", true},
        {"syntax error", 1, kBrokenFragment, false},
        {"unknown stage", 12, "void main() {}", false},
        {"no source", 0, nullptr, false},
    };
    tdc::GlRenderer* r = load_renderer();
    open_window(r, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char error[512];
        // Filled with a non-zero byte, so a terminator found afterwards was written by the call.
        // On success the call has to write one too, leaving an empty message and not the old
        // contents.
        std::memset(error, 'x', sizeof(error));
        EXPECT_EQ(r->compile_shader_stage(c.type, c.source, error, sizeof(error)), c.ok);
        ASSERT_NE(std::memchr(error, '\0', sizeof(error)), nullptr);
        EXPECT_EQ(error[0] == '\0', c.ok) << error;
    }
}

TEST_F(GlRendererTest, CompileErrorIsCutAtTheBufferSizeAndTerminated) {
    tdc::GlRenderer* r = load_renderer();
    open_window(r, 2, 2);
    char full[4096];
    // The uncut message is fetched first and serves as the reference for the cut ones below.
    ASSERT_FALSE(r->compile_shader_stage(1, kBrokenFragment, full, sizeof(full)));
    const std::string message = full;
    // Longer than the largest small buffer, so each size in the loop really cuts the text.
    ASSERT_GT(message.size(), 8u);
    EXPECT_NE(message.find("error"), std::string::npos) << message;

    // The size includes the terminator: sizes 1, 2 and 8 leave room for 0, 1 and 7 characters of
    // the message.
    for (tdc::u32 size : {1u, 2u, 8u}) {
        SCOPED_TRACE(size);
        char buffer[16];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_FALSE(r->compile_shader_stage(1, kBrokenFragment, buffer, size));
        EXPECT_EQ(std::string(buffer), message.substr(0, size - 1));
        EXPECT_EQ(buffer[size], 'x');  // nothing past the buffer
    }
    // A caller that wants no message may pass no buffer; the result must still be false.
    EXPECT_FALSE(r->compile_shader_stage(1, kBrokenFragment, nullptr, 0));
}

TEST_F(GlRendererTest, DeviceAndVersionAreTheDriversOwn) {
    tdc::GlRenderer* r = load_renderer();
    tdc::RendererGpu* gpu = r->get_gpu(0);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(r->get_default_gpu(), gpu);
    EXPECT_EQ(r->get_gpu(1), nullptr);
    tdc::i32 major = 0, minor = 0;
    r->get_context_version(&major, &minor);  // asked before any window, as worker windows do
    // Major and minor are joined into one number for the comparison, so 4.5 gives 45 and is the
    // lowest version accepted.
    EXPECT_GE(major * 10 + minor, 45);

    tdc::RenderWindow* w = open_window(r, 2, 2);
    EXPECT_TRUE(r->gpu_create_context(gpu, w));
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    EXPECT_STREQ(gpu->name, reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER)));
    // rfind from position 0 can match only at the start, which makes this a prefix test. It ties
    // the suite to Mesa's software renderer, so on another driver this check fails.
    EXPECT_EQ(std::string(gpu->name).rfind("llvmpipe", 0), 0u) << gpu->name;
    // Either output may be left out; here only the major version is asked for.
    r->get_context_version(&major, nullptr);
    EXPECT_GE(major, 4);
    void* native = r->get_native_context(w);
    // The result is the address of a slot that holds the context's handle, so both the address and
    // what it points to must be non-null.
    ASSERT_NE(native, nullptr);
    EXPECT_NE(*static_cast<void**>(native), nullptr);
}

TEST_F(GlRendererTest, FixedFunctionStateReachesTheContext) {
    tdc::GlRenderer* r = load_renderer();
    open_window(r, 2, 2);
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    // All the entries differ, 1 to 16 in one matrix and 100 down to 85 in the other, so a
    // transposed matrix or two swapped arguments would be noticed.
    float projection[16] = {}, modelview[16] = {};
    for (int i = 0; i < 16; ++i) {
        projection[i] = static_cast<float>(i + 1);
        modelview[i] = static_cast<float>(100 - i);
    }
    r->load_fixed_function_matrices(projection, modelview, 0, 0);
    r->load_fixed_function_matrices(nullptr, nullptr, 0, 0);  // none keeps both
    float p[16] = {}, mv[16] = {};
    gl->glGetFloatv(GL_PROJECTION_MATRIX, p);
    gl->glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    EXPECT_THAT(p, ::testing::ElementsAreArray(projection));
    EXPECT_THAT(mv, ::testing::ElementsAreArray(modelview));

    for (bool on : {true, false}) {
        r->set_two_sided_light_model(on);
        // Neither GL_TRUE nor GL_FALSE, so a query that writes nothing cannot pass for an answer.
        GLint two_sided = -1;
        gl->glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &two_sided);
        EXPECT_EQ(two_sided, on ? GL_TRUE : GL_FALSE);
    }
}

TEST_F(GlRendererTest, RenderTargetIsFoundByIdAndBlitsIntoTheWindow) {
    Traces traces;
    tdc::GlRenderer* r = load_renderer();
    tdc::RenderWindow* w = open_window(r, 8, 4);
    tdc::RenderTarget* target = r->render_target_create(2, 2);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(r->get_render_target(target->id), target);
    // The only target made here has target->id, so this one is unknown and the lookup must give
    // null.
    EXPECT_EQ(r->get_render_target(target->id + 1000), nullptr);
    EXPECT_NE(target->color_texture, 0u);

    // While the target is bound, clears go into it; binding null sends them back to the window.
    // The window is then made red, so the green checked below can only have come from the blit,
    // which also stretches 2 x 2 pixels over 8 x 4.
    ASSERT_TRUE(r->render_target_bind(target));
    r->clear_color_buffer_4f(0, 1, 0, 1);
    ASSERT_TRUE(r->render_target_bind(nullptr));
    r->clear_color_buffer_4f(1, 0, 0, 1);
    EXPECT_TRUE(r->render_target_blit(target));
    expect_all(present(r, w), kGreen);

    EXPECT_FALSE(r->render_target_blit(nullptr));
    EXPECT_TRUE(traces.contains("render_target_blit: no render target"));
    // A target that this renderer did not create must be refused just as null is.
    tdc::RenderTarget stranger;
    EXPECT_FALSE(r->render_target_blit(&stranger));
    // Copied first, because the target must not be read once it has been destroyed.
    const tdc::u32 id = target->id;
    EXPECT_TRUE(r->render_target_destroy(target));
    EXPECT_EQ(r->get_render_target(id), nullptr);
}

TEST_F(GlRendererTest, MissingEglOrContextFailsWithATrace) {
    struct Case {
        const char* name;
        tdc::EglHeadlessOptions options;
        const char* trace;
    };
    // The options are the library to load and the OpenGL version to ask for. The first case fails
    // at loading the library, the second only when the context is created, and each has to leave
    // its own trace.
    const Case cases[] = {
        {"missing EGL", {"libtdn-no-such-egl.so.1", 4, 5}, "cannot be loaded"},
        {"impossible version", {"libEGL.so.1", 9, 9}, "eglCreateContext for OpenGL 9.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Traces traces;
        // Built directly on a backend with chosen options, so the kernel does not know it and
        // there is nothing to unload.
        tdc::GlRenderer r(tdc::make_egl_headless_backend(c.options));
        EXPECT_FALSE(r.init());
        EXPECT_TRUE(traces.contains(c.trace));
        EXPECT_EQ(r.get_default_gpu(), nullptr);
        // After a failed init a window can still be obtained and disposed, but creating, making
        // current and presenting must return false and not crash.
        tdc::RenderWindow* w = r.render_window_obtain();
        tdc::RenderWindowData data;
        data.width = data.height = 4;
        EXPECT_FALSE(r.render_window_create(w, data, nullptr));
        EXPECT_FALSE(r.make_current(w, true));
        EXPECT_FALSE(r.present(nullptr, w));
        r.render_window_dispose_final(w);
        r.render_window_dispose(w);
    }
}

TEST_F(GlRendererTest, BadWindowsAndMissingContextsAreRefused) {
    Traces traces;
    tdc::GlRenderer* r = load_renderer();
    tdc::RenderWindowData data;
    data.width = data.height = 4;
    tdc::RenderWindow plain;  // not one of this renderer's windows
    tdc::RenderWindow* fresh = r->render_window_obtain();
    // Recorded by hand as open_window would do, so TearDown disposes it whichever check fails.
    windows_.emplace_back(r, fresh);

    EXPECT_FALSE(r->render_window_create(nullptr, data, nullptr));
    EXPECT_FALSE(r->render_window_create(&plain, data, nullptr));
    // The window is offered as its own sharing partner; as it has not been created yet, it has no
    // context to share.
    EXPECT_FALSE(r->render_window_create(fresh, data, fresh));  // shared window not created
    EXPECT_FALSE(r->make_current(nullptr, true));
    EXPECT_FALSE(r->make_current(fresh, true));
    EXPECT_FALSE(r->present(r->get_default_gpu(), fresh));
    tdc::PresentedImage img;
    EXPECT_FALSE(r->read_presented_image(fresh, &img));
    EXPECT_TRUE(traces.contains("the render window was not created"));

    // A width of 1048576 pixels. The refusal must leave the window uncreated, since the same
    // window is created with width 4 just below.
    data.width = 1u << 20;
    EXPECT_FALSE(r->render_window_create(fresh, data, nullptr));
    EXPECT_TRUE(traces.contains("exceeds the driver's limit"));
    data.width = 4;
    ASSERT_TRUE(r->render_window_create(fresh, data, nullptr));
    EXPECT_FALSE(r->render_window_create(fresh, data, nullptr));
    EXPECT_TRUE(traces.contains("exists already"));
    EXPECT_FALSE(r->read_presented_image(fresh, &img));  // nothing presented yet

    // Nothing current on this thread: drawing calls trace and change nothing.
    std::thread([&] {
        const float rgba[4] = {1, 1, 1, 1};
        r->clear_color_buffer(rgba);
        r->clear_color_buffer(nullptr);
        r->set_viewport(r->get_default_gpu(), 0, 0, 4, 4);
        r->load_fixed_function_matrices(rgba, nullptr, 0, 0);
        r->set_two_sided_light_model(true);
        char error[64] = "x";
        EXPECT_FALSE(r->compile_shader_stage(0, "void main() {}", error, sizeof(error)));
        // The array held "x" before the call, so the message must have replaced it.
        EXPECT_STREQ(error, "no current OpenGL context");
        EXPECT_EQ(r->render_target_create(2, 2), nullptr);
    }).join();
    EXPECT_TRUE(traces.contains("clear_color_buffer_4f without a current render window") ||
                traces.contains("clear_color_buffer without a current render window"));
}

// The device probe's context becomes the first window's when it serves it; otherwise it goes and
// the window gets one of its own.
TEST_F(GlRendererTest, TheProbesContextServesTheFirstWindow) {
    struct Case {
        const char* name;
        bool debug_context;
        int contexts_after_first;
    };
    // The numbers include the probe's context: 1 means that the first window took it over, 2 that
    // the window got one of its own.
    const Case cases[] = {{"plain window", false, 1}, {"debug context", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test keeps its own share of the backend, so it can read the count while the renderer
        // uses it.
        auto backend = std::make_shared<CountingBackend>();
        tdc::GlRenderer r(backend);
        ASSERT_TRUE(r.init());
        EXPECT_EQ(backend->contexts, 1);
        ASSERT_NE(r.get_default_gpu(), nullptr);
        EXPECT_EQ(std::string(r.get_default_gpu()->name).rfind("llvmpipe", 0), 0u);
        tdc::RenderWindowData data;
        data.width = data.height = 4;
        data.debug_context = c.debug_context;
        // The renderer lives on the stack and is gone before TearDown runs, so its windows are not
        // recorded in the fixture but disposed at the end of the loop below.
        tdc::RenderWindow* first = r.render_window_obtain();
        ASSERT_TRUE(r.render_window_create(first, data, nullptr));
        EXPECT_EQ(backend->contexts, c.contexts_after_first);
        tdc::RenderWindow* second = r.render_window_obtain();
        ASSERT_TRUE(r.render_window_create(second, data, nullptr));
        // The probe's context can serve one window at most, so the second window adds a context in
        // both cases.
        EXPECT_EQ(backend->contexts, c.contexts_after_first + 1);
        for (tdc::RenderWindow* w : {first, second}) {
            ASSERT_TRUE(r.make_current(w, true));
            r.clear_color_buffer_4f(0, 1, 0, 1);
            ASSERT_TRUE(r.present(nullptr, w));
            tdc::PresentedImage img;
            ASSERT_TRUE(r.read_presented_image(w, &img));
            expect_all(img, kGreen);
            r.render_window_dispose(w);
        }
    }
}

// A frame is flushed at its end only where another context may read what it drew; present's
// read-back sees it anyway.
TEST_F(GlRendererTest, FrameEndFlushesOnlyForContextsThatShare) {
    auto backend = std::make_shared<CountingBackend>();
    tdc::GlRenderer r(backend);
    ASSERT_TRUE(r.init());
    tdc::RenderWindowData data;
    data.width = data.height = 4;
    tdc::RenderWindow* lone = r.render_window_obtain();
    ASSERT_TRUE(r.render_window_create(lone, data, nullptr));
    // Draws one frame and returns how many flushes it caused, as a difference because the counter
    // is shared and keeps running. The test makes no make_current call of its own, so the clear
    // depends on what frame_begin leaves current.
    const auto frame = [&](tdc::RenderWindow* w, float red) {
        const int before = CountingBackend::flushes.load();
        r.frame_begin(nullptr, w);
        r.clear_color_buffer_4f(red, 0, 1, 1);
        EXPECT_TRUE(r.frame_end(nullptr, w));
        return CountingBackend::flushes.load() - before;
    };
    EXPECT_EQ(frame(lone, 1), 0);
    tdc::PresentedImage img = present(&r, lone);
    expect_all(img, (Rgba{255, 0, 255, 255}));

    tdc::RenderWindow* sharer = r.render_window_obtain();
    ASSERT_TRUE(r.render_window_create(sharer, data, lone));
    // Creating the sharer changes the older window too: from now on both sides must flush, as
    // either may read what the other drew.
    EXPECT_EQ(frame(lone, 0), 1);
    EXPECT_EQ(frame(sharer, 0), 1);
    r.render_window_dispose(sharer);
    // Once its only sharing partner is gone, the window stops flushing again.
    EXPECT_EQ(frame(lone, 0), 0);

    ASSERT_NE(r.get_native_context(lone), nullptr);  // the host may share it from here on
    // No window shares with this one now, yet handing out the native context alone is enough to
    // bring the flush back.
    EXPECT_EQ(frame(lone, 0), 1);
    expect_all(present(&r, lone), kBlue);
    r.render_window_dispose(lone);
}

// A frame never ends inside a display list, whoever opened it; the first time is traced.
TEST_F(GlRendererTest, FrameEndEndsADisplayListLeftOpen) {
    Traces traces;
    tdc::GlRenderer* r = load_renderer();
    tdc::RenderWindow* w = open_window(r, 4, 4);
    // Serves only to look up glNewList, so that the list is opened past the renderer, as a foreign
    // caller would do. It has to be opened before the lookup.
    CountingBackend backend;
    ASSERT_TRUE(backend.open());
    auto new_list = reinterpret_cast<decltype(&::glNewList)>(backend.get_proc_address("glNewList"));
    ASSERT_NE(new_list, nullptr);
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    // Two rounds: the first must end the list and trace it, the second must end it again without a
    // second trace.
    for (int frame = 0; frame < 2; ++frame) {
        new_list(7, GL_COMPILE);
        EXPECT_TRUE(r->frame_end(nullptr, w));
        GLint open = -1;
        // GL_LIST_INDEX is the number of the list being built, or 0 when none is open.
        gl->glGetIntegerv(GL_LIST_INDEX, &open);
        EXPECT_EQ(open, 0);
    }
    const std::string all = traces.all();
    const std::string trace = "frame_end: display list 7 was left open";
    const size_t first = all.find(trace);
    ASSERT_NE(first, std::string::npos) << all;
    // The search goes on behind the first match, so a second trace of the same text would be found
    // here.
    EXPECT_EQ(all.find(trace, first + trace.size()), std::string::npos) << all;
    // glNewList inside an open list is an error in OpenGL, and so is glEndList without one. No
    // error after both rounds shows that each list was closed exactly once.
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // With a GL_COMPILE list still open, this clear would be recorded and not carried out, and the
    // image would not turn green.
    r->clear_color_buffer_4f(0, 1, 0, 1);
    expect_all(present(r, w), kGreen);
}

}  // namespace
