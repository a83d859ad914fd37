// Textures sampled on unit 1 of the OpenGL renderer (headless), drawn over the whole window and read
// back: sampler state seen in the pixels, render-target buffers sampled as textures, and images
// that a compute program writes on an image unit.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/script_state.h"
#include "tdc/gpu_program.h"
#include "tdc/texture.h"
#include "tdn/gpu_program.h"
#include "tdn/render_target.h"
#include "tdn/texture.h"

namespace {

using gpu_test::Rgba;
using tdn::u32;

// Checks textures by what a shader sees: each test fills a texture or render target, puts it on a
// unit, draws over a 16 x 16 window and compares single pixels of the image read back. The fixture
// supplies the window, a script state, program creation and a four-colour texture; many steps go
// through the script library, so its bindings are covered along with the native calls. Image tests
// let a compute program write texels and then copy them back to CPU memory. Data has to be
// uploaded before it is bound, and a sampler uniform has to name the unit that holds the texture.
constexpr int kSide = 16;  // the window, in pixels
// Not unit 0, the default value of a sampler uniform, so a uniform that was not sent would show up
// as a wrong picture.
constexpr int kUnit = 1;

// Red and green on the texture's first row (the bottom of the window), blue and white above.
constexpr Rgba kQuarters[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

// Texture coordinates run from 0 to `span` across the window.
constexpr const char* kSampled2d =
    "#version 330\nuniform sampler2D tex;\nuniform float span;\nout vec4 colour;\n"
    "void main() { colour = texture(tex, gl_FragCoord.xy / 16.0 * span); }\n";

// Towards the middle of each cube-map face, in OpenGL's face order: +X, -X, +Y, -Y, +Z, -Z.
constexpr const char* kDirections[6] = {"1, 0, 0", "-1, 0, 0", "0, 1, 0", "0, -1, 0", "0, 0, 1", "0, 0, -1"};

// Owns the script state and opens one window per test. Its helpers use non-fatal checks, so after
// a failure they return 0, null or an empty image and the test goes on.
class TextureUnitsGl : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = add_gl_window(kSide, kSide);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        // Members are destroyed only after TearDown, so without this the script state would
        // outlive the engine it was used with.
        script.reset();
        EngineTest::TearDown();
    }

    // Runs script code; a Lua error fails the test.
    void lua(const std::string& code) { EXPECT_EQ(script.run(code), "") << code; }

    // Pairs the pixel stage with the shared vertex stage and returns the program's id, which stays
    // 0 if creation fails. The traces are printed then.
    int program(const char* pixel_stage) {
        int id = 0;
        EXPECT_TRUE(TDN_C_GpuProgram_Create(0, &id, "sampling", gpu_test::kVertexStage, pixel_stage, nullptr,
                                            nullptr, nullptr, nullptr))
            << traces.all();
        return id;
    }
    // Goes from the script-visible id through the scene's record to the renderer's program. The
    // result is null when no record has the id or its node is of another type.
    tdc::GpuProgram* core_program(int id) {
        auto* r = tdn::scene_registry_find_in_list_by_id(scene(), tdn::RECORD_KIND_GPU_PROGRAM,
                                                         static_cast<u32>(id));
        return r ? dynamic_cast<tdc::GpuProgram*>(r->core_node()) : nullptr;
    }
    // A program sampling unit 1, its sampler uniform sent at once by the script library.
    int sampling_program(const char* pixel_stage) {
        const int id = program(pixel_stage);
        // The uniform value is kept in the program, so one call is enough for the draws that
        // follow.
        lua("td_gpu_program.gpu_uniform1i(" + std::to_string(id) + ", 'tex', " + std::to_string(kUnit) + ")");
        return id;
    }
    // A program that cannot be found gives an empty image, which at() turns into a zero colour, so
    // the pixel comparisons fail without reading out of range.
    tdc::PresentedImage draw_with(int id) {
        tdc::GpuProgram* p = core_program(id);
        EXPECT_NE(p, nullptr);
        return p ? draw(w, p) : tdc::PresentedImage{};
    }
    // Row 0 is the top of the window, the reverse of gl_FragCoord. In a 16-pixel row, (12, 3)
    // starts at byte (3 * 16 + 12) * 4 = 240.
    static Rgba at(const tdc::PresentedImage& img, int x, int y) {
        if (img.rgba.empty()) return {};
        const size_t i = (static_cast<size_t>(y) * img.width + static_cast<size_t>(x)) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }
    // The cast is unchecked, so the id has to be that of a texture.
    tdc::Texture* texture(int id) {
        return static_cast<tdc::Texture*>(
            tdn::scene_registry_get_core_node(w->registry.get(), static_cast<u32>(id)));
    }
    // The 2 x 2 texture of four colours, uploaded and bound on unit 1 by the script library.
    int four_colours() {
        int id = 0;
        EXPECT_TRUE(tdn_texture_create_2d(0, &id, 2, 2, tdc::PF_R8G8B8A8, false));
        tdc::Texture* t = texture(id);
        EXPECT_NE(t, nullptr);
        if (!t) return id;
        // Fills the CPU copy with 2 * 2 texels of 4 bytes; the GPU sees them only after the upload
        // below.
        std::memcpy(t->get_layer_pixels(0), kQuarters, sizeof kQuarters);
        EXPECT_TRUE(tdn_texture_upload_to_gpu_memory(0, id, 0, false, false));
        lua("td_texture.bind(" + std::to_string(id) + ", " + std::to_string(kUnit) + ")");
        return id;
    }

