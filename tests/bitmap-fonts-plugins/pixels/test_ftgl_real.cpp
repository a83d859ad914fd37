// The FreeType-GL plugin file: its text objects' pixels on OpenGL and Vulkan against FreeType's own
// rendering of the same file, size and origin, with its own program and with a caller's; outlines;
// the demo; and the fonts and values it refuses, on the recording renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap-fonts-plugins/perspective_camera.h"
#include "engine/plugins.h"
#include "fonts/ft_reference.h"
#include "fonts/presented_coverage.h"
#include "gpu-programs/gpu_test_support.h"
#include "tdc/freetypegl_plugin.h"
#include "tdn/font.h"
#include "tdn/gpu_program.h"
#include "vk_device.h"

namespace {

// Text is drawn through the FreeType-GL plugin and through the engine's bitmap fonts, read back
// from the presented image and compared with FreeType's rendering at the same size and origin.
// FtglRealTest supplies the text object, the frame and the comparison; FtglRefusalTest builds on
// it with a recording window, to feed in bad fonts and sizes and to count drawn glyphs.
// BitmapPixelsTest does the same pixel comparison for bitmap fonts. The window size also appears
// halved in kVertex, as 240 and 48, so the two must change together.
constexpr int kWidth = 480, kHeight = 96;
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kText = "Hello World, quick 123";

// A program of the caller's: window pixels to clip space, the atlas's alpha times the colour.
constexpr const char* kVertex = R"(#version 330
in vec4 tdn_Vertex;
in vec4 tdn_TexCoord0;
in vec4 tdn_Color;
out vec2 uv;
out vec4 colour;
void main() {
    gl_Position = vec4(tdn_Vertex.x / 240.0 - 1.0, 1.0 - tdn_Vertex.y / 48.0, 0.0, 1.0);
    uv = tdn_TexCoord0.xy;
    colour = tdn_Color;
})";
// The colour is scaled by the atlas's alpha and written opaque, so over the black clear an
// uncovered part of a glyph's quad stays black and the red channel of white text reads as
// coverage.
constexpr const char* kPixel = R"(#version 330
uniform sampler2D atlas;
in vec2 uv;
in vec4 colour;
out vec4 result;
void main() { result = vec4(colour.rgb * texture(atlas, uv).a, 1.0); })";

