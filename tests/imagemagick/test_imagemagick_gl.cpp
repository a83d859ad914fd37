// The real plugin's image written back into a texture on the core OpenGL renderer (headless): what
// the GPU holds after an upload is the changed image.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/kernel.h"
#include "engine/window3d.h"
#include "magick_fixture.h"
#include "tdc/renderer.h"
#include "tdn/texture.h"

namespace {

constexpr std::uint8_t kA[3] = {10, 200, 30}, kB[3] = {250, 0, 128};

// The window is created without a native window, then looked up by its id because the test needs
// its renderer for the read-back. ASSERT_NE stops the setup before a null window is used.
class GlTextureTest : public magick_test::RealTest {
protected:
    void SetUp() override {
        RealTest::SetUp();
        const tdc::u32 id = engine.core3d_create_window3d_v5(nullptr, nullptr, nullptr, false, -1, 8, 8, 32,
                                                             24, nullptr, false, 0, 0, false, false, false,
                                                             false, false, false, false, false, 0, nullptr);
        w = tdn::kernel_get_window3d(tdn::engine_kernel(), id);
        ASSERT_NE(w, nullptr);
        file = path("in.png");
        magick_test::write_bytes(file, magick_test::png_bytes(magick_test::two_colours(16, 8, kA, kB)));
    }
    // Asking for the texture node type is what makes the downcast valid; a lookup of another type
    // must not be cast this way.
    tdc::Texture* texture(int id) {
        return static_cast<tdc::Texture*>(
            tdn::window3d_node(w->id, static_cast<tdc::u32>(id), tdc::NODE_TYPE_TEXTURE));
    }
    int wid() const { return static_cast<int>(w->id); }

    tdn::Window3d* w = nullptr;
    std::string file;
};

// The order matters: negate changes the CPU image, the upload sends it to the GPU, the CPU copy is
// overwritten, and only then is the texture read back. Without the overwrite, a read-back that did
// nothing would still pass.
TEST_F(GlTextureTest, ANegatedTextureReadsBackInvertedAfterAnUpload) {
    int id = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(wid(), &id, file.c_str(), 0, false, false, true));
    tdc::Texture* t = texture(id);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(tdn_imagemagick_texture_negate(wid(), id, false));
    ASSERT_TRUE(tdn_texture_upload_to_gpu_memory(wid(), id, 0, false, false));
    // Whatever the read-back writes comes from the GPU.
    std::memset(t->get_layer_pixels(0), 0x55, t->get_data_size());
    ASSERT_TRUE(w->renderer->gpu_mem_to_cpu_mem_pf12(t->get_data_ptr()));
    ASSERT_EQ(t->get_width(), 16u);
    for (tdc::u32 y = 0; y < t->get_height(); ++y)
        for (tdc::u32 x = 0; x < t->get_width(); ++x) {
            // Pixels are four bytes each in rows without padding. Pixel (9, 2) of the 16-wide
            // image starts at byte (2 * 16 + 9) * 4 = 164.
            const tdc::u8* p = t->get_pixels() + (static_cast<size_t>(y) * t->get_width() + x) * 4;
            const std::uint8_t* c = x < 8 ? kA : kB;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(p[0], 255 - c[0]);
            EXPECT_EQ(p[1], 255 - c[1]);
            EXPECT_EQ(p[2], 255 - c[2]);
            // Negating changes the colour channels only; an inverted alpha would read 0 here.
            EXPECT_EQ(p[3], 255);
        }
}

}  // namespace
