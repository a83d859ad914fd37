// Textures on the core OpenGL renderer (headless), with real uploads and read-backs: what goes to
// the GPU comes back texel for texel, through every kind, float channels, S3TC blocks, sub-texture
// copies, render-target shares and image files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "frame/frame_fixture.h"
#include "gl_functions.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdn/texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;
using Rgba = std::array<tdc::u8, 4>;

// TDN_TEST_FIXTURES is a string literal supplied by the build, so the compiler joins it with the
// file name. The image is 2 x 2, which is enough to tell a row flip from a straight copy.
const std::string kPng = TDN_TEST_FIXTURES "/rgba_2x2.png";

// Gives each test a real window with an OpenGL renderer and a scratch directory. The tests call
// the C functions with the window's id, then look behind the returned texture id at the core
// texture, at a read-back from the GPU or at a written file. A CPU image that was freed or
// overwritten before the comparison is what proves that the texels made the trip through the GPU.
class TextureGl : public frame_test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 8, 8, 32,
                                                             24, nullptr, false, 0, 0, false, false, false,
                                                             false, false, false, false, false, 0, nullptr);
        w = window(id);
        // A fatal failure in SetUp skips the test body but still runs TearDown. dir is empty at
        // that point, and removing an empty path does nothing.
        ASSERT_NE(w, nullptr);
        // The process id keeps test processes that run at the same time out of each other's files.
        // Tests of one process share the name, one after another, because TearDown removes the
        // directory.
        dir = fs::path(TDN_TEST_BINARY_DIR) / ("texture_gl_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test or skip the base class's TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
        FrameTest::TearDown();
    }
    // Goes from the id through the window's registry to the core texture. The cast is unchecked,
    // so the id has to be that of a texture.
    tdc::Texture* texture(int id) {
        return static_cast<tdc::Texture*>(
            tdn::scene_registry_get_core_node(w->registry.get(), static_cast<tdc::u32>(id)));
    }
    // Fills every texel of a layer with one colour, in the texture's channels.
    static void fill(tdc::Texture* t, tdc::u32 layer, Rgba c) {
        tdc::u8* p = t->get_layer_pixels(layer);
        // ASSERT_NE returns from this helper alone; the calling test goes on after the recorded
        // failure.
        ASSERT_NE(p, nullptr);
        const size_t texels = static_cast<size_t>(t->get_width()) * t->get_height();
        // The step is one byte per channel, so this suits eight-bit formats only. With three
        // channels the colour's alpha is left out.
        for (size_t i = 0; i < texels; ++i)
            std::memcpy(p + i * t->get_channels(), c.data(), t->get_channels());
    }
    // Reads four bytes per texel, so the texture must have eight-bit RGBA channels and an image in
    // CPU memory. In a texture 4 wide, texel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    static Rgba texel(tdc::Texture* t, tdc::u32 layer, tdc::u32 x, tdc::u32 y) {
        const tdc::u8* p = t->get_layer_pixels(layer) + (static_cast<size_t>(y) * t->get_width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Copies all layers in one go, counting on them to follow layer 0 without gaps. The copy
    // matters because a read-back writes into the texture's own image, so a kept pointer would
    // compare that image with itself. Without a CPU image the result is empty.
    static std::vector<tdc::u8> image(tdc::Texture* t) {
        const tdc::u8* p = t->get_layer_pixels(0);
        return p ? std::vector<tdc::u8>(p, p + t->get_layer_size() * t->get_depth()) : std::vector<tdc::u8>{};
    }
    // Refills the texture's CPU image from the GPU and returns false when there is no GPU copy to
    // read.
    bool read_back(int id) { return w->renderer->gpu_mem_to_cpu_mem_pf12(texture(id)->get_data_ptr()); }
    int wid() const { return static_cast<int>(w->id); }

    tdn::Window3d* w = nullptr;
    fs::path dir;
};