class FtglRealTest : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the plugin registered.
        ASSERT_TRUE(engine.register_plugin_filename("FreeTypeGL", TDN_FTGL_PLUGIN));
    }
    void TearDown() override {
        // Plugins are unloaded first, while what the base fixture set up is still in place.
        engine.plugins_unload_all();
        EngineTest::TearDown();
    }
    // A text object of DejaVu Sans at 32 pixels holding the text at (12, 60).
    int text_object(int mode = 0, float thickness = 0) {
        // Both ids start at 0 and the checks are EXPECT, because gtest's ASSERT macros cannot be
        // used in a function that returns a value; after a failure the test carries on with
        // whatever id it has.
        int font = 0, object = 0;
        EXPECT_TRUE(tdn_utils_ftgl_font_load(&font, kDejaVu.c_str(), 32, 0, 0, mode, thickness));
        EXPECT_TRUE(tdn_utils_ftgl_text2d_init(&object, font, nullptr));
        EXPECT_TRUE(tdn_utils_ftgl_text2d_add(object, 12, 60, 1, 1, 1, 1, kText.c_str()));
        return object;
    }
    // One frame cleared to black with `draw` in it; the presented image's red channel.
    template <class Draw>
    ft_reference::Image frame(tdn::Window3d* w, Draw&& draw, bool* drawn = nullptr) {
        tdc::Renderer* r = w->renderer;
        r->frame_begin(w->gpu, w->render_window);
        r->set_viewport(w->gpu, 0, 0, kWidth, kHeight);
        r->clear_color_buffer_4f(0, 0, 0, 1);
        // The answer is handed back instead of being checked here, so that a test can also expect
        // a refused draw and still look at the resulting pixels.
        const bool ok = draw();
        if (drawn) *drawn = ok;
        EXPECT_TRUE(r->frame_end(w->gpu, w->render_window));
        // The image read below is the presented one, so the frame has to be ended and presented
        // before the read.
        EXPECT_TRUE(r->present(w->gpu, w->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(r->read_presented_image(w->render_window, &img));
        return fonts_test::presented_coverage(img);
    }
    static ft_reference::Image reference() {
        // Size 32 and origin (12, 60) repeat the values in text_object; changing one side alone
        // would make the comparison fail.
        const ft_reference::Face face(kDejaVu, 32);
        return face.render(kText, 12, 60, kWidth, kHeight);
    }
    // A frame with `draw` in it, which must answer true, passes the coverage check.
    template <class Draw>
    void expect_text(tdn::Window3d* w, Draw&& draw) {
        // Starting from false means the check passes only if frame stored a true answer from the
        // draw.
        bool drawn = false;
        const ft_reference::Image img = frame(w, draw, &drawn);
        EXPECT_TRUE(drawn);
        std::string why;
        EXPECT_TRUE(ft_reference::coverage_matches(img, reference(), &why)) << why;
    }
};

TEST_F(FtglRealTest, OwnProgramTextMatchesFreeTypeOnOpenGl) {
    tdn::Window3d* w = add_gl_window(kWidth, kHeight);
    ASSERT_NE(w, nullptr);
    const int object = text_object();
    expect_text(w, [&] { return tdn_utils_ftgl_text2d_render(object); });
}

TEST_F(FtglRealTest, CallerProgramTextMatchesFreeTypeOnOpenGl) {
    tdn::Window3d* w = add_gl_window(kWidth, kHeight);
    ASSERT_NE(w, nullptr);
    const int object = text_object();
    int program = 0;
    // The program is created after the window, since compiling GLSL needs a live OpenGL context.
    ASSERT_TRUE(
        TDN_C_GpuProgram_Create(0, &program, "text", kVertex, kPixel, nullptr, nullptr, nullptr, nullptr));
    expect_text(w, [&] {
        // The three calls run in this order, and && stops at the first refusal, so a failed setup
        // is not followed by a draw.
        return tdn_utils_ftgl_text2d_render_setup(program) &&
               tdn_utils_ftgl_text2d_render_draw(object, program) && tdn_utils_ftgl_text2d_render_finish();
    });
    // After the finish call no program may be left current on the renderer, or later draws could
    // pick up the caller's.
    EXPECT_EQ(w->renderer->get_current_gpu_program_data(), nullptr);
}

TEST_F(FtglRealTest, OwnProgramTextMatchesFreeTypeOnVulkanWhereCallerProgramsAreRefused) {
    // The count is compared with its earlier value, not with zero, so messages from before this
    // test do not matter. Taking it before the window is added also covers the messages raised
    // while that window is set up.
    const tdc::u64 validation_before = tdc::vk_validation_message_count();
    tdn::Window3d* w = add_vk_window(kWidth, kHeight, true);
    ASSERT_NE(w, nullptr);
    const int object = text_object();
    expect_text(w, [&] { return tdn_utils_ftgl_text2d_render(object); });
    EXPECT_EQ(tdc::vk_validation_message_count(), validation_before) << "the validation layer reported";
    // Textures reach Vulkan draws through descriptor sets: the caller-program path answers false.
    EXPECT_FALSE(tdn_utils_ftgl_text2d_render_setup(0));
    EXPECT_FALSE(tdn_utils_ftgl_text2d_render_draw(object, 0));
    EXPECT_FALSE(tdn_utils_ftgl_text2d_render_finish());
}

TEST_F(FtglRealTest, ThreeDTextLandsAtTheProjectedPoint) {
    tdn::Window3d* w = add_gl_window(kWidth, kHeight);
    ASSERT_NE(w, nullptr);
    int font = 0, object = 0;
    ASSERT_TRUE(tdn_utils_ftgl_font_load(&font, kDejaVu.c_str(), 32, 0, 0, 0, 0));
    ASSERT_TRUE(tdn_utils_ftgl_text2d_init(&object, font, nullptr));
    // (1, 0.2, -5) lands at 0.04 of the half-width right of the centre and 0.04 of the half-height
    // above it: (249.6, 46.08).
    ASSERT_TRUE(tdn_utils_ftgl_text3d_add(object, 1.0f, 0.2f, -5.0f, 1, 1, 1, 1, "Hi"));
    // This label has a positive z and so lies behind the camera. Projected without a check it
    // would land at the window's centre, (240, 48), and its pixels would spoil the comparison with
    // "Hi" alone.
    ASSERT_TRUE(tdn_utils_ftgl_text3d_add(object, 0.0f, 0.0f, 5.0f, 1, 1, 1, 1, "behind"));
    // The aspect is 480 / 96 = 5, so x becomes 1 / (5 * 5) = 0.04 and y becomes 0.2 / 5 = 0.04. In
    // pixels that is 240 + 0.04 * 240 = 249.6 and 48 - 0.04 * 48 = 46.08.
    w->renderer->set_current_camera(
        bitmap_fonts_test::perspective_camera(static_cast<float>(kWidth) / kHeight));
    const ft_reference::Image img = frame(w, [&] { return tdn_utils_ftgl_text2d_render(object); });
    const ft_reference::Face face(kDejaVu, 32);
    std::string why;
    EXPECT_TRUE(ft_reference::coverage_matches(img, face.render("Hi", 249.6f, 46.08f, kWidth, kHeight), &why))
        << why;
}

TEST_F(FtglRealTest, AnOutlineLightsFewerPixelsThanTheFilledText) {
    tdn::Window3d* w = add_gl_window(kWidth, kHeight);
    ASSERT_NE(w, nullptr);
    const int filled = text_object(0);
    // Mode 1 strokes the glyph edges with the given thickness, leaving the inside of thick enough
    // strokes dark.
    const int outline = text_object(1, 1.0f);
    const int lit_filled =
        ft_reference::lit_count(frame(w, [&] { return tdn_utils_ftgl_text2d_render(filled); }));
    const int lit_outline =
        ft_reference::lit_count(frame(w, [&] { return tdn_utils_ftgl_text2d_render(outline); }));
    // Without this check an outline that drew nothing would pass the comparison below.
    EXPECT_GT(lit_outline, 0);
    EXPECT_LT(lit_outline, lit_filled);
}

TEST_F(FtglRealTest, TheDemoDrawsBetweenStartAndStop) {
    tdn::Window3d* w = add_gl_window(kWidth, kHeight);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(tdn_utils_ftgl_demo_render());
    ASSERT_TRUE(tdn_utils_ftgl_demo_start(kDejaVu.c_str()));
    EXPECT_GT(ft_reference::lit_count(frame(w, [] { return tdn_utils_ftgl_demo_render(); })), 500);
    EXPECT_TRUE(tdn_utils_ftgl_demo_stop());
    // It starts as true, so the false expected below must have come from the refused draw.
    bool drawn = true;
    EXPECT_EQ(ft_reference::lit_count(frame(
                  w, [] { return tdn_utils_ftgl_demo_render(); }, &drawn)),
              0);
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(tdn_utils_ftgl_demo_start("/no/such/font.ttf"));
}

// Font files and values the plugin refuses (0), on the recording renderer.
class FtglRefusalTest : public FtglRealTest {
protected:
    void SetUp() override {
        FtglRealTest::SetUp();
        // The recording window is added once the base SetUp has started the engine and registered
        // the plugin.
        add_journalled_null_window();
        dir_ = std::filesystem::path(TDN_TEST_BINARY_DIR) / "ftgl_fonts";
        std::filesystem::create_directories(dir_);
    }
    std::string write(const std::string& name, const std::vector<char>& bytes) {
        const auto path = dir_ / name;
        // Binary mode keeps the bytes unchanged, and the temporary stream closes the file at the
        // end of the statement, so the path returned names a fully written file.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    static int load(const std::string& file, float size = 32, unsigned long long side = 0, int mode = 0) {
        // The id starts at a value other than 0, so a refusal is seen only when the load itself
        // writes 0; one that left the id alone would return 77 and fail the test.
        int font = 77;
        tdn_utils_ftgl_font_load(&font, file.c_str(), size, side, side, mode, 1);
        return font;
    }
    std::filesystem::path dir_;
};

TEST_F(FtglRefusalTest, FilesThatAreNoGoodFontLoadNothing) {
    std::ifstream in(kDejaVu, std::ios::binary);
    const std::vector<char> font((std::istreambuf_iterator<char>(in)), {});
    // This also guards the arithmetic below: with a file that could not be read, font.size() -
    // 1000 would wrap around to a huge cut.
    ASSERT_GT(font.size(), 100000u);
    EXPECT_GT(load(kDejaVu), 0);
    EXPECT_EQ(load(write("text.ttf", {'n', 'o', ' ', 'f', 'o', 'n', 't'})), 0);
    EXPECT_EQ(load(write("empty.ttf", {})), 0);
    EXPECT_EQ(load("/no/such/font.ttf"), 0);
    // A cut at 12 keeps just the header, and one at 200 can end inside the twelfth 16-byte table
    // record (bytes 188 to 203). The last two lose much of the font's data or only its tail.
    for (size_t cut : {size_t{12}, size_t{200}, font.size() / 3, font.size() - 1000}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(load(write("cut.ttf", std::vector<char>(font.begin(), font.begin() + cut))), 0);
    }
    // The glyf table's bytes scrambled: FreeType's outlines fail.
    std::vector<char> scrambled = font;
    // The table count is a big-endian 16-bit number at byte 4. The casts to unsigned char stop
    // bytes of 0x80 and above from being sign-extended.
    const uint16_t tables = static_cast<uint16_t>((static_cast<unsigned char>(font[4]) << 8) |
                                                  static_cast<unsigned char>(font[5]));
    bool found = false;
    for (uint16_t t = 0; t < tables; ++t) {
        // Table records follow the 12-byte header at 16 bytes apiece, so record 2 starts at byte
        // 44. Each holds a four-byte tag, a checksum, the table's offset at 8 and its length at
        // 12.
        const char* rec = &font[12 + 16 * t];
        if (std::string(rec, 4) != "glyf") continue;
        auto be32 = [](const char* p) {
            return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) << 24 |
                   static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(p[3]));
        };
        const uint32_t offset = be32(rec + 8), length = be32(rec + 12);
        // A fixed seed gives the same scrambled font on every run, so a failure can be repeated.
        uint32_t state = 12345;
        for (uint32_t i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            // The upper bits are used because the low bits of a generator like this repeat after a
            // short cycle.
            scrambled[offset + i] = static_cast<char>(state >> 16);
        }
        found = true;
    }
    // A font without a glyf table would be written out unchanged, and the refusal below would then
    // test nothing.
    ASSERT_TRUE(found);
    EXPECT_EQ(load(write("scrambled.ttf", scrambled)), 0);
}