    tdn::Window3d* w = nullptr;
    tdn::test::ScriptState script;
};

TEST_F(TextureUnitsGl, NearestFilteringShowsSharpQuartersAndBilinearMixesThemAtTheCentre) {
    const int tex = four_colours();
    const int prog = sampling_program(kSampled2d);
    lua("td_gpu_program.gpu_uniform1f(" + std::to_string(prog) + ", 'span', 1.0)");

    // The third argument selects the filter (1 nearest, 2 bilinear) and the fourth the addressing
    // (2 clamps).
    ASSERT_TRUE(tdn_texture_set_sampler_params(0, tex, 1, 2, 1.0f)) << traces.all();
    const tdc::PresentedImage sharp = draw_with(prog);
    // Rows of the read-back image go down from the top of the window.
    EXPECT_EQ(at(sharp, 4, 12), kQuarters[0]);
    // Image row 12 is window row 3 from the bottom: 3.5 / 16 is below one half, so this is the
    // first texel row, and column 12 falls in its second texel.
    EXPECT_EQ(at(sharp, 12, 12), kQuarters[1]);
    EXPECT_EQ(at(sharp, 4, 3), kQuarters[2]);
    EXPECT_EQ(at(sharp, 12, 3), kQuarters[3]);
    EXPECT_EQ(at(sharp, 7, 8), kQuarters[0]);  // beside the centre, still one texel
    // One pixel further in both directions: 8.5 / 16 is just over one half on each axis, so
    // nearest filtering jumps straight to the white texel.
    EXPECT_EQ(at(sharp, 8, 7), kQuarters[3]);

    ASSERT_TRUE(tdn_texture_set_sampler_params(0, tex, 2, 2, 1.0f));
    const tdc::PresentedImage blended = draw_with(prog);
    // The sample lies at (0.531, 0.469), giving weights of about 0.25 red, 0.32 green, 0.19 blue
    // and 0.25 white. That makes roughly (125, 143, 112).
    const Rgba centre = at(blended, 8, 8);
    // Near the centre all four weigh about the same: red, green and blue each about half.
    for (int c = 0; c < 3; ++c) {
        // The wide range allows for differences in filtering precision, yet excludes 0 and 255,
        // the channel values a single texel would give.
        EXPECT_GT(centre[c], 80) << c;
        EXPECT_LT(centre[c], 180) << c;
    }
    EXPECT_EQ(at(blended, 0, 15), kQuarters[0]);  // a corner clamps to its own texel
}

