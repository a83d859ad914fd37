// Textures: the core texture's states that uploads read.

#include <gtest/gtest.h>

#include <string>

#include "tdc/texture.h"

namespace {

// Names are matched exactly, case included: "dxt5" is refused where "DXT5" is taken. A refused
// name returns false and keeps the format set before, so "BC7" leaves "DXT1". Null and the empty
// string are valid and clear the format.
TEST(TextureStates, CompressionFormatsByName) {
    struct Case {
        const char* name;
        bool known;
        const char* after;
    };
    tdc::Texture t;
    // Each row starts from the format the row before left.
    for (const Case& c : {Case{"DXT1", true, "DXT1"}, Case{"BC7", false, "DXT1"},
                          Case{"dxt5", false, "DXT1"}, Case{"DXT5", true, "DXT5"},
                          Case{nullptr, true, ""}, Case{"DXT3", true, "DXT3"}, Case{"", true, ""}}) {
        EXPECT_EQ(t.set_compression_format(c.name), c.known) << (c.name ? c.name : "(null)");
        EXPECT_EQ(t.get_compression_format(), c.after) << (c.name ? c.name : "(null)");
    }
}

TEST(TextureStates, DefaultsAndSetters) {
    tdc::Texture t;
    EXPECT_EQ(t.get_kind(), tdc::TEXTURE_KIND_2D);
    EXPECT_FALSE(t.get_mipmaps());
    EXPECT_FALSE(t.get_gpu_compression_state());
    EXPECT_FALSE(t.get_data_ptr()->get_s3tc_compression_state());
    EXPECT_EQ(t.get_compression_format(), "");

    t.gen_mipmaps(true);
    t.set_gpu_compression_state(true);
    // The texture and its data each keep a compression flag of their own, so both are set and read
    // back separately.
    t.get_data_ptr()->set_s3tc_compression_state(true);
    t.update_pixel_format(4);
    t.set_filename("a/b.png");
    EXPECT_TRUE(t.get_mipmaps());
    EXPECT_TRUE(t.get_gpu_compression_state());
    EXPECT_TRUE(t.get_data_ptr()->get_s3tc_compression_state());
    EXPECT_EQ(t.get_pixel_format(), 4);
    EXPECT_EQ(t.get_file_name(), "a/b.png");
    // Null clears the stored name; the getter then gives an empty string.
    t.set_filename(nullptr);
    EXPECT_EQ(t.get_file_name(), "");
}

}  // namespace