TEST_F(FtglRefusalTest, SizesAndSidesOutsideTheLimitsLoadNothing) {
    // NAN makes every ordered comparison false, so a range check that merely looks for too small
    // or too large would let it through. 1e30 is beyond what an integer size could hold.
    for (float size : {0.0f, -1.0f, NAN, 1e9f, 1e30f, 513.0f}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(load(kDejaVu, size), 0);
    }
    EXPECT_EQ(load(kDejaVu, 32, tdc::kFreeTypeGlMaxAtlasSide + 1), 0);
    // All 64 bits are set, which would turn into -1 if the side were narrowed to a signed integer
    // before being checked.
    EXPECT_EQ(load(kDejaVu, 32, ~0ull), 0);
    // Glyphs that do not fit the atlas.
    EXPECT_EQ(load(kDejaVu, 60, 64), 0);
    // Any mode but 1 is filled.
    EXPECT_GT(load(kDejaVu, 32, 0, 7), 0);
}

TEST_F(FtglRefusalTest, LongTextsAreDrawnInCommandsOfAtMost16384Glyphs) {
    const int font = load(kDejaVu, 16, 256);
    ASSERT_GT(font, 0);
    int object = 0;
    ASSERT_TRUE(tdn_utils_ftgl_text2d_init(&object, font, nullptr));
    // At 16384 glyphs per command, 100000 letters need at least seven commands, so the splitting
    // is really exercised.
    ASSERT_TRUE(tdn_utils_ftgl_text2d_add(object, 0, 20, 1, 1, 1, 1, std::string(100000, 'W').c_str()));
    ASSERT_TRUE(tdn_utils_ftgl_text2d_render(object));
    tdc::OverlayBatch batch;
    ASSERT_TRUE(null_renderer(tdn::window3d_get_by_id(0))->last_overlay(&batch));
    size_t glyphs = 0;
    for (const tdc::OverlayCommand& c : batch.lists.at(0).commands) {
        // A glyph is a quad of two triangles, hence six indices. The limit is checked per command
        // and the sum afterwards, so glyphs lost or repeated where the text is split would show.
        EXPECT_LE(c.index_count / 6, 16384u);
        glyphs += c.index_count / 6;
    }
    EXPECT_EQ(glyphs, 100000u);
    // An object holds at most 1 MiB of text.
    EXPECT_FALSE(tdn_utils_ftgl_text2d_add(object, 0, 20, 1, 1, 1, 1, std::string(1 << 20, 'W').c_str()));
    // Cleaned up, the object is forgotten; initialised again, it starts empty.
    EXPECT_TRUE(tdn_utils_ftgl_text2d_cleanup(object));
    EXPECT_FALSE(tdn_utils_ftgl_text2d_render(object));
}

}  // namespace