TEST_F(TextureUnitsGl, CoordinatesPastOneRepeatOrClampByTheAddressing) {
    const int tex = four_colours();
    const int prog = sampling_program(kSampled2d);
    lua("td_gpu_program.gpu_uniform1f(" + std::to_string(prog) + ", 'span', 2.0)");

    // Coordinates 0 to 2 across: pixel columns 2 and 6 fall on texels 0 and 1, columns 10 and 14 on
    // texels 0 and 1 again when repeating, on texel 1 twice when clamped. Rows likewise from the bottom.
    const struct {
        // Passed on as the addressing argument: 1 repeats the texture and 2 clamps to its edge.
        int addressing;
        Rgba right_top;     // pixel (10, 5): past 1 on both axes
        Rgba right_bottom;  // pixel (10, 13): past 1 across only
    } cases[] = {
        {1, kQuarters[0], kQuarters[0]},
        {2, kQuarters[3], kQuarters[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addressing);
        ASSERT_TRUE(tdn_texture_set_sampler_params(0, tex, 1, c.addressing, 1.0f));
        const tdc::PresentedImage img = draw_with(prog);
        EXPECT_EQ(at(img, 2, 13), kQuarters[0]);  // inside the texture either way
        // Column 6 gives 6.5 / 8 = 0.81, and row 9 is window row 6 with the same value, so both
        // axes land on texel 1.
        EXPECT_EQ(at(img, 6, 9), kQuarters[3]);
        EXPECT_EQ(at(img, 10, 13), c.right_bottom);
        // Both coordinates are 10.5 / 8 = 1.31. Repeating keeps 0.31, the red texel; clamping
        // stays at the edge, the white one.
        EXPECT_EQ(at(img, 10, 5), c.right_top);
        // 14.5 / 8 = 1.81 wraps to 0.81, which is texel 1, the same one that clamping picks.
        EXPECT_EQ(at(img, 14, 13), kQuarters[1]);  // texel 1 both ways
    }
}

TEST_F(TextureUnitsGl, ADeactivatedUnitSamplesNoTexture) {
    const int tex = four_colours();
    const int prog = sampling_program(kSampled2d);
    lua("td_gpu_program.gpu_uniform1f(" + std::to_string(prog) + ", 'span', 1.0)");
    ASSERT_TRUE(tdn_texture_set_sampler_params(0, tex, 1, 2, 1.0f));
    // Shows that the unit really delivered white first; otherwise the black below would prove
    // nothing.
    EXPECT_EQ(at(draw_with(prog), 12, 3), kQuarters[3]);
    lua("td_texture.unbind(" + std::to_string(tex) + ", " + std::to_string(kUnit) + ")");
    // OpenGL returns opaque black when the sampled unit has no usable texture.
    EXPECT_EQ(at(draw_with(prog), 12, 3), (Rgba{0, 0, 0, 255}));
}

TEST_F(TextureUnitsGl, AComputeProgramWritesAnImageBoundWriteOnly) {
    int tex = 0;
    ASSERT_TRUE(tdn_texture_create_2d(0, &tex, 4, 4, tdc::PF_R8G8B8A8, false));
    // The upload creates the GPU storage that the image unit needs, even though the compute
    // program overwrites the texels.
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, tex, 0, false, false));
    int cs = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_Create(
        0, &cs, "writer", nullptr, nullptr, nullptr, nullptr, nullptr,
        "#version 430\nlayout(local_size_x = 1) in;\nlayout(rgba8) writeonly uniform image2D img;\n"
        "void main() {\n"
        "    ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
        "    imageStore(img, p, vec4(float(10 + 40 * p.x), float(20 + 50 * p.y), 200.0, 255.0) / 255.0);\n"
        "}\n"))
        << traces.all();
    const std::string ids = std::to_string(tex);
    // Image units are numbered apart from texture units. This 2 has to match the unit given to
    // image_bind.
    lua("td_gpu_program.gpu_uniform1i(" + std::to_string(cs) + ", 'img', 2)");
    lua("td_texture.image_bind(" + ids + ", 2, 'GL_WRITE_ONLY')");
    // The local size is 1, so 4 x 4 x 1 groups run one invocation per texel.
    lua("td_gpu_program.run_compute(" + std::to_string(cs) + ", 4, 4, 1)");
    lua("td_texture.image_unbind(" + ids + ", 2, '')");

    // Read back and read texel by texel through the script library; texels come as 0 to 1.
    tdc::Texture* t = texture(tex);
    // Clears the CPU copy, so the values checked below can come only from the read-back.
    std::memset(t->get_layer_pixels(0), 0, t->get_layer_size());
    lua("td_texture.gpu_mem_to_cpu_mem(" + ids + ")");
    // Each texel has its own expected colour, so swapped axes or shifted rows would show. Texel
    // (3, 2) must read 10 + 120 = 130, 20 + 100 = 120, 200 and 255.
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x)
            EXPECT_EQ(script.eval("local r, g, b, a = td_texture.get_texel_2d(" + ids + ", " + std::to_string(x) +
                                  ", " + std::to_string(y) +
                                  ") local f = function(v) return math.floor(v * 255 + 0.5) end "
                                  "return string.format('%d %d %d %d', f(r), f(g), f(b), f(a))"),
                      std::to_string(10 + 40 * x) + " " + std::to_string(20 + 50 * y) + " 200 255")
                << x << "," << y;
}

