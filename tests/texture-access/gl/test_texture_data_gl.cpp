// Texture data on the core OpenGL renderer (headless): texels and rectangles sent with
// glTexSubImage2D, whole buffers, refused rectangles and flips, read back from the GPU copy and
// sampled on unit 1 by a program drawing the whole window, blending included.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdc/texture.h"
#include "tdn/gpu_program.h"
#include "tdn/texture.h"

namespace {

using Texel = std::array<float, 4>;
using Image = std::vector<Texel>;
using gpu_test::Rgba;

constexpr Texel kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1},
    kBlack{0, 0, 0, 1};
constexpr Rgba kRed8{255, 0, 0, 255}, kGreen8{0, 255, 0, 255}, kBlue8{0, 0, 255, 255},
    kWhite8{255, 255, 255, 255}, kBlack8{0, 0, 0, 255};

// A full-window triangle showing the texture once, sampled at the window position.
const char* kPixel =
    "#version 330\nuniform sampler2D tex;\nout vec4 colour;\n"
    "void main() { colour = texture(tex, gl_FragCoord.xy / 8.0); }\n";
const char* kVertex =
    "#version 330\n"
    "void main() {\n"
    "    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
    "    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

class TextureDataGl : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = add_gl_window(8, 8);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
        ASSERT_TRUE(lua_host_register_td_libraries(L, "td_"));
        // A 2 x 2 texture of four colours on the GPU: red, green in the first row, blue, white.
        ASSERT_TRUE(tdn_texture_create_2d(0, &tex, 2, 2, 2, false));
        const Texel quarters[4] = {kRed, kGreen, kBlue, kWhite};
        for (unsigned long long i = 0; i < 4; ++i) {
            Texel c = quarters[i];
            ASSERT_TRUE(tdn_texture_set_texel_2d_v2(0, tex, i, c.data()));
        }
        ASSERT_TRUE(tdn_texture_renderer_update(0, tex));
        ASSERT_TRUE(TDN_C_GpuProgram_Create(0, &program, "sample", kVertex, kPixel, nullptr, nullptr, nullptr,
                                            nullptr))
            << traces.all();
    }
    void TearDown() override {
        state.reset();
        EngineTest::TearDown();
    }
    tdc::Texture* node(int id) {
        return static_cast<tdc::Texture*>(
            tdn::window3d_node(0, static_cast<tdn::u32>(id), tdc::NODE_TYPE_TEXTURE));
    }
    // The GPU copy read back, texel by texel in index order.
    Image gpu_image() {
        EXPECT_TRUE(tdn_texture_gpu_mem_to_cpu_mem(0, tex));
        Image out(4);
        for (unsigned long long i = 0; i < 4; ++i)
            EXPECT_TRUE(tdn_texture_get_texel_2d_v2(0, tex, i, out[i].data()));
        return out;
    }
    void set_all(Texel c) {
        for (unsigned long long i = 0; i < 4; ++i)
            ASSERT_TRUE(tdn_texture_set_texel_2d_v2(0, tex, i, c.data()));
    }
    // The texture on unit 1, sampled nearest, drawn over the window; an upload makes a new texture
    // object, so the unit and its state are set for each draw.
    tdc::PresentedImage show() {
        EXPECT_TRUE(TDN_C_Texture_Activate(0, tex, 1));
        EXPECT_TRUE(tdn_texture_set_sampler_params(0, tex, 1, 2, 1.0f));
        EXPECT_EQ(
            tdn::test::run(L, "td_gpu_program.gpu_uniform1i(" + std::to_string(program) + ", 'tex', 1)"), "");
        return draw(w, static_cast<tdc::GpuProgram*>(tdn::window3d_node(0, static_cast<tdn::u32>(program),
                                                                        tdc::NODE_TYPE_GPU_PROGRAM)));
    }
    // The pixel at window position (x, y), y from the bottom as gl_FragCoord counts it.
    static Rgba at(const tdc::PresentedImage& image, tdc::u32 x, tdc::u32 y) {
        const size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
    }
    // One pixel inside each quarter: texel row 0 is at the bottom.
    static std::array<Rgba, 4> quarters(const tdc::PresentedImage& image) {
        return {at(image, 1, 1), at(image, 6, 1), at(image, 1, 6), at(image, 6, 6)};
    }

    tdn::Window3d* w = nullptr;
    int tex = 0;
    int program = 0;
    std::unique_ptr<lua_State, tdn::test::StateCloser> state{luaL_newstate()};
    lua_State* L = state.get();
};

