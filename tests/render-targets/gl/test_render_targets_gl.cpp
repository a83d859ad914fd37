// Render targets of the core OpenGL renderer through the renderer's target operations: colours read
// back from the target itself, resize, binding, every shape drawn into by small programs, and
// shapes it does not make.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakes/captured_traces.h"
#include "gl_functions.h"
#include "gl_renderer.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdc/kernel.h"
#include "tdc/pixel_format.h"
#include "tdn/render_target.h"

namespace {

using Rgba = std::array<tdc::u8, 4>;

// Loads the OpenGL renderer and keeps an 8x8 window's context current, which the raw GL calls of
// the tests depend on. The helpers make a target, draw into whatever is bound and read pixels
// back, so a test compares colours instead of GL state. Targets are not released by the fixture;
// they are left to the window and the renderer going away.
class GlRenderTargets : public ::testing::Test {
protected:
    void SetUp() override {
        tdc::Renderer* loaded = tdc::Kernel::get().load_core_opengl_renderer_plugin();
        ASSERT_NE(loaded, nullptr);
        ASSERT_TRUE(loaded->init());
        r = dynamic_cast<tdc::GlRenderer*>(loaded);
        ASSERT_NE(r, nullptr);
        window = r->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = 8;
        data.height = 8;
        // No window to share with is passed here; the test with two contexts passes this one when
        // it creates its second window.
        ASSERT_TRUE(r->render_window_create(window, data, nullptr));
        ASSERT_TRUE(r->make_current(window, true));
    }
    // Runs even when SetUp stopped at a failed ASSERT, hence the null checks. The order matters:
    // programs are deleted while their context still exists, then the window goes, and the plugin
    // that holds the code for both is unloaded last.
    void TearDown() override {
        for (GLuint p : programs_) gl().glDeleteProgram(p);
        if (window) {
            r->render_window_dispose_final(window);
            r->render_window_dispose(window);
        }
        if (r) {
            EXPECT_EQ(tdc::Kernel::get().unload_plugin(r), 1);
        }
    }
    // Defaults to one colour buffer without multisampling. A refused shape comes back as null,
    // which the limit tests rely on, so the helper itself checks nothing.
    tdc::RenderTarget* create(tdc::u32 width, tdc::u32 height, tdc::u64 colors = 1, tdc::i32 samples = 0) {
        return r->render_target_create(r->get_default_gpu(), width, height, tdc::ConvertInt2Pf(3), colors,
                                       true, false, true, samples, false);
    }
    // Looked up on each call instead of being stored, because a test may make another context
    // current. The result is dereferenced unchecked, so a context has to be current.
    const tdc::GlFunctions& gl() const { return *tdc::gl_current_functions(); }
    // A program drawing a full-window triangle at depth `z` (clip space) and scale 1, its first output the
    // uniform "colour" and its second the colour's inverse.
    GLuint program() {
        // The corners come from gl_VertexID alone, so no vertex buffer is needed: ids 0, 1 and 2
        // give p = (0,0), (2,0) and (0,2). At scale 1 that is (-1,-1), (3,-1) and (-1,3) in clip
        // space, a triangle that covers the whole viewport.
        const char* vertex =
            "#version 330\n"
            "uniform vec4 z;  // depth in x, scale in y\n"
            "void main() {\n"
            "    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
            "    gl_Position = vec4(p * 2.0 * z.y - 1.0, z.x, 1.0);\n"
            "}\n";
        // The inverse keeps alpha at 1, so red in the first output means cyan in the second. Two
        // different colours from one draw show whether each output reached its own buffer.
        const char* pixel =
            "#version 330\n"
            "uniform vec4 colour;\n"
            "layout(location = 0) out vec4 first;\n"
            "layout(location = 1) out vec4 second;\n"
            "void main() { first = colour; second = vec4(1.0 - colour.rgb, 1.0); }\n";
        const GLuint p = gl().glCreateProgram();
        for (auto [type, text] :
             {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, {GLenum(GL_FRAGMENT_SHADER), pixel}}) {
            const GLuint shader = gl().glCreateShader(type);
            gl().glShaderSource(shader, 1, &text, nullptr);
            gl().glCompileShader(shader);
            gl().glAttachShader(p, shader);
            // An attached shader is only marked for deletion here and lives on until its program
            // is deleted, so TearDown has just the programs to free.
            gl().glDeleteShader(shader);
        }
        gl().glLinkProgram(p);
        GLint linked = 0;
        gl().glGetProgramiv(p, GL_LINK_STATUS, &linked);
        // Compile status is not asked for separately: a shader that failed to compile makes the
        // link fail, and that shows here.
        EXPECT_TRUE(linked);
        programs_.push_back(p);
        return p;
    }
    // Draws into the framebuffer bound at the time, so bind the target first. The program must be
    // in use before the uniforms are set, since glUniform4fv acts on the current program.
    void draw(GLuint p, std::array<float, 4> colour, float z = 0.0f) {
        gl().glUseProgram(p);
        gl().glUniform4fv(gl().glGetUniformLocation(p, "colour"), 1, colour.data());
        const GLfloat depth[4] = {z, 1, 0, 0};
        gl().glUniform4fv(gl().glGetUniformLocation(p, "z"), 1, depth);
        gl().glDrawArrays(GL_TRIANGLES, 0, 3);
        gl().glUseProgram(0);
    }
    static Rgba at(const tdc::PresentedImage& img, tdc::u32 x, tdc::u32 y) {
        // Four bytes per pixel, rows packed without padding: in an image 8 wide, x 3 in row 2
        // starts at byte (2 * 8 + 3) * 4 = 76.
        const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }
    // A failed read is recorded but does not stop the test. Cube faces and array layers are chosen
    // with `layer`; the default of -1 serves the targets that have neither.
    tdc::PresentedImage read(tdc::RenderTarget* rt, tdc::u32 index = 0, tdc::i64 layer = -1) {
        tdc::PresentedImage img;
        EXPECT_TRUE(r->render_target_read(rt, &img, index, layer));
        return img;
    }
    static void expect_all(const tdc::PresentedImage& img, Rgba colour) {
        // Checked before the loop, which reads up to i + 3 and needs whole pixels. A failed ASSERT
        // leaves only this helper, not the calling test. The number printed on a mismatch is the
        // pixel's index: 5 in an image 4 wide is x 1, row 1.
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            ASSERT_EQ((Rgba{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]}), colour)
                << i / 4;
    }