// The shader fixes its units by layout (3 for the source, 2 for the destination), so no uniform is
// sent. It swaps red and blue on the way, which tells a real copy through the shader from a plain
// one.
TEST_F(TextureUnitsGl, AComputeProgramCopiesAnImageBoundForReadingIntoOneBoundWriteOnly) {
    int source = 0;
    ASSERT_TRUE(tdn_texture_create_2d(0, &source, 2, 2, tdc::PF_R8G8B8A8, false));
    std::memcpy(texture(source)->get_layer_pixels(0), kQuarters, sizeof kQuarters);
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, source, 0, false, false));
    int cs = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_Create(0, &cs, "copier", nullptr, nullptr, nullptr, nullptr, nullptr,
                                        "#version 430\nlayout(local_size_x = 1) in;\n"
                                        "layout(rgba8, binding = 3) readonly uniform image2D from;\n"
                                        "layout(rgba8, binding = 2) writeonly uniform image2D to;\n"
                                        "void main() {\n"
                                        "    ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                                        "    imageStore(to, p, imageLoad(from, p).bgra);\n"
                                        "}\n"))
        << traces.all();
    // A shader that declares its image readonly may read through either kind of binding.
    for (const char* access : {"GL_READ_ONLY", "GL_READ_WRITE"}) {
        SCOPED_TRACE(access);
        // A new destination per pass, so the result of the first access mode cannot pass for that
        // of the second.
        int dest = 0;
        ASSERT_TRUE(tdn_texture_create_2d(0, &dest, 2, 2, tdc::PF_R8G8B8A8, false));
        ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, dest, 0, false, false));
        ASSERT_TRUE(tdn_texture_image_bind(0, source, 3, access));
        ASSERT_TRUE(tdn_texture_image_bind(0, dest, 2, "GL_WRITE_ONLY"));
        ASSERT_TRUE(TDN_C_GpuProgram_RunCompute(0, cs, 2, 2, 1));
        tdc::Texture* t = texture(dest);
        // This read-back variant is used for the 8-bit RGBA texture; the float test below calls a
        // different one.
        ASSERT_TRUE(w->renderer->gpu_mem_to_cpu_mem_pf12(t->get_data_ptr()));
        for (int i = 0; i < 4; ++i) {
            const tdc::u8* p = t->get_layer_pixels(0) + i * 4;
            const Rgba& c = kQuarters[i];
            // The swizzle stores blue first: a red source texel (255, 0, 0) must arrive as (0, 0,
            // 255), while green and white stay the same.
            EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), (Rgba{c[2], c[1], c[0], c[3]})) << i;
        }
    }
}

