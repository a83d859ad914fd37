// The texture family: creators over the shared creation steps and the in-place operations' typed
// lookup against the recording fake, the texture-release hook while the plugin is loaded and after
// it was unloaded, and the real plugin's images written back into the textures' CPU images.

#include <gtest/gtest.h>

#include <thread>

#include "engine/engine_state.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "fakes/null_window.h"
#include "magick_fixture.h"
#include "tdn/mesh.h"
#include "tdn/node.h"
#include "tdn/texture.h"

namespace {

using magick_test::FakeTest;
using magick_test::RealTest;

constexpr std::uint8_t kA[3] = {10, 200, 30}, kB[3] = {250, 0, 128};

// The tests use this on the scene's own registry and on a window's copy, since a texture can be
// recorded in both.
size_t textures_in(tdn::SceneRegistry* registry) { return registry->list(tdn::RECORD_KIND_TEXTURE).size(); }

// Looks the id up in the window and asks for the texture type, which is what makes the downcast
// valid. Callers pass only ids they have just created.
tdc::Texture* texture_of(tdn::Window3d* w, int id) {
    return static_cast<tdc::Texture*>(
        tdn::window3d_node(w->id, static_cast<tdc::u32>(id), tdc::NODE_TYPE_TEXTURE));
}

// Matches by prefix, not by full name: "texture_" collects the calls to every texture slot, and
// "texture_read" also catches "texture_read_from_buffer". The counts below rely on this.
std::vector<std::string> calls_of(const std::vector<std::string>& calls, const std::string& op) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(op, 0) == 0) out.push_back(c);
    return out;
}

// Both creators must fail without leaving a half-made texture behind, so the counts are taken
// before and after in the scene's registry and in the window's copy.
TEST_F(FakeTest, AFailedDecodeLeavesTheRegistriesAsTheyWere) {
    tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
    tdn::SceneRegistry* scene = tdn::engine_kernel()->scene->registry.get();
    script.fail("texture_read");
    script.fail("texture_read_from_buffer");
    const size_t in_scene = textures_in(scene), in_copy = textures_in(w->registry.get());
    // The odd start value shows that a failed creator leaves the caller's id alone instead of
    // writing 0 to it.
    int id = -7;
    unsigned char bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(tdn_imagemagick_texture_create_from_file(0, &id, "x.png", 0, true, true, true));
    EXPECT_FALSE(tdn_imagemagick_texture_create_from_buffer(0, &id, bytes, 4, 0, true, true, true));
    EXPECT_EQ(id, -7);
    EXPECT_EQ(textures_in(scene), in_scene);
    EXPECT_EQ(textures_in(w->registry.get()), in_copy);
    // The prefix matches both slots, so 2 means each creator got as far as its decode. Without
    // this check, an earlier refusal would pass the test as well.
    EXPECT_EQ(calls_of(calls(), "texture_read").size(), 2u);
}

// The mesh id exists but has the wrong type, and 999999 belongs to no node. Either way the lookup
// has to fail before a slot is called.
TEST_F(FakeTest, AnInPlaceOperationOnAMeshIdCallsNoPlugin) {
    test_fakes::add_null_window(*tdn::engine_kernel());
    int mesh = 0;
    ASSERT_TRUE(tdn_mesh_create_v2(0, &mesh));
    EXPECT_FALSE(tdn_imagemagick_texture_blur(0, mesh, 1.0, 1.0));
    EXPECT_FALSE(tdn_imagemagick_texture_negate(0, 999999, false));
    EXPECT_TRUE(calls_of(calls(), "texture_").empty()) << ::testing::PrintToString(calls());
}

// Window 0 stands for the only window while there is just one, as other tests here use it. With
// two windows and a calling thread that owns neither, there is nothing to choose by, so the calls
// must answer false.
TEST_F(FakeTest, WindowZeroWithTwoWindowsOnAThreadThatOwnsNoneAnswersFalse) {
    tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
    script.answer("texture_read", {1});
    int id = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(static_cast<int>(w->id), &id, "x.png", 0, false,
                                                         false, false));
    test_fakes::add_null_window(*tdn::engine_kernel());
    // Drops the calls made by the successful creation, so the journal afterwards holds only what
    // the thread caused.
    tdc::Journal::get().clear();
    // A new thread owns no window. It is joined at once, so both of its calls have finished before
    // the journal is read.
    std::thread([id] {
        int other = 0;
        EXPECT_FALSE(tdn_imagemagick_texture_create_from_file(0, &other, "x.png", 0, false, false, false));
        EXPECT_FALSE(tdn_imagemagick_texture_negate(0, id, false));
    }).join();
    EXPECT_TRUE(calls_of(calls(), "texture_").empty());
    script.answer("texture_negate", {1});
    // The same texture works once its window is named, which shows that the refusals came from
    // choosing the window and not from the texture.
    EXPECT_TRUE(tdn_imagemagick_texture_negate(static_cast<int>(w->id), id, true));
}