TEST_F(TextureGl, APngWrittenBackFlippedHasItsFourColours) {
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_file(wid(), &id, kPng.c_str(), 2, true, false, false, false, true));
    ASSERT_EQ(texture(id)->get_layer_pixels(0), nullptr);  // only the GPU has it now
    const std::string out = (dir / "back.png").string();
    // The first true asks for a read-back from the GPU, needed here because the CPU image is gone;
    // the second flips the rows.
    ASSERT_TRUE(tdn_texture_write_to_file(wid(), id, out.c_str(), true, true, nullptr, nullptr));
    tdc::Texture original, written;
    ASSERT_TRUE(original.load_from_file(kPng.c_str()));
    ASSERT_TRUE(written.load_from_file(out.c_str()));
    for (tdc::u32 y = 0; y < 2; ++y)
        for (tdc::u32 x = 0; x < 2; ++x) EXPECT_EQ(texel(&written, 0, x, y), texel(&original, 0, x, 1 - y));
}

TEST_F(TextureGl, FloatTexturesComeBackThroughAnHdrFile) {
    int id = 0;
    // Pixel format 4 has four float channels, so the image takes 2 * 2 * 4 floats, which is
    // exactly the 16 values copied into it below.
    ASSERT_TRUE(tdn_texture_create_2d(wid(), &id, 2, 2, 4, false));
    tdc::Texture* t = texture(id);
    const float values[16] = {0.25f, 0.5f, 1.0f,  1, 2.0f, 0.125f, 0,    1,
                              4.5f,  3.0f, 0.75f, 1, 0.0f, 1.5f,   8.0f, 1};
    std::memcpy(t->get_layer_pixels(0), values, sizeof values);
    // The last argument frees the CPU image after the upload, so the file written next can only
    // hold what the GPU returned.
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(wid(), id, 0, false, true));
    const std::string out = (dir / "back.hdr").string();
    ASSERT_TRUE(tdn_texture_write_to_file(wid(), id, out.c_str(), true, true, nullptr, nullptr));
    int width = 0, height = 0, n = 0;
    // The file stores three channels; asking for four makes stb add an alpha, so the index below
    // steps by 4 as it does in values. Alpha itself is not compared.
    float* hdr = stbi_loadf(out.c_str(), &width, &height, &n, 4);
    ASSERT_NE(hdr, nullptr);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    // Rows come flipped; RGBE keeps eight bits of mantissa under the texel's largest channel.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) {
                // For the file's texel (1, 0) and channel 0 this gives ((1 - 0) * 2 + 1) * 4 = 12,
                // the red of the last texel in values.
                const float want = values[((1 - y) * 2 + x) * 4 + c];
                float largest = 0;
                for (int k = 0; k < 3; ++k) largest = std::max(largest, values[((1 - y) * 2 + x) * 4 + k]);
                // The three channels share one exponent, so the error of a small channel depends
                // on the largest one. With a largest channel of 2.0 one mantissa step is 1/64,
                // which is just 2.0 / 128.
                EXPECT_NEAR(hdr[(y * 2 + x) * 4 + c], want, largest / 128.0f) << x << "," << y << " " << c;
            }
    // The buffer from stbi_loadf belongs to the caller.
    stbi_image_free(hdr);
}

TEST_F(TextureGl, AnHdrFileUploadedAsFloatsComesBackThroughAnotherHdrFile) {
    const float rgb[4 * 3] = {0.25f, 0.5f, 1.0f, 2.0f, 0.125f, 0, 4.5f, 3.0f, 0.75f, 0.0f, 1.5f, 8.0f};
    const std::string in = (dir / "in.hdr").string();
    ASSERT_NE(stbi_write_hdr(in.c_str(), 2, 2, 3, rgb), 0);
    int id = 0;
    ASSERT_TRUE(
        tdn_texture_create_hdr_from_file_v1(wid(), &id, in.c_str(), true, 4, 0, false, false, nullptr, true));
    ASSERT_EQ(texture(id)->get_layer_pixels(0), nullptr);  // only the GPU has it now
    const std::string out = (dir / "out.hdr").string();
    // No flip this time, so texel i of the file is texel i of rgb and the loop below needs no row
    // arithmetic.
    ASSERT_TRUE(tdn_texture_write_to_file(wid(), id, out.c_str(), true, false, nullptr, nullptr));
    int width = 0, height = 0, n = 0;
    float* back = stbi_loadf(out.c_str(), &width, &height, &n, 3);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    // Two RGBE roundings, each within eight bits of mantissa under the texel's largest channel.
    for (int i = 0; i < 4; ++i) {
        const float largest = std::max({rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]});
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back[i * 3 + c], rgb[i * 3 + c], largest / 64.0f) << i << " " << c;
    }
    stbi_image_free(back);
}