TEST_F(TextureUnitsGl, FloatImagesAreWrittenAndThreeChannelTexturesTakeNoImageUnit) {
    int tex = 0;
    ASSERT_TRUE(tdn_texture_create_2d(0, &tex, 2, 2, tdc::PF_R32G32B32A32F, false));
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, tex, 0, false, false));
    int cs = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_Create(
        0, &cs, "writer", nullptr, nullptr, nullptr, nullptr, nullptr,
        "#version 430\nlayout(local_size_x = 1) in;\nlayout(rgba32f, binding = 2) writeonly uniform image2D "
        "img;\n"
        "void main() {\n"
        "    ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
        "    imageStore(img, p, vec4(float(p.x) + 0.5, float(p.y) * 2.0 + 0.25, -1.5, 8.0));\n"
        "}\n"))
        << traces.all();
    ASSERT_TRUE(tdn_texture_image_bind(0, tex, 2, "GL_WRITE_ONLY"));
    ASSERT_TRUE(TDN_C_GpuProgram_RunCompute(0, cs, 2, 2, 1));
    tdc::Texture* t = texture(tex);
    ASSERT_TRUE(w->renderer->gpu_mem_to_cpu_mem_pf34(t->get_data_ptr()));
    // Texels are stored row by row with four floats each, so texel (x, y) starts at float (y * 2 +
    // x) * 4.
    const auto* texels = reinterpret_cast<const float*>(t->get_layer_pixels(0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const float* f = texels + (y * 2 + x) * 4;
            // Exact comparison works because these values have exact binary forms. -1.5 and 8.0
            // also lie outside 0 to 1, so a normalised format could not have kept them.
            EXPECT_EQ(f[0], x + 0.5f);
            EXPECT_EQ(f[1], y * 2.0f + 0.25f);
            EXPECT_EQ(f[2], -1.5f);
            EXPECT_EQ(f[3], 8.0f);
        }

    // No image format has three channels: refused with a trace, and the unit keeps its image.
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    GLint held = 0;
    gl->glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 2, &held);
    // The float texture must still be on the unit; a name of 0 here would make the later
    // comparison meaningless.
    ASSERT_NE(held, 0);
    for (int format : {tdc::PF_R8G8B8, tdc::PF_R32G32B32F}) {
        SCOPED_TRACE(format);
        int rgb = 0;
        ASSERT_TRUE(tdn_texture_create_2d(0, &rgb, 2, 2, format, false));
        // The upload itself succeeds, so the refusal below concerns the image unit and not the
        // texture.
        ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, rgb, 0, false, false));
        // Traces add up over the test, so a new one is recognised by the count going up.
        const int before = traces.count("no image unit takes");
        EXPECT_FALSE(tdn_texture_image_bind(0, rgb, 2, "GL_WRITE_ONLY"));
        EXPECT_GT(traces.count("no image unit takes"), before);
        GLint now = 0;
        gl->glGetIntegeri_v(GL_IMAGE_BINDING_NAME, 2, &now);
        EXPECT_EQ(now, held);
        // The refusal must leave no OpenGL error pending, which would otherwise turn up in a
        // later, unrelated check.
        EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(TextureUnitsGl, ARenderTargetsClearedColourIsSampled) {
    int rt = 0;
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &rt, 4, 4, 3, 1, false, false, 0, true, false))
        << traces.all();
    // The colour is chosen to land on whole bytes: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153.
    ASSERT_TRUE(tdn_gpu_render_target_clear_color_buffer(0, rt, 0, 0.2f, 0.4f, 0.6f, 1.0f));
    const int prog = sampling_program(kSampled2d);
    lua("td_gpu_program.gpu_uniform1f(" + std::to_string(prog) + ", 'span', 1.0)");
    lua("td_texture.rt_color_bind(" + std::to_string(rt) + ", " + std::to_string(kUnit) + ")");
    const tdc::PresentedImage img = draw_with(prog);
    EXPECT_EQ(at(img, 8, 8), (Rgba{51, 102, 153, 255}));
    EXPECT_EQ(at(img, 0, 0), (Rgba{51, 102, 153, 255}));

    // Without a render target 0 the unbind resets the unit.
    lua("td_texture.rt_color_unbind(" + std::to_string(rt) + ", " + std::to_string(kUnit) + ")");
    // The target still holds its colour, so black shows that the unit was emptied.
    EXPECT_EQ(at(draw_with(prog), 8, 8), (Rgba{0, 0, 0, 255}));
}