TEST_F(FakeTest, ArgumentsReachTheSlotsUnchanged) {
    tdn::Window3d* w = test_fakes::add_null_window(*tdn::engine_kernel());
    script.answer("texture_read", {1});
    script.answer("file_resize", {1});
    script.answer("texture_crop", {1});
    int id = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(0, &id, "x.png", 5, false, false, false));
    EXPECT_TRUE(tdn_imagemagick_file_resize("a.png", "b.png", 3, 4, nullptr));
    EXPECT_EQ(last_call(), "file_resize \"a.png\" \"b.png\" 3 4 null");
    EXPECT_TRUE(tdn_imagemagick_texture_crop(0, id, -1, 2, ~0ull, 0));
    // Only the end of the recorded call is compared, because what comes before the four numbers
    // depends on the texture. The offset keeps its sign, and the all-ones size arrives in full.
    EXPECT_NE(last_call().find(" -1 2 18446744073709551615 0"), std::string::npos) << last_call();
    // The new texture is named after the file it was created from.
    EXPECT_EQ(texture_of(w, id)->get_name(), std::string("x.png"));
}

// Every texture released while the plugin is bound goes through its cleanup once; once it was
// unloaded, releases call nothing (an unloaded plugin would be a use after free).
TEST_F(FakeTest, ReleasingATextureCallsTheCleanupOnlyWhileThePluginIsLoaded) {
    test_fakes::add_null_window(*tdn::engine_kernel());
    script.answer("texture_read", {1});
    int id = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(0, &id, "x.png", 0, false, false, false));
    int plain = 0;
    // This texture never passed through the plugin, yet its release must call the cleanup too,
    // which makes the expected count 2 and not 1.
    ASSERT_TRUE(tdn_texture_create_2d(0, &plain, 4, 4, 1, false));
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdn_node_kill(0, id));
    ASSERT_TRUE(tdn_node_kill(0, plain));
    // The calls are counted only after the scene and window registries have been refreshed, so a
    // release that waits for the refresh is included.
    tdn::scene_registry_refresh(tdn::engine_kernel()->scene->registry.get(),
                                tdn::engine_kernel()->main_window->registry.get());
    EXPECT_EQ(calls_of(calls(), "texture_cleanup").size(), 2u) << ::testing::PrintToString(calls());

    int later = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(0, &later, "x.png", 0, false, false, false));
    // The plugin goes away while a texture it decoded is still alive. The null slot is asserted
    // first, since the rest of the test means nothing if the plugin is still bound.
    engine.plugins_unload_all();
    ASSERT_EQ(slot(), nullptr);
    // Cleared after the unload, so calls made during the unload itself don't count against the
    // release.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_node_kill(0, later));
    EXPECT_TRUE(calls().empty());
}

// Uses the real plugin with a null window, so results are read from the textures' CPU images. The
// PNG is kept both as a file and as bytes to feed the two creators the same picture.
class TextureTest : public RealTest {
protected:
    void SetUp() override {
        RealTest::SetUp();
        window = test_fakes::add_null_window(*tdn::engine_kernel());
        file = path("in.png");
        bytes = magick_test::png_bytes(magick_test::two_colours(64, 32, kA, kB));
        magick_test::write_bytes(file, bytes);
    }
    tdn::Window3d* window = nullptr;
    std::string file;
    std::string bytes;
};

// With only the free flag set, the CPU image is the sole copy of the pixels and has to stay. The
// second texture sets all three flags, and its CPU image is gone afterwards.
TEST_F(TextureTest, TheFreeFlagFreesTheCpuImageOnlyAfterAnUpload) {
    int kept = 0, freed = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(0, &kept, file.c_str(), 0, false, true, false));
    ASSERT_NE(texture_of(window, kept)->get_pixels(), nullptr);
    EXPECT_EQ(texture_of(window, kept)->get_width(), 64u);
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(0, &freed, file.c_str(), 0, true, true, true));
    EXPECT_EQ(texture_of(window, freed)->get_pixels(), nullptr);
    EXPECT_TRUE(texture_of(window, freed)->get_mipmaps());
    // A null id pointer still makes the texture.
    tdn::SceneRegistry* scene = tdn::engine_kernel()->scene->registry.get();
    // Without an id there is nothing to look the texture up by, so the registry's count growing by
    // one is the proof that it was made.
    const size_t before = textures_in(scene);
    EXPECT_TRUE(tdn_imagemagick_texture_create_from_file(0, nullptr, file.c_str(), 0, false, false, false));
    EXPECT_EQ(textures_in(scene), before + 1);
}