    tdc::GlRenderer* r = nullptr;
    tdc::RenderWindow* window = nullptr;
    std::vector<GLuint> programs_;
};

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kCyan{0, 255, 255, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};

TEST_F(GlRenderTargets, ClearAndResizeAreReadBackFromTheTarget) {
    tdc::RenderTarget* rt = create(4, 2);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(r->render_target_get_by_id(rt->id), rt);
    r->render_target_clear_color_buffer(rt, 0, 0, 1, 0, 1);
    tdc::PresentedImage img;
    ASSERT_TRUE(r->render_target_read(rt, &img));
    EXPECT_EQ(img.width, 4u);
    EXPECT_EQ(img.height, 2u);
    expect_all(img, {0, 255, 0, 255});

    // One side shrinks and the other grows, and neither matches the old size, so stale or swapped
    // dimensions would show. The target is cleared again because its new buffers are not expected
    // to carry the old picture.
    r->render_target_resize(rt, 3, 5);
    r->render_target_clear_color_buffer(rt, 0, 0, 0, 1, 1);
    ASSERT_TRUE(r->render_target_read(rt, &img));
    EXPECT_EQ(img.width, 3u);
    EXPECT_EQ(img.height, 5u);
    expect_all(img, {0, 0, 255, 255});
}

TEST_F(GlRenderTargets, BindingIsReportedAndClearsLeaveItAlone) {
    tdc::RenderTarget* a = create(2, 2);
    tdc::RenderTarget* b = create(2, 2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(r->render_target_get_current(), nullptr);
    ASSERT_TRUE(r->render_target_bind(a));
    // The three clears work as a probe. If the clear of b changed the binding, the green one would
    // land in b and leave a red; reading a as green and b as blue rules that out.
    r->clear_color_buffer_4f(1, 0, 0, 1);                   // the bound target
    r->render_target_clear_color_buffer(b, 0, 0, 0, 1, 1);  // another one, by the target's clear
    r->clear_color_buffer_4f(0, 1, 0, 1);                   // still the bound one
    EXPECT_EQ(r->render_target_get_current(), a);
    tdc::PresentedImage img;
    ASSERT_TRUE(r->render_target_read(a, &img));
    expect_all(img, {0, 255, 0, 255});
    ASSERT_TRUE(r->render_target_read(b, &img));
    expect_all(img, {0, 0, 255, 255});
    EXPECT_TRUE(r->render_target_unbind(a));
    EXPECT_EQ(r->render_target_get_current(), nullptr);
    EXPECT_TRUE(r->render_target_submit(a));
    EXPECT_FALSE(r->render_target_apply_cmaa_intel());
    // Copied before the kill, because the target must not be touched afterwards. The lookup by id
    // then has to come back empty.
    const tdc::u32 id = a->id;
    EXPECT_TRUE(r->render_target_kill(r->get_default_gpu(), a));
    EXPECT_EQ(r->render_target_get_by_id(id), nullptr);
}

TEST_F(GlRenderTargets, SizesAndShapesPastTheLimitsMakeNothing) {
    struct Case {
        const char* what;
        tdc::u32 width, height;
        tdc::u64 colors;
        tdc::i32 samples;
    };
    const Case cases[] = {
        {"side 0", 0, 4, 1, 0},
        {"side 16385", 16385, 4, 1, 0},
        {"count read from -1", 4, 4, ~0ull, 0},
        {"9 colour buffers", 4, 4, 9, 0},
        {"8 samples", 4, 4, 1, 8},
        {"-1 samples", 4, 4, 1, -1},
    };
    // The traces are captured afresh for each case, so a message from an earlier refusal cannot
    // satisfy a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(create(c.width, c.height, c.colors, c.samples), nullptr);
        EXPECT_TRUE(traces.contains("render_target_create"));
    }
    tdc::RenderTarget* rt = create(2, 2);
    ASSERT_NE(rt, nullptr);
    test_fakes::CapturedTraces traces;
    // The target has one colour buffer, so index 0 is the last valid one and 1 is the first to be
    // refused.
    r->render_target_clear_color_buffer(rt, 1, 1, 1, 1, 1);
    EXPECT_TRUE(traces.contains("has no colour buffer 1"));
}