TEST_F(TextureUnitsGl, ACubeMapTargetIsSampledPerDirectionWithEachFacesColour) {
    int rt = 0;
    ASSERT_TRUE(tdn_gpu_render_target_create_cube(0, &rt, 4, 3, 0, 0, false, false)) << traces.all();
    // One distinct colour per face, in the same order as kDirections, so a face mixed up with
    // another one gives a wrong colour.
    const Rgba faces[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                           {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    for (int face = 0; face < 6; ++face) {
        // The clear acts on the face selected last, so the two calls have to stay paired in this
        // order.
        ASSERT_TRUE(tdn_gpu_render_target_cubemap_set_draw_face(0, rt, face));
        ASSERT_TRUE(tdn_gpu_render_target_clear_color_buffer(
            0, rt, 0, faces[face][0] / 255.0f, faces[face][1] / 255.0f, faces[face][2] / 255.0f, 1.0f));
    }
    const int prog = sampling_program(
        "#version 330\nuniform samplerCube tex;\nuniform vec3 dir;\nout vec4 colour;\n"
        "void main() { colour = texture(tex, dir); }\n");
    lua("td_texture.bind_rt_color_cubemap(" + std::to_string(rt) + ", " + std::to_string(kUnit) + ")");
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(kDirections[face]);
        // The direction is the same for the whole window, so any pixel shows the face it points at
        // and the draw can be checked at a single one.
        lua("td_gpu_program.gpu_uniform3f(" + std::to_string(prog) + ", 'dir', " + kDirections[face] + ")");
        EXPECT_EQ(at(draw_with(prog), 8, 8), faces[face]);
    }
}

TEST_F(TextureUnitsGl, ADepthTargetIsSampledAsItsClearedDepth) {
    const int prog = sampling_program(
        "#version 330\nuniform sampler2D tex;\nout vec4 colour;\n"
        "void main() { colour = vec4(texture(tex, gl_FragCoord.xy / 16.0).rrr, 1.0); }\n");
    // A depth-only target, and one with a colour buffer beside its depth.
    int depth_only = 0, with_colour = 0;
    ASSERT_TRUE(tdn_gpu_render_target_create_depth_only(0, &depth_only, 4, 4, false)) << traces.all();
    // A target with colour and depth, so that binding its depth can be told from binding its
    // colour.
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &with_colour, 4, 4, 3, 1, false, false, 0, false, false));
    const struct {
        int target;
        float depth;
    } cases[] = {{depth_only, 0.25f}, {with_colour, 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // The two targets get different depths, so the second draw cannot pass by still sampling
        // the first target.
        ASSERT_TRUE(tdn_gpu_render_target_clear_depth_buffer(0, c.target, c.depth));
        lua("td_texture.rt_depth_bind(" + std::to_string(c.target) + ", " + std::to_string(kUnit) + ")");
        const Rgba got = at(draw_with(prog), 8, 8);
        // The depth arrives as grey: 0.25 becomes about 64 and 0.75 about 191. The tolerance
        // covers rounding in the depth format and in the 8-bit window.
        EXPECT_NEAR(got[0], c.depth * 255.0f, 1.0f);
        EXPECT_EQ(got[3], 255);
    }
}

TEST_F(TextureUnitsGl, ACubeMapTargetsDepthIsSampledPerDirectionWithEachFacesDepth) {
    int rt = 0;
    ASSERT_TRUE(tdn_gpu_render_target_create_cube(0, &rt, 4, 3, 1, 0, false, false)) << traces.all();
    for (int face = 0; face < 6; ++face) {
        ASSERT_TRUE(tdn_gpu_render_target_cubemap_set_draw_face(0, rt, face));
        // Depths go from 0.125 to 0.75 in equal steps. That is almost 32 grey levels between
        // faces, far more than the tolerance of 1 below.
        ASSERT_TRUE(tdn_gpu_render_target_clear_depth_buffer(0, rt, 0.125f * static_cast<float>(face + 1)));
    }
    const int prog = sampling_program(
        "#version 330\nuniform samplerCube tex;\nuniform vec3 dir;\nout vec4 colour;\n"
        "void main() { colour = vec4(texture(tex, dir).rrr, 1.0); }\n");
    lua("td_texture.bind_rt_depth_cubemap(" + std::to_string(rt) + ", " + std::to_string(kUnit) + ")");
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(kDirections[face]);
        lua("td_gpu_program.gpu_uniform3f(" + std::to_string(prog) + ", 'dir', " + kDirections[face] + ")");
        EXPECT_NEAR(at(draw_with(prog), 8, 8)[0], 0.125f * static_cast<float>(face + 1) * 255.0f, 1.0f);
    }
}