TEST_F(TextureGl, S3tcBlocksOfFlatColoursComeBackExactly) {
    // Colours that RGB565 holds exactly, one per 4 x 4 block.
    const Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // DXT1 packs a block into 8 bytes, DXT3 and DXT5 into 16. The loss comes from rounding colours
    // to RGB565 and from blending between two end colours; a flat block of an exact colour suffers
    // from neither, so the test can ask for equality.
    for (const char* format : {"DXT1", "DXT3", "DXT5"}) {
        SCOPED_TRACE(format);
        int id = 0;
        ASSERT_TRUE(tdn_texture_create_2d_array(wid(), &id, 8, 8, 1, 2));
        tdc::Texture* t = texture(id);
        // Integer division picks the block: texel (5, 2) gives (2 / 4) * 2 + 5 / 4 = 1, the green
        // block at the top right.
        for (tdc::u32 y = 0; y < 8; ++y)
            for (tdc::u32 x = 0; x < 8; ++x)
                std::memcpy(t->get_layer_pixels(0) + (y * 8 + x) * 4, colours[(y / 4) * 2 + x / 4].data(), 4);
        // The upload keeps the CPU image and the read-back then overwrites it, so the expected
        // bytes must be copied out first.
        const std::vector<tdc::u8> sent = image(t);
        ASSERT_TRUE(tdn_texture_upload_texture_2d_array(wid(), id, 0, false, false, format, true));
        // An 8 x 8 layer has four blocks: 4 * 8 = 32 bytes for DXT1 and 4 * 16 = 64 for the other
        // two.
        EXPECT_EQ(t->get_data_ptr()->get_gpu_memory_size(), std::string(format) == "DXT1" ? 32u : 64u);
        ASSERT_TRUE(read_back(id));
        EXPECT_EQ(image(t), sent);
    }
    int flat = 0;
    ASSERT_TRUE(tdn_texture_create_2d(wid(), &flat, 4, 4, 2, false));
    fill(texture(flat), 0, colours[2]);
    // A plain 2D upload has no format argument, unlike the array upload above. The format is set
    // on the texture, and that has to happen before the upload.
    ASSERT_TRUE(tdn_texture_set_compression_format(wid(), flat, "DXT5"));
    const std::vector<tdc::u8> sent = image(texture(flat));
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(wid(), flat, 0, false, false));
    // 4 x 4 texels are a single DXT5 block of 16 bytes.
    EXPECT_EQ(texture(flat)->get_data_ptr()->get_gpu_memory_size(), 16u);
    ASSERT_TRUE(read_back(flat));
    EXPECT_EQ(image(texture(flat)), sent);
}

TEST_F(TextureGl, CubeFacesAndArrayLayersComeBackEach) {
    // Each face gets its own colour, so swapped faces or layers would show. The last one has an
    // alpha of 128, which would reveal an alpha that is dropped or forced to 255.
    const Rgba colours[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                             {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 128}};
    int cube = 0;
    ASSERT_TRUE(tdn_texture_create_cubemap(wid(), &cube, 2, 2, false));
    for (tdc::u32 face = 0; face < 6; ++face) fill(texture(cube), face, colours[face]);
    // Freeing the CPU image here means the read-back has to supply all six faces itself.
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(wid(), cube, 0, false, true));
    ASSERT_TRUE(read_back(cube));
    for (tdc::u32 face = 0; face < 6; ++face) {
        EXPECT_EQ(texel(texture(cube), face, 0, 0), colours[face]) << face;
        EXPECT_EQ(texel(texture(cube), face, 1, 1), colours[face]) << face;
    }

    int array = 0;
    ASSERT_TRUE(tdn_texture_create_2d_array(wid(), &array, 2, 2, 3, 2));
    // The layers take the last three colours, so colours[layer + 3] covers indexes 3 to 5 and
    // includes the half-transparent one.
    for (int layer = 0; layer < 3; ++layer) {
        std::vector<tdc::u8> png(16);
        for (int i = 0; i < 4; ++i) std::memcpy(png.data() + i * 4, colours[layer + 3].data(), 4);
        const std::string file = (dir / ("layer" + std::to_string(layer) + ".png")).string();
        // The stride of 8 bytes is one row of two RGBA texels.
        ASSERT_NE(stbi_write_png(file.c_str(), 2, 2, 4, png.data(), 8), 0);
        ASSERT_TRUE(tdn_texture_load_texture_2d_array_layer_from_file(wid(), array, layer, file.c_str()));
    }
    ASSERT_TRUE(tdn_texture_upload_texture_2d_array(wid(), array, 0, false, true, "", true));
    ASSERT_EQ(texture(array)->get_layer_pixels(0), nullptr);
    ASSERT_TRUE(read_back(array));
    for (tdc::u32 layer = 0; layer < 3; ++layer)
        EXPECT_EQ(texel(texture(array), layer, 1, 0), colours[layer + 3]);
}

