// The draw calls on the OpenGL renderer: attribute-less and instanced draws with the current
// program, line width and stipple, the colour mask, and the OpenGL 1 test triangle.

#include <gtest/gtest.h>

#include <string>

#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdn/command_lists.h"
#include "tdn/draw_calls.h"
#include "tdn/gpu_program.h"

namespace {

using Rgba = gpu_test::Rgba;
using tdc::u32;

constexpr int kSize = 32;
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};

// Row 0 is the top of the picture. Each pixel takes 4 bytes, and the index is widened to size_t
// before it is multiplied.
Rgba at(const tdc::PresentedImage& img, u32 x, u32 row) {
    const size_t i = (static_cast<size_t>(row) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

// A small triangle in the left quarter, moved right by half the window per instance.
constexpr const char* kInstanced =
    "#version 330\n"
    "const vec2 p[3] = vec2[](vec2(-0.9, -0.3), vec2(-0.5, -0.3), vec2(-0.7, 0.3));\n"
    "void main() { gl_Position = vec4(p[gl_VertexID] + vec2(float(gl_InstanceID), 0.0), 0.0, 1.0); }\n";
// Vertex 0 sits on the left edge and the other on the right, both at y = 0, so two vertices
// without any buffer give a line across the full width.
constexpr const char* kLine =
    "#version 330\n"
    "void main() { gl_Position = vec4(gl_VertexID == 0 ? -1.0 : 1.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* kRedStage =
    "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* kWhiteStage = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

// Each test builds its program once and passes its draw calls to frame as a callable, then
// examines the returned picture. State changed inside the callable outlives the frame, so the
// tests set it back there themselves.
class GlDrawCalls : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w_ = add_gl_window(kSize, kSize);
        ASSERT_NE(w_, nullptr);
    }
    int program(const char* vs, const char* ps) {
        int id = 0;
        // EXPECT is used because the ASSERT macros return without a value, which a function with a
        // result does not allow; the same holds in frame.
        EXPECT_TRUE(TDN_C_GpuProgram_Create(0, &id, "p", vs, ps, nullptr, nullptr, nullptr, nullptr));
        return id;
    }
    // One frame: a black clear, the program bound (0: none), then `draw`.
    template <class Draw>
    tdc::PresentedImage frame(int prog, Draw draw) {
        tdc::Renderer* r = w_->renderer;
        r->frame_begin(w_->gpu, w_->render_window);
        r->clear_color_buffer_4f(0, 0, 0, 1);
        if (prog) {
            EXPECT_TRUE(tdn_gpu_program_bind(0, prog));
        }
        // Runs after the clear and the bind but before frame_end, so a colour mask set by the
        // callable cannot affect the clear.
        draw();
        // Unbinding keeps the program from leaking into a later frame that asks for none.
        if (prog) tdn_gpu_program_bind(0, 0);
        EXPECT_TRUE(r->frame_end(w_->gpu, w_->render_window));
        EXPECT_TRUE(r->present(w_->gpu, w_->render_window));
        tdc::PresentedImage img;
        // The image can be read once it has been presented, so this comes after frame_end and
        // present.
        EXPECT_TRUE(r->read_presented_image(w_->render_window, &img));
        return img;
    }
    static int count_column(const tdc::PresentedImage& img, u32 x, Rgba c) {
        int n = 0;
        // Colours must match exactly, which suits the solid, unblended colours these tests draw.
        for (u32 y = 0; y < img.height; ++y) n += at(img, x, y) == c ? 1 : 0;
        return n;
    }
    static int count_row(const tdc::PresentedImage& img, u32 row, Rgba c) {
        int n = 0;
        for (u32 x = 0; x < img.width; ++x) n += at(img, x, row) == c ? 1 : 0;
        return n;
    }
    tdn::Window3d* w_ = nullptr;
};

TEST_F(GlDrawCalls, AnAttributelessProgramDrawsTriangles) {
    const int prog = program(gpu_test::kVertexStage, kRedStage);
    // No vertex buffer is set up; the vertex stage has to produce the three corners by itself.
    const tdc::PresentedImage img = frame(prog, [] { EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3)); });
    EXPECT_EQ(centre(img), kRed);
    EXPECT_TRUE(tdn_renderer_wait_for_gpu_completion(0));
}

TEST_F(GlDrawCalls, InstancesAreOffsetByTheirInstanceId) {
    const int prog = program(kInstanced, kRedStage);
    // The triangle spans y from -0.3 to 0.3, so the middle row crosses it.
    const u32 row = kSize / 2;
    const tdc::PresentedImage one =
        frame(prog, [] { EXPECT_TRUE(tdn_renderer_draw_primitives(0, 4, 0, 3)); });
    // One unit of clip space is half the window, 16 pixels, so the second instance lands at x = 21
    // when the first is at x = 5.
    const tdc::PresentedImage two =
        frame(prog, [] { EXPECT_TRUE(tdn_renderer_draw_primitives_instancing(0, 4, 0, 3, 2)); });
    EXPECT_EQ(at(one, 5, row), kRed);
    EXPECT_EQ(at(one, 21, row), kBlack);
    EXPECT_EQ(at(two, 5, row), kRed);
    EXPECT_EQ(at(two, 21, row), kRed);
}