TEST_F(TextureTest, TheBufferCreatorLeavesTheCallersBytesAsTheyWere) {
    std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
    // A separate copy to compare with, so that any write by the creator into the caller's buffer
    // is seen. The same is done below for bytes that fail to decode.
    const std::vector<unsigned char> copy = buffer;
    int id = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_buffer(0, &id, buffer.data(), buffer.size(), 0, false,
                                                           false, false));
    EXPECT_EQ(buffer, copy);
    buffer[1] = 'X';  // no longer a PNG
    const std::vector<unsigned char> bad = buffer;
    // Taken after the first, successful creation, so an equal count later means that the failed
    // decode added nothing.
    const size_t before = textures_in(window->registry.get());
    EXPECT_FALSE(tdn_imagemagick_texture_create_from_buffer(0, &id, buffer.data(), buffer.size(), 0, false,
                                                            false, false));
    EXPECT_EQ(buffer, bad);
    EXPECT_EQ(textures_in(window->registry.get()), before);
}

// Each step works on the result of the one before, so the sizes form a chain: 64x32, cropped to
// 16x8, resized to 40x20, chopped by 10 and 5 to 30x15, transposed to 15x30. Moving or removing a
// step changes all later sizes.
TEST_F(TextureTest, InPlaceOperationsWriteTheImageBackAtOnce) {
    int id = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(0, &id, file.c_str(), 0, false, false, false));
    // The texture object stays the same through all operations while its image is replaced. Its
    // pixels are therefore fetched again for each check and not kept in a pointer.
    tdc::Texture* t = texture_of(window, id);
    ASSERT_TRUE(tdn_imagemagick_texture_negate(0, id, false));
    ASSERT_NE(t->get_pixels(), nullptr);
    EXPECT_EQ(t->get_pixels()[0], 255 - kA[0]);
    // Byte 63 * 4 + 2 = 254 is the blue channel of the first row's last pixel, so it tests kB: 255
    // - 128 = 127. The line above tests kA's red, 255 - 10 = 245.
    EXPECT_EQ(t->get_pixels()[(63) * 4 + 2], 255 - kB[2]);
    ASSERT_TRUE(tdn_imagemagick_texture_crop(0, id, 8, 4, 16, 8));
    EXPECT_EQ(t->get_width(), 16u);
    EXPECT_EQ(t->get_height(), 8u);
    ASSERT_TRUE(tdn_imagemagick_texture_resize(0, id, 40, 20, "Lanczos"));
    EXPECT_EQ(t->get_width(), 40u);
    ASSERT_TRUE(tdn_imagemagick_texture_chop(0, id, 0, 0, 10, 5));
    EXPECT_EQ(t->get_width(), 30u);
    EXPECT_EQ(t->get_height(), 15u);
    ASSERT_TRUE(tdn_imagemagick_texture_transpose(0, id));
    EXPECT_EQ(t->get_width(), 15u);
    // The CPU image freed and written back again by the update.
    t->free_image();
    // No file is given here: the pixels come back from the image the plugin keeps for the texture,
    // which outlives the CPU image.
    ASSERT_TRUE(tdn_imagemagick_texture_update(0, id));
    EXPECT_NE(t->get_pixels(), nullptr);
    // The unary plus turns each lambda into a plain function pointer. Lambdas all have different
    // types, and a braced list needs its elements to share one. Only success is checked for these
    // operations.
    for (auto op : {+[](int i) { return tdn_imagemagick_texture_swirl(0, i, 30, nullptr); },
                    +[](int i) { return tdn_imagemagick_texture_gaussian_blur(0, i, 2, 1); },
                    +[](int i) { return tdn_imagemagick_texture_wave(0, i, 2, 10, "Bilinear"); },
                    +[](int i) { return tdn_imagemagick_texture_add_noise(0, i, "Gaussian", 1); },
                    +[](int i) { return tdn_imagemagick_texture_sharpen(0, i, 1, 1); },
                    +[](int i) { return tdn_imagemagick_texture_flip(0, i); }})
        EXPECT_TRUE(op(id));
    // The label works on a texture of the label's own size.
    const std::string out = path("labelled.png");
    // The operations above may have changed the size, so it is set to a known value first; the
    // width of the written file is compared with it at the end.
    ASSERT_TRUE(tdn_imagemagick_texture_resize(0, id, 128, 64, nullptr));
    ASSERT_TRUE(tdn_imagemagick_texture_label(0, id, "Tordane"));
    ASSERT_TRUE(tdn_imagemagick_texture_write(0, id, out.c_str()));
    EXPECT_EQ(magick_test::load(out).width, 128u);
}