TEST_F(TextureGl, ASubTextureCopyMovesExactlyItsRectangle) {
    int source = 0, dest = 0;
    ASSERT_TRUE(tdn_texture_create_2d(wid(), &source, 4, 4, 2, false));
    tdc::u8* p = texture(source)->get_layer_pixels(0);
    // Gives the 64 bytes the values 1 to 190 in steps of 3. None repeats, wraps past 255 or is 0,
    // so a texel taken from the wrong place, or one not copied, cannot pass for the right one.
    for (int i = 0; i < 64; ++i) p[i] = static_cast<tdc::u8>(i * 3 + 1);
    const std::vector<tdc::u8> src = image(texture(source));
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(wid(), source, 0, false, false));
    ASSERT_TRUE(tdn_texture_create_2d(wid(), &dest, 4, 4, 2, false));
    // Takes two texels of the source's row 2, from column 1, and puts them at the destination's
    // origin.
    ASSERT_TRUE(tdn_texture_copy_sub_texture(wid(), source, dest, 1, 2, 2, 1));
    // Columns 3 and 4 are asked for, but the last column is 3. The comparison below also shows
    // that the refused copy left the destination alone.
    EXPECT_FALSE(tdn_texture_copy_sub_texture(wid(), source, dest, 3, 0, 2, 1));  // leaves the source
    ASSERT_TRUE(read_back(dest));
    const std::vector<tdc::u8> got = image(texture(dest));
    for (tdc::u32 y = 0; y < 4; ++y)
        for (tdc::u32 x = 0; x < 4; ++x) {
            const bool inside = y == 0 && x < 2;
            Rgba want{0, 0, 0, 0};
            // The destination's texel (0, 0) comes from byte (2 * 4 + 1) * 4 = 36 of the source,
            // whose value is 36 * 3 + 1 = 109.
            if (inside) std::memcpy(want.data(), src.data() + ((2 + y) * 4 + 1 + x) * 4, 4);
            EXPECT_EQ(texel(texture(dest), 0, x, y), want) << x << "," << y;
        }

    // A sub-texture takes the rectangle's size and texels.
    int sub = 0;
    // The rectangle ends exactly on the source's right and bottom edges, 2 + 2 = 4 and 1 + 3 = 4,
    // the furthest it may reach.
    ASSERT_TRUE(tdn_texture_create_from_sub_texture(wid(), source, &sub, 2, 1, 2, 3));
    ASSERT_EQ(texture(sub)->get_width(), 2u);
    ASSERT_EQ(texture(sub)->get_height(), 3u);
    ASSERT_TRUE(read_back(sub));
    for (tdc::u32 y = 0; y < 3; ++y)
        for (tdc::u32 x = 0; x < 2; ++x) {
            Rgba want;
            std::memcpy(want.data(), src.data() + ((1 + y) * 4 + 2 + x) * 4, 4);
            EXPECT_EQ(texel(texture(sub), 0, x, y), want) << x << "," << y;
        }
}