namespace {

// A Windows bitmap font of the family "DejaVu Sans" drawn at once in a frame of its own.
class BitmapPixelsTest : public gpu_test::EngineTest {
protected:
    ft_reference::Image drawn(tdn::Window3d* w) {
        int font = 0;
        EXPECT_TRUE(TDN_C_Utils_BitmapFontCreate(0, &font, "DejaVu Sans", 32));
        tdc::Renderer* r = w->renderer;
        r->frame_begin(w->gpu, w->render_window);
        r->clear_color_buffer_4f(0, 0, 0, 1);
        // The last argument is the text's length in characters, 16 here, and has to follow any
        // change to the string; the same text is repeated in expect_reference.
        EXPECT_TRUE(TDN_C_Utils_BitmapFontRender(0, font, 12, 60, 1, 1, 1, 1, "Bitmap fonts 123", 16));
        EXPECT_TRUE(r->frame_end(w->gpu, w->render_window));
        EXPECT_TRUE(r->present(w->gpu, w->render_window));
        tdc::PresentedImage img;
        EXPECT_TRUE(r->read_presented_image(w->render_window, &img));
        return fonts_test::presented_coverage(img);
    }
    static void expect_reference(const ft_reference::Image& img) {
        // The font under test was asked for by family name while this face is opened by path, so a
        // match also depends on "DejaVu Sans" resolving to that same face.
        const ft_reference::Face face(kDejaVu, 32);
        std::string why;
        EXPECT_TRUE(ft_reference::coverage_matches(
            img, face.render("Bitmap fonts 123", 12, 60, kWidth, kHeight), &why))
            << why;
    }
};

TEST_F(BitmapPixelsTest, BitmapTextMatchesFreeTypeOnOpenGl) {
    tdn::Window3d* w = add_gl_window(kWidth, kHeight);
    ASSERT_NE(w, nullptr);
    expect_reference(drawn(w));
}

TEST_F(BitmapPixelsTest, BitmapTextMatchesFreeTypeOnVulkan) {
    // Read before the window exists, so that messages from its setup count as well as those from
    // the frame.
    const tdc::u64 validation_before = tdc::vk_validation_message_count();
    tdn::Window3d* w = add_vk_window(kWidth, kHeight, true);
    ASSERT_NE(w, nullptr);
    expect_reference(drawn(w));
    EXPECT_EQ(tdc::vk_validation_message_count(), validation_before) << "the validation layer reported";
}

}  // namespace
