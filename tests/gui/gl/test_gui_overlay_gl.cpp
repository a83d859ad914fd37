// The OpenGL renderer's overlay draw against pixels: the known batch's regions, the clip edge, the
// clear colour around them, the state of the context left as it was, and batches it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fakes/captured_traces.h"
#include "gl_functions.h"
#include "gl_renderer.h"
#include "gui/overlay_batches.h"
#include "tdc/kernel.h"

namespace {

using gui_test::Rgba;

// Draws overlay batches with the core OpenGL renderer into a square window and checks the pixels
// read back after the present. The fixture loads the renderer, creates the window and makes its
// context current, which the direct GL calls of the state test depend on. A frame runs in a fixed
// order: frame begin, clear, overlay draw, frame end, present, read back. Traces are captured
// throughout and printed when a test fails.
class GlOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = tdc::Kernel::get().load_core_opengl_renderer_plugin();
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(renderer_->init());
        window_ = renderer_->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = data.height = gui_test::kBatchSide;
        ASSERT_TRUE(renderer_->render_window_create(window_, data, nullptr));
        ASSERT_TRUE(renderer_->make_current(window_, true));
        gpu_ = renderer_->get_default_gpu();
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so the renderer may be null.
    // The window is disposed of before the plugin that made it is unloaded.
    void TearDown() override {
        if (HasFailure()) std::fprintf(stderr, "traces:\n%s", traces_.all().c_str());
        if (renderer_) {
            renderer_->render_window_dispose_final(window_);
            renderer_->render_window_dispose(window_);
            tdc::Kernel::get().unload_plugin(renderer_);
        }
    }

    // A frame cleared to the clear colour with the batch drawn over it, as presented.
    tdc::PresentedImage draw(const tdc::OverlayBatch& batch, bool* drawn = nullptr) {
        // The list vector is a local that outlives the overlay call, since the view is built with
        // it. The frame is ended and presented even when the batch is refused, so a refused batch
        // can be checked by its pixels too.
        renderer_->frame_begin(gpu_, window_);
        clear();
        std::vector<tdc::OverlayList> lists;
        const bool ok = renderer_->overlay_draw(gpu_, window_, batch.view(lists));
        if (drawn) *drawn = ok;
        EXPECT_TRUE(renderer_->frame_end(gpu_, window_));
        return present();
    }
    // In 8 bits this colour is 0, 64, 128, 255, because 0.25 * 255 is 63.75 and 0.5 * 255 is
    // 127.5. Rounding may differ by one, which is why the tests compare within a level.
    void clear() {
        renderer_->set_viewport(gpu_, 0, 0, gui_test::kBatchSide, gui_test::kBatchSide);
        renderer_->clear_color_buffer_4f(0.0f, 0.25f, 0.5f, 1.0f);
    }
    tdc::PresentedImage present() {
        tdc::PresentedImage img;
        EXPECT_TRUE(renderer_->present(gpu_, window_));
        EXPECT_TRUE(renderer_->read_presented_image(window_, &img));
        return img;
    }
    static Rgba at(const tdc::PresentedImage& img, int x, int y) { return gui_test::pixel_at(img, x, y); }
    static bool near(Rgba a, Rgba b) { return gui_test::within_a_level(a, b); }
    static std::string text(Rgba c) { return gui_test::rgba_text(c); }

    test_fakes::CapturedTraces traces_;
    tdc::Renderer* renderer_ = nullptr;
    tdc::RenderWindow* window_ = nullptr;
    tdc::RendererGpu* gpu_ = nullptr;
};

TEST_F(GlOverlayTest, TheKnownBatchDrawsItsRegionsAndNothingElse) {
    const auto quarters = gui_test::quarter_texture();
    bool drawn = false;
    // The batch receives a raw pointer, so the local that owns the texture must stay alive until
    // the draw is done.
    const tdc::PresentedImage img = draw(gui_test::known_batch(quarters->get_data_ptr()), &drawn);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(img.width, static_cast<tdc::u32>(gui_test::kBatchSide));
    // The pixel at 80, 80 lies outside the batch's regions. It is checked against the clear colour
    // first and then serves as the reference for the rest of the image.
    const Rgba clear = at(img, 80, 80);
    ASSERT_TRUE(near(clear, {0, 64, 128, 255})) << text(clear);
    for (const std::string& fault : gui_test::known_batch_faults(img, clear)) ADD_FAILURE() << fault;
}