TEST_F(TextureGl, ARenderTargetsColourOutlivesTheTargetInItsTexture) {
    tdc::GpuRenderTarget* rt =
        w->renderer->render_target_create(w->gpu, 4, 4, tdc::PF_R8G8B8A8, 1, false, false, false, 0, false);
    ASSERT_NE(rt, nullptr);
    // One flat colour makes the result the same whether or not the rows are flipped on the way to
    // the file.
    w->renderer->render_target_clear_color_buffer(rt, 0, 0.0f, 1.0f, 0.0f, 1.0f);
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_2d_from_rt(wid(), &id, static_cast<int>(rt->id), 0));
    // The target has a single colour buffer, index 0, so index 1 is refused.
    EXPECT_FALSE(tdn_texture_create_2d_from_rt(wid(), nullptr, static_cast<int>(rt->id), 1));
    const std::string out = (dir / "rt.png").string();
    ASSERT_TRUE(tdn_texture_write_to_file(wid(), id, out.c_str(), true, true, nullptr, nullptr));
    tdc::Texture written;
    ASSERT_TRUE(written.load_from_file(out.c_str()));
    ASSERT_EQ(written.get_width(), 4u);
    for (tdc::u32 y = 0; y < 4; ++y)
        for (tdc::u32 x = 0; x < 4; ++x) EXPECT_EQ(texel(&written, 0, x, y), (Rgba{0, 255, 0, 255}));

    // The texture keeps the buffer after the target is gone, and the target's kill leaves it a name.
    ASSERT_TRUE(w->renderer->render_target_kill(w->gpu, rt));
    ASSERT_TRUE(read_back(id));
    EXPECT_EQ(texel(texture(id), 0, 3, 3), (Rgba{0, 255, 0, 255}));
    // The texture held the buffer by now, so unloading it ends the read-backs.
    EXPECT_TRUE(tdn_texture_unload_from_gpu_memory(wid(), id));
    EXPECT_FALSE(read_back(id));
}

TEST_F(TextureGl, AnUnloadedTextureUploadedAgainReadsTheSame) {
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_file(wid(), &id, kPng.c_str(), 2, true, true, false, false, false));
    const std::vector<tdc::u8> sent = image(texture(id));
    ASSERT_TRUE(tdn_texture_unload_from_gpu_memory(wid(), id));
    EXPECT_EQ(texture(id)->get_data_ptr()->get_gpu_memory_size(), 0u);
    EXPECT_FALSE(read_back(id));
    // Nothing is left on the GPU, so a second unload reports failure.
    EXPECT_FALSE(tdn_texture_unload_from_gpu_memory(wid(), id));
    // Unloading dropped the GPU copy only; this upload starts from the CPU image that the texture
    // still has.
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(wid(), id, 0, false, false));
    // Clearing the CPU image makes sure that the match below comes from the GPU and not from the
    // bytes left over from loading.
    std::memset(texture(id)->get_layer_pixels(0), 0, sent.size());
    ASSERT_TRUE(read_back(id));
    EXPECT_EQ(image(texture(id)), sent);

    // A 1D texture goes and comes back too.
    int line = 0;
    ASSERT_TRUE(tdn_texture_create_1d(wid(), &line, 4, 2));
    fill(texture(line), 0, Rgba{9, 8, 7, 6});
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(wid(), line, 0, false, true));
    ASSERT_TRUE(read_back(line));
    EXPECT_EQ(texel(texture(line), 0, 3, 0), (Rgba{9, 8, 7, 6}));
}

// What OpenGL holds on a unit and in a texture object, read in the window's context.
struct GlState {
    // Fetched when the object is built, so a GlState has to be created after the window, while its
    // context is current.
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    // Reading a unit's binding means making that unit active, and unit 0 is made active again
    // afterwards. The start value of -1 is no texture name, so a query that OpenGL rejects cannot
    // be taken for an empty unit.
    GLint bound(GLenum unit, GLenum binding) const {
        GLint name = -1;
        gl->glActiveTexture(GL_TEXTURE0 + unit);
        gl->glGetIntegerv(binding, &name);
        gl->glActiveTexture(GL_TEXTURE0);
        return name;
    }
    // Binds the texture to the active unit to query it and leaves that unit's 2D binding at 0, so
    // whatever was bound there is lost.
    GLint parameter(GLuint name, GLenum pname) const {
        GLint value = -1;
        gl->glBindTexture(GL_TEXTURE_2D, name);
        gl->glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }
    GLint image(GLuint unit, GLenum what) const {
        GLint value = -1;
        gl->glGetIntegeri_v(what, unit, &value);
        return value;
    }
};