TEST_F(TextureTest, EncipheringNeedsAPassPhraseAndDecipheringRestoresThePixels) {
    int id = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(0, &id, file.c_str(), 0, false, false, false));
    tdc::Texture* t = texture_of(window, id);
    // A copy of the bytes and not a pointer, because enciphering rewrites the texture's image.
    const std::vector<tdc::u8> plain(t->get_pixels(), t->get_pixels() + t->get_data_size());
    // The missing and the empty pass phrase are tried before the real one. Had either changed the
    // image, deciphering once would not bring back the plain pixels.
    EXPECT_FALSE(tdn_imagemagick_texture_encipher(0, id, nullptr));
    EXPECT_FALSE(tdn_imagemagick_texture_encipher(0, id, ""));
    ASSERT_TRUE(tdn_imagemagick_texture_encipher(0, id, "secret"));
    EXPECT_NE(std::vector<tdc::u8>(t->get_pixels(), t->get_pixels() + t->get_data_size()), plain);
    ASSERT_TRUE(tdn_imagemagick_texture_decipher(0, id, "secret"));
    // Compared byte for byte with alpha included, so deciphering with the same phrase has to undo
    // the change exactly.
    EXPECT_EQ(std::vector<tdc::u8>(t->get_pixels(), t->get_pixels() + t->get_data_size()), plain);
}

TEST_F(TextureTest, BadArgumentsAnswerFalseAndLeaveTheImage) {
    int id = 0;
    ASSERT_TRUE(tdn_imagemagick_texture_create_from_file(0, &id, file.c_str(), 0, false, false, false));
    tdc::Texture* t = texture_of(window, id);
    const unsigned long long huge = ~0ull;
    // Some cases sit right on a limit: a crop 65 wide is one column more than the image has, and a
    // chop at column 64 starts just past the last column, 63. ImageMagick takes text starting with
    // @ from a file, so such a label is refused.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"crop outside", [&] { return tdn_imagemagick_texture_crop(0, id, 0, 0, 65, 1); }},
        {"chop outside", [&] { return tdn_imagemagick_texture_chop(0, id, 64, 0, 1, 1); }},
        {"resize 0", [&] { return tdn_imagemagick_texture_resize(0, id, 0, 0, nullptr); }},
        {"resize -1", [&] { return tdn_imagemagick_texture_resize(0, id, huge, 4, nullptr); }},
        {"unknown filter", [&] { return tdn_imagemagick_texture_resize(0, id, 4, 4, "Blurry"); }},
        {"unknown method", [&] { return tdn_imagemagick_texture_swirl(0, id, 10, "Sideways"); }},
        {"unknown noise", [&] { return tdn_imagemagick_texture_add_noise(0, id, "Loud", 1); }},
        {"no label", [&] { return tdn_imagemagick_texture_label(0, id, nullptr); }},
        {"label from a file", [&] { return tdn_imagemagick_texture_label(0, id, "@/etc/passwd"); }},
        {"blur radius", [&] { return tdn_imagemagick_texture_blur(0, id, 1e9, 1e9); }},
        {"null file", [&] { return tdn_imagemagick_texture_read(0, id, nullptr, 0); }},
        {"svg write", [&] { return tdn_imagemagick_texture_write(0, id, path("x.svg").c_str()); }},
    };
    for (const auto& [name, call] : cases) {
        EXPECT_FALSE(call()) << name;
        // The cases share one texture, so the width is checked after each of them; a crop or
        // resize that went through would be reported under its own name.
        EXPECT_EQ(t->get_width(), 64u) << name;
    }
    int other = 0;
    EXPECT_FALSE(tdn_imagemagick_texture_create_from_file(0, &other, nullptr, 0, false, false, false));
    EXPECT_FALSE(tdn_imagemagick_texture_create_from_buffer(0, &other, nullptr, 10, 0, false, false, false));
    // A texture the plugin never decoded has no image to work on.
    int plain = 0;
    // The blur is called twice with the same arguments. It fails at first, then constitute gives
    // the plugin an image for this texture, and the second blur succeeds, which shows that the
    // missing image was the only obstacle.
    ASSERT_TRUE(tdn_texture_create_2d(0, &plain, 4, 4, 2, false));
    EXPECT_FALSE(tdn_imagemagick_texture_blur(0, plain, 1, 1));
    EXPECT_TRUE(tdn_imagemagick_texture_constitute(0, plain));
    EXPECT_TRUE(tdn_imagemagick_texture_blur(0, plain, 1, 1));
}

}  // namespace