TEST_F(GlDrawCalls, LineWidthAndStippleShapeALine) {
    const int prog = program(kLine, kRedStage);
    const u32 x = kSize / 2;
    const tdc::PresentedImage thin = frame(prog, [] { EXPECT_TRUE(tdn_renderer_draw_lines(0, 0, 2)); });
    const tdc::PresentedImage wide = frame(prog, [] {
        EXPECT_TRUE(tdn_renderer_set_line_width(0, 5.0f));
        EXPECT_TRUE(tdn_renderer_draw_lines(0, 0, 2));
        // The width is set back to 1 because the dashed line further down is measured on the row
        // of the thin line.
        EXPECT_TRUE(tdn_renderer_set_line_width(0, 1.0f));
    });
    EXPECT_EQ(count_column(thin, x, kRed), 1);
    // The lower bound of 4 for a width of 5 leaves room for how the rasteriser rounds a wide line.
    EXPECT_GE(count_column(wide, x, kRed), 4);
    // Half the pattern on: about half the line's pixels.
    int full_row = -1;
    // At y = 0 the line falls on the border between rows 15 and 16, and which one is filled is up
    // to the rasteriser, so the row is searched for.
    for (u32 y = 0; y < thin.height; ++y)
        if (count_row(thin, y, kRed) > 0) full_row = static_cast<int>(y);
    ASSERT_GE(full_row, 0);
    const tdc::PresentedImage dashed = frame(prog, [] {
        // Each of the 16 pattern bits covers 2 pixels, so the pattern spans the 32-pixel line
        // once. Its 8 set bits light about 16 pixels, between the bounds of 8 and 24 checked
        // below.
        EXPECT_TRUE(tdn_renderer_set_line_stipple(0, 2, 0x00FF));
        EXPECT_TRUE(tdn_renderer_draw_lines(0, 0, 2));
        EXPECT_TRUE(tdn_renderer_set_line_stipple(0, 1, 0xFFFF));
    });
    const int on = count_row(dashed, static_cast<u32>(full_row), kRed);
    EXPECT_GT(on, kSize / 4);
    EXPECT_LT(on, kSize * 3 / 4);
}

TEST_F(GlDrawCalls, TheColourMaskKeepsOneChannel) {
    const int prog = program(gpu_test::kVertexStage, kWhiteStage);
    const tdc::PresentedImage img = frame(prog, [] {
        // After the window come red, green, blue and alpha. The white triangle writes green and
        // alpha, while red and blue keep the 0 of the black clear.
        EXPECT_TRUE(tdn_renderer_set_color_mask(0, 0, 1, 0, 1));
        EXPECT_TRUE(tdn_renderer_draw_triangles(0, 0, 3));
        // Without this the mask would still hold back red and blue in whatever is drawn next.
        EXPECT_TRUE(tdn_renderer_set_color_mask(0, 1, 1, 1, 1));
    });
    EXPECT_EQ(centre(img), (Rgba{0, 255, 0, 255}));
}

TEST_F(GlDrawCalls, TheOpenGl1TriangleHasRedGreenAndBlueCorners) {
    // Program 0 makes frame skip the bind, which leaves the fixed-function path to draw the
    // triangle.
    const tdc::PresentedImage img = frame(0, [] { EXPECT_TRUE(tdn_renderer_gl1_draw_rgb_triangle_v1(0)); });
    // Rows run downwards: the bottom corners are in the last rows.
    const Rgba left = at(img, 3, kSize - 3), right = at(img, kSize - 4, kSize - 3),
               top = at(img, kSize / 2, 3);
    // The colours blend across the triangle and the samples lie a few pixels inside its corners,
    // so each is checked for one strong and one weak channel instead of an exact value.
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[1], 60);
    EXPECT_GT(right[1], 200);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(top[2], 200);
    EXPECT_LT(top[0], 60);
    // Starting at 7 shows that the call writes all three values, which come back as 0 here.
    int a = 7, b = 7, c = 7;
    EXPECT_TRUE(tdn_renderer_shader_thread_group_get_properties_nv(0, &a, &b, &c));
    EXPECT_EQ(a + b + c, 0);
}

TEST_F(GlDrawCalls, ADrawPastALuaGlClientArrayIsRefused) {
    // The deleter closes the Lua state when the test ends, including when an ASSERT leaves it
    // early.
    std::unique_ptr<lua_State, tdn::test::StateCloser> L(luaL_newstate());
    ASSERT_TRUE(lua_host_register_libraries(nullptr, L.get(), false));
    ASSERT_TRUE(lua_host_register_td_libraries(L.get(), "td_"));
    // The callable captures by reference because it needs the Lua state, which stays owned by the
    // test.
    const tdc::PresentedImage img = frame(0, [&] {
        // The array holds vertices 0 to 2. A count of 3000 runs far past it, and 3 vertices from
        // index 1 would need vertex 3, one too many. The empty result means that a refusal does
        // not stop the script, so the last draw still runs.
        EXPECT_EQ(tdn::test::run(L.get(),
                                 "gl.EnableClientState('VERTEX_ARRAY')\n"
                                 "gl.VertexPointer({{-1, -1}, {1, -1}, {0, 1}})\n"
                                 "td_renderer.draw_triangles(0, 3000)\n"
                                 "td_renderer.draw_triangles(1, 3)\n"
                                 "td_renderer.draw_triangles(0, 3)\n"
                                 "gl.DisableClientState('VERTEX_ARRAY')\n"),
                  "");
    });
    // Both overlong draws are counted, so the start index as well as the count must enter the
    // check.
    EXPECT_EQ(traces.count("refused, the enabled client arrays hold 3 vertices"), 2) << traces.all();
    EXPECT_NE(centre(img), kBlack);  // the draw within the array ran
}

}  // namespace