// A rectangle sampler takes coordinates in texels instead of 0 to 1, so the shader divides by 4 to
// spread 4 texels over 16 pixels.
TEST_F(TextureUnitsGl, ARectangleTargetIsSampledInTexelsAndA2dTargetIsRefused) {
    int rt = 0;
    ASSERT_TRUE(tdn_gpu_render_target_create_rect(0, &rt, 4, 4, 3, false, 0)) << traces.all();
    ASSERT_TRUE(tdn_gpu_render_target_clear_color_buffer(0, rt, 0, 0.0f, 0.6f, 0.2f, 1.0f));
    const int prog = sampling_program(
        "#version 330\nuniform sampler2DRect tex;\nout vec4 colour;\n"
        "void main() { colour = texture(tex, gl_FragCoord.xy / 4.0); }\n");
    lua("td_texture.rt_rect_color_bind(" + std::to_string(rt) + ", " + std::to_string(kUnit) + ")");
    // 0.6 and 0.2 times 255 give 153 and 51.
    EXPECT_EQ(at(draw_with(prog), 8, 8), (Rgba{0, 153, 51, 255}));

    // A 2D target's colour buffer is no rectangle texture: refused, and the unit keeps what it held.
    int flat = 0;
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &flat, 4, 4, 3, 1, false, false, 0, true, false));
    EXPECT_FALSE(TDN_C_Texture_Activate_Rect_RT_Color(0, flat, kUnit));
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Drawn again with the same program, so the colour proves that the refused call did not take
    // the rectangle texture off the unit.
    EXPECT_EQ(at(draw_with(prog), 8, 8), (Rgba{0, 153, 51, 255}));
}

TEST_F(TextureUnitsGl, TakingATextureOffAUnitClearsItOfEveryKind) {
    // A white cube-map texture, a white multisampled target and a white cube-map target, each put on
    // unit 1 and taken off again by a script entry: the unit then samples nothing.
    int cube = 0;
    ASSERT_TRUE(tdn_texture_create_cubemap(0, &cube, 2, tdc::PF_R8G8B8A8, false));
    // Writes the four texels of each 2 x 2 face in the CPU copy; the single upload afterwards
    // sends the six faces.
    for (u32 face = 0; face < 6; ++face)
        for (int i = 0; i < 4; ++i)
            std::memcpy(texture(cube)->get_layer_pixels(face) + i * 4, kQuarters[3].data(), 4);
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, cube, 0, false, false));
    int multisampled = 0, cube_target = 0;
    ASSERT_TRUE(tdn_gpu_render_target_create(0, &multisampled, 4, 4, 3, 1, false, false, 4, true, false))
        << traces.all();
    ASSERT_TRUE(tdn_gpu_render_target_clear_color_buffer(0, multisampled, 0, 1, 1, 1, 1));
    ASSERT_TRUE(tdn_gpu_render_target_create_cube(0, &cube_target, 4, 3, 0, 0, false, false));
    for (int face = 0; face < 6; ++face) {
        // As with the other cube-map targets, the face is selected before the clear that fills it.
        ASSERT_TRUE(tdn_gpu_render_target_cubemap_set_draw_face(0, cube_target, face));
        ASSERT_TRUE(tdn_gpu_render_target_clear_color_buffer(0, cube_target, 0, 1, 1, 1, 1));
    }
    const char* cube_stage =
        "#version 330\nuniform samplerCube tex;\nout vec4 colour;\n"
        "void main() { colour = texture(tex, vec3(1, 0, 0)); }\n";
    const char* multisampled_stage =
        "#version 330\nuniform sampler2DMS tex;\nout vec4 colour;\n"
        "void main() { colour = vec4(texelFetch(tex, ivec2(0), 0).rgb, 1.0); }\n";
    // The tail of a script call, completing text such as "td_texture.bind(7" with ", 1)".
    const std::string unit = ", " + std::to_string(kUnit) + ")";
    // A sampler kind with the script calls that bind its texture and take it off again. The
    // missing-id case shows that unbinding depends on the unit and not on the id.
    const struct {
        const char* name;
        const char* stage;
        std::string on, off;
    } cases[] = {
        {"cube-map texture", cube_stage, "td_texture.bind(" + std::to_string(cube) + unit,
         "td_texture.unbind(" + std::to_string(cube) + unit},
        {"cube-map texture, missing id", cube_stage, "td_texture.activate(" + std::to_string(cube) + unit,
         "td_texture.unbind(4242" + unit},
        {"multisampled target", multisampled_stage,
         "td_texture.rt_color_bind(" + std::to_string(multisampled) + unit,
         "td_texture.rt_color_unbind(" + std::to_string(multisampled) + unit},
        {"cube-map target", cube_stage,
         "td_texture.bind_rt_color_cubemap(" + std::to_string(cube_target) + unit,
         "td_texture.reset_texture_unit(" + std::to_string(kUnit) + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a program of its own because the sampler type in the shader has to match
        // the kind of texture bound.
        const int prog = sampling_program(c.stage);
        lua(c.on);
        // White must show first, so that the black after the off call can be put down to that
        // call.
        EXPECT_EQ(at(draw_with(prog), 8, 8), kQuarters[3]);
        lua(c.off);
        EXPECT_EQ(at(draw_with(prog), 8, 8), (Rgba{0, 0, 0, 255}));
    }
}