TEST_F(GlOverlayTest, TheStateOfTheContextIsTheSameAfterwards) {
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    auto* glr = dynamic_cast<tdc::GlRenderer*>(renderer_);
    ASSERT_NE(glr, nullptr);
    renderer_->frame_begin(gpu_, window_);
    clear();

    // What a script may have left: a render target bound, depth testing, a scissor, a program,
    // blending of its own, culling, another texture unit, a vertex array of its own.
    tdc::RenderTarget* target = glr->render_target_create(32, 32);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(renderer_->render_target_bind(target));
    renderer_->set_depth_test_state(true);
    // The viewport and scissor numbers all differ, so a restore that swaps two of them or mixes up
    // the boxes changes the snapshot.
    renderer_->set_viewport(gpu_, 3, 4, 20, 21);
    ASSERT_TRUE(renderer_->set_scissor(gpu_, 5, 6, 7, 8));
    ASSERT_TRUE(renderer_->set_scissor_state(true));
    const GLuint program = gl->glCreateProgram();
    const GLuint shader = gl->glCreateShader(GL_VERTEX_SHADER);
    const char* source = "#version 130\nvoid main() { gl_Position = vec4(0.0); }\n";
    gl->glShaderSource(shader, 1, &source, nullptr);
    gl->glCompileShader(shader);
    gl->glAttachShader(program, shader);
    gl->glLinkProgram(program);
    gl->glUseProgram(program);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_ONE, GL_ONE);
    gl->glEnable(GL_CULL_FACE);
    gl->glActiveTexture(GL_TEXTURE3);
    GLuint vertex_array = 0;
    gl->glGenVertexArrays(1, &vertex_array);
    gl->glBindVertexArray(vertex_array);

    // Collects ten bindings and blend values, the two boxes of four numbers and five enable flags,
    // 23 integers in a fixed order, so that two snapshots can be compared as vectors.
    const auto snapshot = [&] {
        std::vector<GLint> v;
        for (GLenum name :
             {GL_DRAW_FRAMEBUFFER_BINDING, GL_CURRENT_PROGRAM, GL_ACTIVE_TEXTURE, GL_VERTEX_ARRAY_BINDING,
              GL_ARRAY_BUFFER_BINDING, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA,
              GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB}) {
            GLint value = -1;
            gl->glGetIntegerv(name, &value);
            v.push_back(value);
        }
        GLint box[4];
        gl->glGetIntegerv(GL_VIEWPORT, box);
        v.insert(v.end(), box, box + 4);
        gl->glGetIntegerv(GL_SCISSOR_BOX, box);
        v.insert(v.end(), box, box + 4);
        for (GLenum cap : {GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_BLEND, GL_CULL_FACE, GL_STENCIL_TEST})
            v.push_back(gl->glIsEnabled(cap));
        return v;
    };
    // Taken after all the state is set and right before the draw, so a difference can come only
    // from the overlay draw or the batch built for it.
    const std::vector<GLint> before = snapshot();
    const auto quarters = gui_test::quarter_texture();
    const tdc::OverlayBatch batch = gui_test::known_batch(quarters->get_data_ptr());
    std::vector<tdc::OverlayList> lists;
    EXPECT_TRUE(renderer_->overlay_draw(gpu_, window_, batch.view(lists)));
    EXPECT_EQ(snapshot(), before);

    // The test's own state is undone before the frame ends, and objects are unbound before they
    // are deleted: OpenGL keeps a program that is in use alive until it no longer is.
    gl->glBindVertexArray(0);
    gl->glDeleteVertexArrays(1, &vertex_array);
    gl->glUseProgram(0);
    gl->glDeleteProgram(program);
    gl->glDeleteShader(shader);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_CULL_FACE);
    gl->glActiveTexture(GL_TEXTURE0);
    renderer_->set_depth_test_state(false);
    renderer_->set_scissor_state(false);
    ASSERT_TRUE(renderer_->render_target_unbind(nullptr));
    EXPECT_TRUE(glr->render_target_destroy(target));
    EXPECT_TRUE(renderer_->frame_end(gpu_, window_));
    // Drawn into the window's own framebuffer, not the target that was bound.
    const tdc::PresentedImage img = present();
    // Red at 32, 32 comes from the batch. The bound target was 32 by 32, with pixels 0 to 31, so a
    // draw that had gone there would have left the clear colour here.
    EXPECT_TRUE(near(at(img, 32, 32), {255, 0, 0, 255})) << text(at(img, 32, 32));
}

TEST_F(GlOverlayTest, ABatchRunningPastItsListsIsRefusedAndDrawsNothing) {
    const auto quarters = gui_test::quarter_texture();
    // The spoil functions capture nothing, so the lambdas convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(tdc::OverlayBatch&);
    };
    // Each case breaks one value of an otherwise good batch, so a refusal can be put down to that
    // value.
    const Case cases[] = {
        {"indices past the list", [](tdc::OverlayBatch& b) { b.lists[0].commands[0].index_count = 600; }},
        {"an index past the vertices", [](tdc::OverlayBatch& b) { b.lists[0].indices[0] = 60000; }},
        {"a vertex offset past the vertices",
         [](tdc::OverlayBatch& b) { b.lists[1].commands[0].vertex_offset = 80000; }},
        {"a clip rectangle that is not finite",
         [](tdc::OverlayBatch& b) { b.lists[0].commands[1].clip[2] = NAN; }},
        {"a display that is not finite", [](tdc::OverlayBatch& b) { b.display_size[0] = INFINITY; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, or the damage of one would carry over to the next.
        tdc::OverlayBatch batch = gui_test::known_batch(quarters->get_data_ptr());
        c.spoil(batch);
        // Starts as true, so that the check below fails unless the draw really answered false.
        bool drawn = true;
        const tdc::PresentedImage img = draw(batch, &drawn);
        EXPECT_FALSE(drawn);
        // An accepted batch paints this pixel red; the clear colour shows that nothing was drawn
        // before the refusal.
        EXPECT_TRUE(near(at(img, 32, 32), {0, 64, 128, 255})) << text(at(img, 32, 32));
    }
    EXPECT_TRUE(traces_.contains("overlay_draw: list"));
}

}  // namespace
