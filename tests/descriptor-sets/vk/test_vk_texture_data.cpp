// Texture copies of every kind on the Vulkan renderer: uploads of 1D, 2D, array and cube-map
// textures in bytes and floats read back equal to their pixels, rectangles copied between
// textures, and the refusals (compressed formats, textures without a GPU copy, rectangles outside).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "fakes/captured_traces.h"
#include "tdc/texture.h"
#include "vk_descriptor_set_fixture.h"

namespace {

using namespace vk_sets_test;

// Sends textures to the GPU and compares what comes back with the bytes put in. A test gives a
// texture its shape, fills its layers while keeping a copy of the bytes, and uploads it; reads and
// rectangle copies need that upload first. In the round trip the CPU pixels are zeroed before
// reading, so matching bytes can only come from the GPU. The textures are local objects rather
// than scene nodes, so no registry refresh is involved.
class VkTextureData : public VkDescriptorSets {
protected:
    // Fills every layer with a pattern that differs per texel, channel and layer; the bytes put in.
    static std::vector<tdc::u8> fill(tdc::Texture& t) {
        std::vector<tdc::u8> all;
        for (u32 layer = 0; layer < t.get_depth(); ++layer) {
            tdc::u8* p = t.get_layer_pixels(layer);
            const size_t size = t.get_layer_size();
            if (t.has_float_channels())
                for (size_t i = 0; i < size / 4; ++i) {
                    // Layer 0 starts at -2.0, and float 5 of layer 1 is 3.75 - 2 + 100 = 101.75.
                    // Values outside 0 to 1 would expose clamping, and multiples of 0.75 this
                    // small are exact in a float, so bytes can be compared.
                    const float v = static_cast<float>(i) * 0.75f - 2.0f + static_cast<float>(layer) * 100.0f;
                    std::memcpy(p + i * 4, &v, 4);
                }
            else
                for (size_t i = 0; i < size; ++i) p[i] = static_cast<tdc::u8>(i * 37 + layer * 50 + 1);
            all.insert(all.end(), p, p + size);
        }
        return all;
    }
    static std::vector<tdc::u8> pixels(tdc::Texture& t) {
        std::vector<tdc::u8> all;
        for (u32 layer = 0; layer < t.get_depth(); ++layer) {
            const tdc::u8* p = t.get_layer_pixels(layer);
            // A layer without pixels adds nothing, so it shows as a length mismatch in the
            // comparison.
            if (p) all.insert(all.end(), p, p + t.get_layer_size());
        }
        return all;
    }
    static void clear(tdc::Texture& t) {
        // Needs pixels in every layer, as there is no null check here; the shape is left alone.
        for (u32 layer = 0; layer < t.get_depth(); ++layer) std::memset(t.get_layer_pixels(layer), 0, t.get_layer_size());
    }
    bool upload(tdc::Texture& t) { return w_->renderer->upload_to_gpu_memory(w_->gpu, t.get_data_ptr(), 0); }
};

TEST_F(VkTextureData, EveryKindReadsBackEqualToItsPixels) {
    struct Case {
        const char* what;
        std::function<bool(tdc::Texture&)> make;
    };
    const Case cases[] = {
        {"1D RGBA8", [](tdc::Texture& t) { return t.create_1d(5, tdc::PF_R8G8B8A8, false); }},
        {"2D RGB8", [](tdc::Texture& t) { return t.create_2d(3, 2, tdc::PF_R8G8B8, false); }},
        {"2D RGBA32F", [](tdc::Texture& t) { return t.create_2d(2, 3, tdc::PF_R32G32B32A32F, false); }},
        {"2D RGB32F", [](tdc::Texture& t) { return t.create_2d(3, 1, tdc::PF_R32G32B32F, false); }},
        {"2D array of 3 layers", [](tdc::Texture& t) { return t.create_2d_array(2, 2, 3, tdc::PF_R8G8B8A8, false); }},
        {"cube map face by face", [](tdc::Texture& t) { return t.create_cubemap(2, tdc::PF_R8G8B8A8, false); }},
        {"float cube map", [](tdc::Texture& t) { return t.create_cubemap(1, tdc::PF_R32G32B32A32F, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdc::Texture t;
        ASSERT_TRUE(c.make(t));
        const std::vector<tdc::u8> put = fill(t);
        ASSERT_TRUE(upload(t));
        // The GPU copy has four channels even where the pixels have three: 3 x 2 RGB8 takes 24
        // bytes for 18 on the CPU, and 3 x 1 RGB32F takes 48 for 36.
        EXPECT_EQ(t.get_data_ptr()->get_gpu_memory_size(),
                  static_cast<tdc::u64>(t.get_width()) * t.get_height() * t.get_depth() * (t.has_float_channels() ? 16 : 4));
        clear(t);
        // Noted before the read, because reading back can change the channel type, as the bytes
        // read as floats below show.
        const bool floats = t.has_float_channels();
        ASSERT_TRUE(floats ? w_->renderer->gpu_mem_to_cpu_mem_pf34(t.get_data_ptr())
                           : w_->renderer->gpu_mem_to_cpu_mem_pf12(t.get_data_ptr()));
        EXPECT_EQ(t.has_float_channels(), floats);
        // For the RGB kinds this also proves that the fourth channel is dropped again on the way
        // back.
        EXPECT_EQ(pixels(t), put);
    }

    // Bytes read back as floats are the bytes over 255.
    tdc::Texture t;
    ASSERT_TRUE(t.create_2d(1, 1, tdc::PF_R8G8B8A8, false));
    // Chosen for round results: 51 / 255 = 0.2, 255 / 255 = 1 and 102 / 255 = 0.4.
    const tdc::u8 texel[4] = {0, 51, 255, 102};
    std::memcpy(t.get_layer_pixels(0), texel, 4);
    ASSERT_TRUE(upload(t));
    ASSERT_TRUE(w_->renderer->gpu_mem_to_cpu_mem_pf34(t.get_data_ptr()));
    ASSERT_TRUE(t.has_float_channels());
    const float* f = t.get_float_pixels();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f[1], 0.2f);
    EXPECT_FLOAT_EQ(f[2], 1.0f);
    EXPECT_FLOAT_EQ(f[3], 0.4f);
}

TEST_F(VkTextureData, ARectangleIsCopiedIntoANewTextureAndIntoOneWithItsShape) {
    tdc::Texture source;
    ASSERT_TRUE(source.create_2d(4, 4, tdc::PF_R8G8B8A8, false));
    const std::vector<tdc::u8> put = fill(source);
    ASSERT_TRUE(upload(source));
    // Rows are four texels wide without padding: texel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    auto texel = [&](u32 x, u32 y) { return std::vector<tdc::u8>(&put[(y * 4 + x) * 4], &put[(y * 4 + x) * 4 + 4]); };

    tdc::Texture dest;  // no shape: it takes the rectangle's
    ASSERT_TRUE(w_->renderer->copy_sub_texture(source.get_data_ptr(), dest.get_data_ptr(), 1, 2, 2, 2));
    EXPECT_EQ(dest.get_width(), 2u);
    // The copy is checked through the destination's GPU memory, so its pixels have to be read back
    // first.
    ASSERT_TRUE(w_->renderer->gpu_mem_to_cpu_mem_pf12(dest.get_data_ptr()));
    std::vector<tdc::u8> want;
    // Rows outside, columns inside, to match the order of the destination's pixels: source bytes
    // 36 to 43, then 52 to 59.
    for (u32 y : {2u, 3u})
        for (u32 x : {1u, 2u}) {
            const std::vector<tdc::u8> t = texel(x, y);
            want.insert(want.end(), t.begin(), t.end());
        }
    EXPECT_EQ(pixels(dest), want);

    // The destination now has a shape and keeps its 2 x 2 size; one texel lands in its first
    // corner, and the other 12 bytes must stay.
    ASSERT_TRUE(w_->renderer->copy_sub_texture(source.get_data_ptr(), dest.get_data_ptr(), 0, 0, 1, 1));
    ASSERT_TRUE(w_->renderer->gpu_mem_to_cpu_mem_pf12(dest.get_data_ptr()));
    const std::vector<tdc::u8> after = pixels(dest);
    ASSERT_EQ(after.size(), want.size());
    EXPECT_EQ(std::vector<tdc::u8>(after.begin(), after.begin() + 4), texel(0, 0));
    EXPECT_EQ(std::vector<tdc::u8>(after.begin() + 4, after.end()), std::vector<tdc::u8>(want.begin() + 4, want.end()))
        << "the rest of the destination stays";
}

TEST_F(VkTextureData, RefusalsAreTraced) {
    test_fakes::CapturedTraces traces;
    tdc::Texture compressed;
    ASSERT_TRUE(compressed.create_2d(4, 4, tdc::PF_R8G8B8A8, false));
    // The shape and pixel format are ordinary ones, which leaves the compression as the reason for
    // the refusal.
    ASSERT_TRUE(compressed.set_compression_format("DXT1"));
    EXPECT_FALSE(upload(compressed));
    EXPECT_TRUE(traces.contains("compressed formats are not offered"));

    // Has a shape but is never uploaded; it serves again below as a destination.
    tdc::Texture never;
    ASSERT_TRUE(never.create_2d(2, 2, tdc::PF_R8G8B8A8, false));
    EXPECT_FALSE(w_->renderer->gpu_mem_to_cpu_mem_pf12(never.get_data_ptr()));
    EXPECT_TRUE(traces.contains("has no GPU copy"));

    tdc::Texture source, dest;
    ASSERT_TRUE(source.create_2d(2, 2, tdc::PF_R8G8B8A8, false));
    ASSERT_TRUE(upload(source));
    // From 1, a width of 2 reaches 3 in a texture 2 wide, and the same holds for the height. The
    // destination must not take the rectangle's shape, hence the width of 0 at the end.
    EXPECT_FALSE(w_->renderer->copy_sub_texture(source.get_data_ptr(), dest.get_data_ptr(), 1, 1, 2, 2));
    EXPECT_FALSE(w_->renderer->copy_sub_texture(source.get_data_ptr(), never.get_data_ptr(), 0, 0, 1, 1))
        << "a shaped destination without a GPU copy";
    EXPECT_EQ(dest.get_width(), 0u);
}

}  // namespace