TEST_F(TextureGl, UnitsImageUnitsAndSamplerStateReachTheContext) {
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_file_v3(wid(), &id, kPng.c_str(), true, 1, 0, false, false, nullptr, false));
    GlState gl;
    ASSERT_NE(gl.gl, nullptr);
    ASSERT_TRUE(TDN_C_Texture_Activate(wid(), id, 1));
    // The OpenGL name is not the registry id, so it is learnt from the unit and then used to
    // recognise the texture in the checks that follow.
    const GLint name = gl.bound(1, GL_TEXTURE_BINDING_2D);
    ASSERT_NE(name, 0);

    EXPECT_TRUE(TDN_C_Texture_Deactivate(wid(), id, 1));
    EXPECT_EQ(gl.bound(1, GL_TEXTURE_BINDING_2D), 0);
    EXPECT_TRUE(TDN_C_Texture_Activate(wid(), id, 2));
    EXPECT_EQ(gl.bound(2, GL_TEXTURE_BINDING_2D), name);
    EXPECT_TRUE(TDN_C_Texture_ResetTextureUnit(wid(), 2));
    EXPECT_EQ(gl.bound(2, GL_TEXTURE_BINDING_2D), 0);

    // Each row pairs a filtering and an addressing number with the OpenGL values expected. Only
    // filtering 3 uses mipmaps, and only for minification, since magnification has no mipmap
    // modes.
    const struct {
        int filtering, addressing;
        GLint min, mag, wrap;
    } samplers[] = {
        {1, 1, GL_NEAREST, GL_NEAREST, GL_REPEAT},
        {2, 2, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {3, 3, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_MIRRORED_REPEAT},
    };
    for (const auto& c : samplers) {
        SCOPED_TRACE(c.filtering);
        EXPECT_TRUE(tdn_texture_set_sampler_params(wid(), id, c.filtering, c.addressing, 4.0f));
        const auto n = static_cast<GLuint>(name);
        EXPECT_EQ(gl.parameter(n, GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(gl.parameter(n, GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(gl.parameter(n, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(gl.parameter(n, GL_TEXTURE_WRAP_T), c.wrap);
    }

    EXPECT_TRUE(tdn_texture_image_bind(wid(), id, 3, "GL_WRITE_ONLY"));
    EXPECT_EQ(gl.image(3, GL_IMAGE_BINDING_NAME), name);
    EXPECT_EQ(gl.image(3, GL_IMAGE_BINDING_ACCESS), GL_WRITE_ONLY);
    EXPECT_TRUE(tdn_texture_image_unbind(wid(), id, 3, nullptr));
    EXPECT_EQ(gl.image(3, GL_IMAGE_BINDING_NAME), 0);
    // The unit number is far beyond what a driver offers, so the call must refuse it.
    EXPECT_FALSE(tdn_texture_image_bind(wid(), id, 1000000, "GL_READ_ONLY"));

    // The driver has no bindless textures: refused, the handle untouched.
    EXPECT_FALSE(tdn_texture_bindless_make_resident(wid(), id, 1));
    EXPECT_EQ(texture(id)->get_data_ptr()->get_bindless_handle(), 0u);
}

TEST_F(TextureGl, RenderTargetBuffersGoOnUnitsUnlessTheyAreRenderbuffers) {
    tdc::GpuRenderTarget* rt =
        w->renderer->render_target_create(w->gpu, 4, 4, tdc::PF_R8G8B8A8, 1, false, false, false, 0, false);
    ASSERT_NE(rt, nullptr);
    GlState gl;
    const int target = static_cast<int>(rt->id);
    EXPECT_TRUE(TDN_C_Texture_Activate_RT_Color(wid(), target, 0, 1));
    // color_texture is the OpenGL name itself, so it can be compared with the binding directly.
    EXPECT_EQ(gl.bound(1, GL_TEXTURE_BINDING_2D), static_cast<GLint>(rt->color_texture));
    // A 2D target is no cube map, and it has one colour buffer.
    EXPECT_FALSE(tdn_texture_bind_rt_color_cubemap(wid(), target, 1));
    EXPECT_FALSE(TDN_C_Texture_Activate_RT_Color(wid(), target, 1, 1));
    // An unknown target resets the unit.
    EXPECT_FALSE(TDN_C_Texture_Activate_RT_Color(wid(), 4242, 0, 1));
    EXPECT_EQ(gl.bound(1, GL_TEXTURE_BINDING_2D), 0);

    // Renderbuffers can be drawn to but not sampled, so this target has no depth texture that
    // could go on a unit.
    tdc::GpuRenderTarget* rb = w->renderer->render_target_create_rb_depth_color(w->gpu, 4, 4, tdc::PF_R8G8B8A8, 0, 1,
                                                                                 0, 0);
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(TDN_C_Texture_Activate_RT_Depth(wid(), static_cast<int>(rb->id), 1));
}

}  // namespace