// Changing a texture's sampler state needs that texture bound for a moment. Doing so must not
// replace what the caller has on unit 0.
TEST_F(TextureUnitsGl, SettingATexturesSamplerLeavesWhatUnitZeroHolds) {
    const int shown = four_colours();
    int other = 0;
    ASSERT_TRUE(tdn_texture_create_2d(0, &other, 2, 2, tdc::PF_R8G8B8A8, false));
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, other, 0, false, false));
    // Created with program() and not sampling_program(), because this draw samples unit 0 and
    // sends that uniform itself.
    const int prog = program(kSampled2d);
    lua("td_gpu_program.gpu_uniform1i(" + std::to_string(prog) + ", 'tex', 0)");
    lua("td_gpu_program.gpu_uniform1f(" + std::to_string(prog) + ", 'span', 1.0)");
    ASSERT_TRUE(tdn_texture_set_sampler_params(0, shown, 1, 2, 1.0f));
    lua("td_texture.bind(" + std::to_string(shown) + ", 0)");
    ASSERT_EQ(at(draw_with(prog), 12, 3), kQuarters[3]);
    // Uses settings other than those of the shown texture, so leaving either the wrong texture or
    // its state on unit 0 could change the picture.
    ASSERT_TRUE(tdn_texture_set_sampler_params(0, other, 2, 1, 2.0f));
    EXPECT_EQ(at(draw_with(prog), 12, 3), kQuarters[3]);
}

TEST_F(TextureUnitsGl, TrilinearFilteringSamplesTexturesWithAndWithoutMipLevels) {
    const int prog = sampling_program(kSampled2d);
    lua("td_gpu_program.gpu_uniform1f(" + std::to_string(prog) + ", 'span', 1.0)");
    for (bool levels : {false, true}) {
        SCOPED_TRACE(levels);
        int tex = 0;
        ASSERT_TRUE(tdn_texture_create_2d(0, &tex, 2, 2, tdc::PF_R8G8B8A8, false));
        std::memcpy(texture(tex)->get_layer_pixels(0), kQuarters, sizeof kQuarters);
        // Levels are generated before the upload so that they are sent with it. Without them the
        // texture has just its base level, and OpenGL samples a texture with an incomplete mip
        // chain as black unless its level range is limited.
        if (levels) texture(tex)->gen_mipmaps(true);
        ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(0, tex, 0, false, false));
        lua("td_texture.bind(" + std::to_string(tex) + ", " + std::to_string(kUnit) + ")");
        // Filter 3 is trilinear. Clamping keeps the corner pixels free of colour from the opposite
        // edge.
        ASSERT_TRUE(tdn_texture_set_sampler_params(0, tex, 3, 2, 1.0f));
        // Magnified: the first level, blended, with each corner its own texel.
        const tdc::PresentedImage img = draw_with(prog);
        // Bottom left and top right of the window, where clamped sampling meets a single texel:
        // red and white.
        EXPECT_EQ(at(img, 0, 15), kQuarters[0]);
        EXPECT_EQ(at(img, 15, 0), kQuarters[3]);
        const Rgba centre = at(img, 8, 8);
        for (int c = 0; c < 3; ++c) {
            // The same range as in the bilinear test, since a 2 x 2 texture enlarged to 16 x 16
            // blends within its first level.
            EXPECT_GT(centre[c], 80) << c;
            EXPECT_LT(centre[c], 180) << c;
        }
    }
}

}  // namespace