TEST_F(GlRenderTargets, EveryCreatorRefusesShapesPastTheContextsLimits) {
    tdc::RendererGpu* gpu = r->get_default_gpu();
    const tdc::PIXEL_FORMAT rgba8 = tdc::ConvertInt2Pf(3);
    GLint layers = 0;
    // The layer limit differs between drivers, so it is asked of the context and the case below
    // uses one more than the answer. The other shapes are fixed numbers.
    gl().glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
    struct Case {
        const char* what;
        std::function<tdc::RenderTarget*()> make;
    };
    // The calls are wrapped in functions so that they run inside the loop, after the trace capture
    // has started. Called while the table is built, their messages would be missed.
    const Case cases[] = {
        {"renderbuffers of side 16385",
         [&] { return r->render_target_create_rb_depth_color(gpu, 16385, 4, rgba8, 1, 1, 1, 0); }},
        {"9 renderbuffers",
         [&] { return r->render_target_create_rb_depth_color(gpu, 4, 4, rgba8, 1, 9, 1, 0); }},
        {"renderbuffers of 8 samples",
         [&] { return r->render_target_create_rb_depth_color(gpu, 4, 4, rgba8, 1, 1, 1, 8); }},
        {"a rectangle of side 0",
         [&] { return r->render_target_create_rect(gpu, 0, 4, rgba8, 1, 1, true, 1, 0); }},
        {"a multisampled rectangle",
         [&] { return r->render_target_create_rect(gpu, 4, 4, rgba8, 1, 1, true, 1, 4); }},
        {"a cube of side 16385",
         [&] { return r->render_target_create_cube(gpu, 16385, rgba8, false, 0, true, false); }},
        {"a multisampled cube",
         [&] { return r->render_target_create_cube(gpu, 4, rgba8, false, 4, true, false); }},
        {"an array past the layer limit",
         [&] {
             return r->render_target_create_2d_array(gpu, static_cast<tdc::u64>(layers) + 1, false, 4, 4,
                                                     rgba8, 0, true, false);
         }},
        {"an array of no layers",
         [&] { return r->render_target_create_2d_array(gpu, 0, false, 4, 4, rgba8, 0, true, false); }},
        {"an array of width -1",
         [&] { return r->render_target_create_2d_array(gpu, 2, false, -1, 4, rgba8, 0, true, false); }},
        {"a depth target of side 16385",
         [&] { return r->render_target_create_depth_only(gpu, 16385, 4, false, 1); }},
        {"an unknown pixel format",
         [&] {
             return r->render_target_create(gpu, 4, 4, tdc::ConvertInt2Pf(0), 1, true, false, true, 0, false);
         }},
        {"no buffer at all",
         [&] { return r->render_target_create(gpu, 4, 4, rgba8, 0, false, false, true, 0, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_fakes::CapturedTraces traces;
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_TRUE(traces.contains("no render target of"));
    }
    tdc::RenderTarget* rt = create(2, 2);
    ASSERT_NE(rt, nullptr);
    test_fakes::CapturedTraces traces;
    // A resize has to check the new size before it gives up the old buffers. Both the recorded
    // width and a real read must still say 2 after the refusal.
    r->render_target_resize(rt, 16385, 2);
    EXPECT_TRUE(traces.contains("render_target_resize"));
    EXPECT_EQ(rt->width, 2u);  // the old buffers stay
    EXPECT_EQ(read(rt).width, 2u);
}

TEST_F(GlRenderTargets, TwoColourBuffersKeepTheirOwnClearsAndOutputs) {
    const tdc::PIXEL_FORMAT rgba8 = tdc::ConvertInt2Pf(3);
    struct Case {
        const char* what;
        tdc::RenderTarget* rt;
    };
    // Three kinds of storage behind the same two-buffer layout. The targets are made while the
    // table is filled, so a failed creation only shows at the null check in the loop.
    const Case cases[] = {
        {"textures",
         r->render_target_create(r->get_default_gpu(), 4, 4, rgba8, 2, true, false, true, 0, false)},
        {"rectangle textures",
         r->render_target_create(r->get_default_gpu(), 4, 4, rgba8, 2, false, true, false, 0, false)},
        {"renderbuffers",
         r->render_target_create_rb_depth_color(r->get_default_gpu(), 4, 4, rgba8, 1, 2, 1, 0)},
    };
    const GLuint p = program();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.rt, nullptr);
        // Different colours per buffer, so a clear that ignored its index would leave both buffers
        // with the same colour or the wrong one with the new colour.
        r->render_target_clear_color_buffer(c.rt, 0, 0, 1, 0, 1);
        r->render_target_clear_color_buffer(c.rt, 1, 0, 0, 1, 1);
        expect_all(read(c.rt, 0), kGreen);
        expect_all(read(c.rt, 1), kBlue);
        ASSERT_TRUE(r->render_target_bind(c.rt));
        // A single draw must reach both buffers: the first takes red, the second its inverse,
        // cyan. With only one draw buffer enabled, the second would still be blue.
        draw(p, {1, 0, 0, 1});
        ASSERT_TRUE(r->render_target_unbind(c.rt));
        expect_all(read(c.rt, 0), kRed);
        expect_all(read(c.rt, 1), kCyan);
    }
}

TEST_F(GlRenderTargets, ADepthBufferClearedToAHalfKeepsOutWhatLiesBehind) {
    tdc::RenderTarget* rt = r->render_target_create(r->get_default_gpu(), 4, 4, tdc::ConvertInt2Pf(3), 1,
                                                    true, false, true, 0, false);
    ASSERT_NE(rt, nullptr);
    const GLuint p = program();
    // Colour and depth are cleared before the depth test is switched on. Under GL_LESS a fragment
    // then passes only if its window depth is below 0.5.
    r->render_target_clear_color_buffer(rt, 0, 0, 0, 0, 1);
    r->render_target_clear_depth_buffer(rt, 0.5f);
    ASSERT_TRUE(r->render_target_bind(rt));
    gl().glEnable(GL_DEPTH_TEST);
    gl().glDepthFunc(GL_LESS);
    draw(p, {1, 0, 0, 1}, 0.5f);  // window depth 0.75: behind
    // Reads in the middle of drawing. The next draw follows without another bind, so the read has
    // to leave rt bound for the final green to arrive.
    expect_all(read(rt), kBlack);
    draw(p, {0, 1, 0, 1}, -0.5f);  // window depth 0.25: in front
    // The depth test is state of the context, not of the target, so it is switched off before
    // anything else is drawn or cleared.
    gl().glDisable(GL_DEPTH_TEST);
    r->render_target_unbind(rt);
    expect_all(read(rt), kGreen);

    // A depth-only target is complete for drawing and has no colour to read.
    tdc::RenderTarget* depth = r->render_target_create_depth_only(r->get_default_gpu(), 4, 4, true, 1);
    ASSERT_NE(depth, nullptr);
    r->render_target_clear_depth_buffer(depth, 1.0f);
    ASSERT_TRUE(r->render_target_bind(depth));
    EXPECT_EQ(gl().glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    r->render_target_unbind(depth);
    test_fakes::CapturedTraces traces;
    tdc::PresentedImage img;
    EXPECT_FALSE(r->render_target_read(depth, &img));
    r->render_target_clear_color_buffer(depth, 0, 1, 1, 1, 1);
    EXPECT_TRUE(traces.contains("has no colour buffer 0"));
    // The short form of render_target_create gives a target without a depth buffer, so this clear
    // has nothing to act on and must say so in a trace.
    r->render_target_clear_depth_buffer(r->render_target_create(2, 2), 1.0f);
    EXPECT_TRUE(traces.contains("has no depth buffer"));
}

TEST_F(GlRenderTargets, CubeFacesAndArrayLayersAreDrawnOneByOne) {
    const std::array<float, 4> colours[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                             {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};
    // The table holds only 0 and 1, which become exactly 0 and 255, so no rounding tolerance is
    // needed. Alpha is fixed at 255 because each entry has alpha 1.
    auto rgba = [](const std::array<float, 4>& c) {
        return Rgba{static_cast<tdc::u8>(c[0] * 255), static_cast<tdc::u8>(c[1] * 255),
                    static_cast<tdc::u8>(c[2] * 255), 255};
    };
    const GLuint p = program();
    tdc::RenderTarget* cube =
        r->render_target_create_cube(r->get_default_gpu(), 4, tdc::ConvertInt2Pf(3), true, 0, true, false);
    tdc::RenderTarget* array = r->render_target_create_2d_array(r->get_default_gpu(), 3, false, 4, 2,
                                                                tdc::ConvertInt2Pf(3), 0, true, false);
    ASSERT_TRUE(cube && array);
    ASSERT_TRUE(r->render_target_bind(cube));
    for (int face = 0; face < 6; ++face) {
        // The face is switched while the cube stays bound, so the choice must take effect on the
        // bound framebuffer without a new bind.
        r->render_target_cubemap_set_draw_face(cube, face);
        draw(p, colours[face]);
    }
    ASSERT_TRUE(r->render_target_bind(array));
    for (tdc::u64 layer = 0; layer < 3; ++layer) {
        r->render_target_2d_array_set_draw_layer(array, layer);
        // Colours are taken from the end, so layers 0, 1 and 2 become white, cyan and yellow.
        // Reading starts only after the last draw, which also catches a later layer overwriting an
        // earlier one.
        draw(p, colours[5 - layer]);
    }
    r->render_target_unbind(array);
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        expect_all(read(cube, 0, face), rgba(colours[face]));
    }
    for (int layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        const tdc::PresentedImage img = read(array, 0, layer);
        EXPECT_EQ(img.width, 4u);
        EXPECT_EQ(img.height, 2u);
        expect_all(img, rgba(colours[5 - layer]));
    }
    // Faces and layers past the shape are refused; the choice stays.
    test_fakes::CapturedTraces traces;
    // Faces run from 0 to 5 and layers from 0 to 2, so 6 and 3 are each the first value past the
    // end. Two traces are expected, one per call.
    r->render_target_cubemap_set_draw_face(cube, 6);
    r->render_target_2d_array_set_draw_layer(array, 3);
    EXPECT_EQ(traces.count("has no layer or face"), 2);
    // Layer 2 was the last valid choice. It turns black while layer 1 keeps its cyan, which proves
    // that the refused 3 neither moved the choice nor widened the clear to the whole array.
    r->render_target_clear_color_buffer(array, 0, 0, 0, 0, 1);  // the layer chosen last
    expect_all(read(array, 0, 2), kBlack);
    expect_all(read(array, 0, 1), rgba(colours[4]));
}

TEST_F(GlRenderTargets, AFourSampleTargetResolvesIntoBlendedEdges) {
    const tdc::PIXEL_FORMAT rgba8 = tdc::ConvertInt2Pf(3);
    // Four samples are accepted here, while the limit test has 8 refused. The plain target has the
    // same 8x8 size, so the resolve maps pixel to pixel without scaling.
    tdc::RenderTarget* ms =
        r->render_target_create(r->get_default_gpu(), 8, 8, rgba8, 1, false, false, true, 4, false);
    tdc::RenderTarget* plain = r->render_target_create(8, 8);
    ASSERT_TRUE(ms && plain);
    const GLuint p = program();
    r->render_target_clear_color_buffer(ms, 0, 0, 0, 0, 1);
    ASSERT_TRUE(r->render_target_bind(ms));
    // The lower left half of the target, its edge along the diagonal through pixel centres.
    gl().glUseProgram(p);
    // The second component is the scale the vertex shader reads. draw() fixes it at 1, which would
    // cover the whole target and leave no edge to blend, so the uniforms are set by hand.
    const GLfloat white[4] = {1, 1, 1, 1}, z[4] = {0, 0.5f, 0, 0};
    gl().glUniform4fv(gl().glGetUniformLocation(p, "colour"), 1, white);
    gl().glUniform4fv(gl().glGetUniformLocation(p, "z"), 1, z);
    gl().glDrawArrays(GL_TRIANGLES, 0, 3);  // at half scale: (-1,-1) (1,-1) (-1,1)
    gl().glUseProgram(0);
    r->render_target_unbind(ms);
    // Takes framebuffer names and sizes instead of targets, and runs after the unbind.
    r->render_target_resolve_multisampling(ms->framebuffer, 8, 8, plain->framebuffer, 8, 8);
    const tdc::PresentedImage img = read(plain);
    int blended = 0;
    for (tdc::u32 row = 0; row < 8; ++row) {
        for (tdc::u32 x = 0; x < 8; ++x) {
            // Row 0 is the top of the image while the triangle sits at the bottom, so the row is
            // flipped. For x 2 in row 5 the sum is 2 + 2 = 4, well inside. A sum of 7 puts the
            // pixel's centre right on the edge.
            const int diagonal = static_cast<int>(x + (7 - row));  // x + y from the bottom
            const tdc::u8 v = at(img, x, row)[0];
            // Values between black and white come from pixels with only some of their samples
            // covered, which is possible only next to the edge, at sums 6 to 8. Sums up to 5 must
            // be fully white and sums from 9 fully black.
            if (v != 0 && v != 255) {
                ++blended;
                EXPECT_LE(std::abs(diagonal - 7), 1) << x << "," << row;
            }
            if (diagonal <= 5) {
                EXPECT_EQ(v, 255) << x << "," << row;
            }
            if (diagonal >= 9) {
                EXPECT_EQ(v, 0) << x << "," << row;
            }
        }
    }
    // Without this check a resolve that took a single sample per pixel would pass, since it gives
    // only black and white.
    EXPECT_GT(blended, 0);
    // Reading the multisampled target itself resolves it the same way.
    EXPECT_EQ(read(ms).rgba, img.rgba);
}

TEST_F(GlRenderTargets, TargetsAreDrawnFromEveryContextOfTheGroup) {
    tdc::RenderTarget* rt = create(2, 2);
    ASSERT_NE(rt, nullptr);
    tdc::RenderWindow* other = r->render_window_obtain();
    tdc::RenderWindowData data;
    data.width = 4;
    data.height = 4;
    // Passing the first window puts both contexts in one share group. Textures and renderbuffers
    // are shared there but framebuffer objects are not, so a target made in one context needs a
    // framebuffer of its own in the other before it can be bound.
    ASSERT_TRUE(r->render_window_create(other, data, window));
    ASSERT_TRUE(r->make_current(other, true));
    ASSERT_TRUE(r->render_target_bind(rt));
    r->clear_color_buffer_4f(1, 1, 0, 1);
    EXPECT_EQ(r->render_target_get_current(), rt);
    r->render_target_unbind(rt);
    expect_all(read(rt), kYellow);
    r->render_window_dispose_final(other);
    r->render_window_dispose(other);
    // The other window was current when it was disposed of, so the first context has to be made
    // current again before further GL work.
    ASSERT_TRUE(r->make_current(window, true));
    EXPECT_EQ(r->render_target_get_current(), nullptr);  // bound in the other context only
    // Drawing once more in the first context shows that the target's buffers outlived the second
    // one and that its framebuffer here still works.
    ASSERT_TRUE(r->render_target_bind(rt));
    r->clear_color_buffer_4f(0, 0, 1, 1);
    r->render_target_unbind(rt);
    expect_all(read(rt), kBlue);
}

TEST_F(GlRenderTargets, AnAllocatedTargetIsDrawnOnceInitialised) {
    // Allocation hands out the id before any storage exists, so the target can already be looked
    // up but not yet bound.
    tdc::RenderTarget* rt = r->render_target_alloc();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(r->render_target_get_by_id(rt->id), rt);
    {
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(r->render_target_bind(rt));
        EXPECT_TRUE(traces.contains("has no buffers yet"));
    }
    // Takes the pixel format as a plain number where the other creators take a PIXEL_FORMAT.
    ASSERT_TRUE(r->render_target_init_2d(r->get_default_gpu(), rt, 3, 2, 3, 1, false, false, true, 0, false));
    r->render_target_clear_color_buffer(rt, 0, 1, 0, 0, 1);
    const tdc::PresentedImage img = read(rt);
    EXPECT_EQ(img.width, 3u);
    expect_all(img, kRed);
    // Index 1 lies past the single colour buffer and answers 0, which is never the name of a
    // texture object in OpenGL.
    EXPECT_NE(r->render_target_color_texture(rt->id, 0), 0u);
    EXPECT_EQ(r->render_target_color_texture(rt->id, 1), 0u);
}

// Script-made targets on an OpenGL window, through the exported functions and td_render_target.
class GlRenderTargetApi : public gpu_test::EngineTest {
protected:
    // The window comes before the Lua state because scripts create their targets on its renderer.
    // The "td_" prefix is what makes the library reachable as td_render_target.
    void SetUp() override {
        EngineTest::SetUp();
        w = add_gl_window();
        ASSERT_NE(w, nullptr);
        lua_.reset(luaL_newstate());
        ASSERT_TRUE(lua_host_register_libraries(nullptr, lua_.get(), false));
        ASSERT_TRUE(lua_host_register_td_libraries(lua_.get(), "td_"));
    }
    void TearDown() override {
        // The state is closed first, so that anything its closing runs still finds the engine and
        // the window.
        lua_.reset();
        EngineTest::TearDown();
    }
    std::string eval(const std::string& code) { return tdn::test::eval(lua_.get(), code); }
    // Scripts know targets by id only, so the id is looked up in the window's renderer. If that is
    // not the OpenGL one, the cast gives null and the EXPECT fails without calling through it.
    tdc::PresentedImage read(int id, tdc::u32 index = 0) {
        auto* gl = dynamic_cast<tdc::GlRenderer*>(w->renderer);
        tdc::PresentedImage img;
        EXPECT_TRUE(gl && gl->render_target_read(gl->render_target_get_by_id(static_cast<tdc::u32>(id)), &img,
                                                 index));
        return img;
    }
    static Rgba first(const tdc::PresentedImage& img) {
        // An image too small for one pixel gives four zeros. Their alpha of 0 matches none of the
        // named colours, so a failed read shows up as a mismatch.
        return img.rgba.size() < 4 ? Rgba{} : Rgba{img.rgba[0], img.rgba[1], img.rgba[2], img.rgba[3]};
    }

    tdn::Window3d* w = nullptr;
    std::unique_ptr<lua_State, tdn::test::StateCloser> lua_;
};

TEST_F(GlRenderTargetApi, ScriptMadeTargetsClearTheirBuffersAndResolveByTheirIds) {
    const int two = std::stoi(eval("return td_render_target.create_v2(8, 8, 2)"));
    ASSERT_NE(two, 0);
    eval("td_render_target.clear_color_buffer(" + std::to_string(two) + ", 1, 0, 0, 1, 1)");
    // The script clears buffer 1 to blue and the exported function clears buffer 0 to red, so both
    // ways in must agree on the id and on the index. The leading 0 exists only in the exported
    // form.
    EXPECT_TRUE(tdn_gpu_render_target_clear_color_buffer(0, two, 0, 1, 0, 0, 1));
    EXPECT_EQ(first(read(two, 0)), kRed);
    EXPECT_EQ(first(read(two, 1)), kBlue);

    const int ms = std::stoi(eval("return td_render_target.create_ex_v3(8, 8, 1, 3, 0, 1, 4)"));
    const int plain = std::stoi(eval("return td_render_target.create(8, 8)"));
    ASSERT_TRUE(ms && plain);
    EXPECT_TRUE(tdn_gpu_render_target_clear_color_buffer(0, ms, 0, 0, 1, 0, 1));
    eval("td_render_target.resolve_multisampling(" + std::to_string(ms) + ", " + std::to_string(plain) + ")");
    EXPECT_EQ(first(read(plain)), kGreen);
    // Copies colour buffer 1 of the source into buffer 0 of plain, which turns from green to blue.
    // Buffer 0 is red, so a resolve that ignored the index would be noticed.
    EXPECT_TRUE(tdn_gpu_render_target_resolve_multisampling_v2(0, two, plain, 1, 0, false, false));
    EXPECT_EQ(first(read(plain)), kBlue);
    // Onto itself, past its colour buffers or with a depth buffer the other lacks, nothing is copied.
    tdn_gpu_render_target_resolve_multisampling(0, two, two);
    tdn_gpu_render_target_resolve_multisampling_v2(0, two, plain, 2, 0, false, false);
    const int no_depth = std::stoi(eval("return td_render_target.create_ex_v4(8, 8, 1, 3, 0, 1, 0, 1)"));
    ASSERT_NE(no_depth, 0);
    // Painted blue before the refused resolve from a red buffer, so a colour copied in spite of
    // the missing depth buffer would show.
    tdn_gpu_render_target_clear_color_buffer(0, no_depth, 0, 0, 0, 1, 1);
    tdn_gpu_render_target_resolve_multisampling_v2(0, two, no_depth, 0, 0, true, false);
    EXPECT_TRUE(traces.contains("cannot be resolved into itself"));
    EXPECT_TRUE(traces.contains("no colour buffer 2"));
    EXPECT_TRUE(traces.contains("do not both have a depth buffer"));
    EXPECT_EQ(first(read(plain)), kBlue);
    EXPECT_EQ(first(read(no_depth)), kBlue);
    EXPECT_EQ(first(read(two, 1)), kBlue);
    // With both depth buffers, the depth goes along.
    EXPECT_TRUE(tdn_gpu_render_target_resolve_multisampling_v2(0, two, plain, 0, 0, true, false));
    EXPECT_EQ(first(read(plain)), kRed);
}

TEST_F(GlRenderTargetApi, CreatorsPastTheLimitsAnswerFalseWithATrace) {
    struct Case {
        const char* what;
        int width, height;
        unsigned long long colours;
        int samples;
    };
    const Case cases[] = {
        {"side 0", 0, 8, 1, 0},    {"side 16385", 16385, 8, 1, 0},           {"9 colour buffers", 8, 8, 9, 0},
        {"8 samples", 8, 8, 1, 8}, {"a count read from -1", 8, 8, ~0ull, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The captured traces are shared by the cases here, so a refusal is recognised by the
        // count going up, not by the text being present.
        const int before = traces.count("no render target of");
        // A marker that is no result of a creation: still finding -5 afterwards shows that a
        // refused call leaves the caller's variable alone.
        int id = -5;
        EXPECT_FALSE(tdn_gpu_render_target_create(0, &id, c.width, c.height, 3, c.colours, false, true,
                                                  c.samples, false, false));
        EXPECT_EQ(id, -5);
        EXPECT_GT(traces.count("no render target of"), before);
    }
    // Scripts see a refusal as id 0, which is why the tests above check new ids against 0. The -1
    // must be refused as a count, not taken for some default.
    EXPECT_EQ(eval("return td_render_target.create_v2(8, 8, -1)"), "0");
    EXPECT_EQ(eval("return td_render_target.create_rb_v2(8, 8, 3, 8, 1)"), "0");
}

}  // namespace