TEST_F(TextureDataGl, UpdatesChangeTheirTexelsOnScreen) {
    // A texel set on the CPU reaches the GPU with the next update: one quarter changes.
    Texel black = kBlack;
    ASSERT_TRUE(tdn_texture_set_texel_2d(0, tex, 1, 0, black.data()));
    ASSERT_TRUE(tdn_texture_renderer_update(0, tex));
    EXPECT_EQ(quarters(show()), (std::array<Rgba, 4>{kRed8, kBlack8, kBlue8, kWhite8}));

    // A rectangle update sends only its rectangle.
    set_all(kBlack);
    ASSERT_TRUE(tdn_texture_renderer_update2d(0, tex, 0, 1, 1, 1));
    EXPECT_EQ(quarters(show()), (std::array<Rgba, 4>{kRed8, kBlack8, kBlack8, kWhite8}));
    set_all(kBlack);
    ASSERT_TRUE(tdn_texture_renderer_update2d_ptr(w->renderer, node(tex), 1, 0, 1, 2));
    EXPECT_EQ(gpu_image(), (Image{kRed, kBlack, kBlack, kBlack}));

    // Rectangles outside the texture are refused and change nothing.
    std::vector<unsigned char> bytes(16, 255);
    for (const std::array<int, 4> r :
         {std::array<int, 4>{-1, 0, 1, 1}, {1, 1, 2, 1}, {0, 0, 0, 0}, {0, 2, 1, 1}}) {
        EXPECT_FALSE(tdn_texture_renderer_update2d(0, tex, r[0], r[1], r[2], r[3]));
        EXPECT_FALSE(w->renderer->update_gpu_memory_from_buffer(node(tex)->get_data_ptr(), r[0], r[1], r[2],
                                                                r[3], 2, bytes.data()));
    }
    EXPECT_EQ(gpu_image(), (Image{kRed, kBlack, kBlack, kBlack}));
}

TEST_F(TextureDataGl, AFullBufferReplacesEveryTexel) {
    std::vector<unsigned char> bytes = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_FALSE(tdn_texture_update_gpu_memory_from_buffer(0, tex, bytes.data(), 15));
    EXPECT_EQ(gpu_image(), (Image{kRed, kGreen, kBlue, kWhite}));
    ASSERT_TRUE(tdn_texture_update_gpu_memory_from_buffer(0, tex, bytes.data(), 16));
    EXPECT_EQ(quarters(show()), (std::array<Rgba, 4>{kBlue8, kWhite8, kRed8, kGreen8}));
    // Float texels without alpha for a copy of 8-bit RGBA: the renderer converts.
    const float floats[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1};
    ASSERT_TRUE(w->renderer->update_gpu_memory_from_buffer(node(tex)->get_data_ptr(), 0, 0, 2, 2, 3, floats));
    EXPECT_EQ(gpu_image(), (Image{kGreen, kBlue, kRed, kWhite}));
    EXPECT_FALSE(
        w->renderer->update_gpu_memory_from_buffer(node(tex)->get_data_ptr(), 0, 0, 2, 2, 5, floats));
}

TEST_F(TextureDataGl, FlipsMoveTheQuartersOnScreen) {
    ASSERT_TRUE(tdn_texture_flip_horizontal(tex));
    EXPECT_EQ(quarters(show()), (std::array<Rgba, 4>{kGreen8, kRed8, kWhite8, kBlue8}));
    ASSERT_TRUE(tdn_texture_flip_vertical(tex));
    EXPECT_EQ(quarters(show()), (std::array<Rgba, 4>{kWhite8, kBlue8, kGreen8, kRed8}));
}

TEST_F(TextureDataGl, AColourKeyShowsThroughBlending) {
    float red[4] = {1, 0, 0, 1};
    ASSERT_TRUE(tdn_texture_update_alpha_channel_binary(0, tex, red, 0.1f));
    ASSERT_TRUE(tdn_texture_renderer_update(0, tex));
    ASSERT_EQ(tdn::test::run(L, "gl.Enable('BLEND') gl.BlendFunc('SRC_ALPHA', 'ONE_MINUS_SRC_ALPHA')"), "");
    // The keyed quarter lets the black clear colour through; the others stay opaque.
    const auto shown = quarters(show());
    EXPECT_EQ(tdn::test::run(L, "gl.Disable('BLEND')"), "");
    EXPECT_EQ(shown, (std::array<Rgba, 4>{kBlack8, kGreen8, kBlue8, kWhite8}));
}

}  // namespace
