// Textures from HDR files, zip entries, SQLite3 blobs, fonts and cube maps, and the current image
// codec, on the recording renderer.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/failure_trace.h"
#include "engine/plugins.h"
#include "fakes/captured_traces.h"
#include "fakes/null_window.h"
#include "tdc/cipher.h"
#include "tdc/image_codec.h"
#include "tdc/plugin.h"
#include "tdc/resource.h"
#include "tdc/sqlite3db.h"
#include "tdn/texture.h"
#include "textures/texture_fixture.h"

namespace {

namespace fs = std::filesystem;
using textures_test::kPng;
using textures_test::png_bytes;

// The font test opens this system path directly, so it needs the DejaVu fonts installed there;
// without them its first ASSERT ends the test.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A folder of its own for each test, removed afterwards.
class TextureSources : public textures_test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep test processes that run side by side out
        // of each other's folders.
        dir = fs::temp_directory_path() / ("tdn_texsrc_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears what a run that ended before TearDown may have left under the same name; zip
        // would otherwise add its entries to an old archive.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The codec name lives in the shared texture manager, not in this fixture, so a name left
        // set would choose the decoder for the next test too.
        tdc::TextureMgr::get().set_current_image_codec_name(nullptr);
        fs::remove_all(dir);
        TextureTest::TearDown();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // A square PNG of one colour.
    std::string write_png(const std::string& name, int size, std::array<unsigned char, 4> rgba) const {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < size * size; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
        EXPECT_NE(stbi_write_png(path(name).c_str(), size, size, 4, pixels.data(), size * 4), 0);
        return path(name);
    }
    void write_bytes(const std::string& name, const std::vector<unsigned char>& bytes) const {
        // The stream is a temporary, so the file is flushed and closed when the statement ends,
        // before zip or a loader reads it. An empty vector still creates a file, of zero bytes.
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string zip(const std::string& archive, const std::string& files) const {
        // Changing into the folder first stores the entries under their bare names, which is how
        // the tests ask for them. The list of files stays unquoted so that the shell splits it at
        // the spaces; a file name with a space in it would break.
        const std::string command = "cd '" + dir.string() + "' && zip -q -X '" + archive + "' " + files;
        EXPECT_EQ(std::system(command.c_str()), 0);
        return path(archive);
    }
    // Neither the lookup nor the cast is checked here, so the id must come from a creation that
    // succeeded. That is why the tests use ASSERT_TRUE on the creation before they call this.
    tdc::Texture* texture(int id) { return static_cast<tdc::Texture*>(record(id)->core_node()); }
    // A failure with the failure trace only, and no record left.
    void expect_quiet_failure(const char* what, const std::function<bool(int*)>& create) {
        SCOPED_TRACE(what);
        // Passing no message makes the fixture check that no text containing "***" was traced, and
        // also that the id kept its old value and the number of textures did not change.
        expect_failed_creation(create);
    }
    fs::path dir;
};

TEST(TextureCipher, DecipheringUndoesCipheringAndAnEmptyKeyChangesNothing) {
    const std::vector<tdc::u8> plain = {0, 1, 2, 0x7f, 0x80, 0xff, 'P', 'N', 'G', 0, 0, 0};
    const tdc::u8 key[] = {'k', 0xe1, 3};
    std::vector<tdc::u8> bytes = plain;
    tdc::utils::cypher_buffer_xor_rot(bytes.data(), bytes.size(), key, sizeof key);
    // Without this check a cipher that did nothing would pass the round trip below.
    EXPECT_NE(bytes, plain);
    tdc::utils::decypher_buffer_xor_rot(bytes.data(), bytes.size(), key, sizeof key);
    EXPECT_EQ(bytes, plain);
    // Either half of a missing key switches the cipher off: a real pointer with length 0, or a
    // null pointer with length 3. The buffer holds the plain bytes again at this point, so a
    // change made by either call would show.
    tdc::utils::decypher_buffer_xor_rot(bytes.data(), bytes.size(), key, 0);
    tdc::utils::cypher_buffer_xor_rot(bytes.data(), bytes.size(), nullptr, 3);
    EXPECT_EQ(bytes, plain);
}

TEST_F(TextureSources, ZipEntriesLoadDecipheredWithTheirKey) {
    auto png = png_bytes();
    write_bytes("plain.png", png);
    // The array has 7 bytes because of the closing NUL. The length given is 6 both here and at the
    // load, which also matches the script string 'secret' further down.
    const unsigned char key[] = "secret";
    // Enciphers the buffer in place, so plain.png has to be written before this line and
    // hidden.png after it.
    tdc::utils::cypher_buffer_xor_rot(png.data(), png.size(), key, 6);
    write_bytes("hidden.png", png);
    write_bytes("empty.png", {});
    const std::string z = zip("t.zip", "plain.png hidden.png empty.png");

    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_zip_file_v1(0, &id, z.c_str(), "plain.png", true, 1, 0, false, true,
                                                    "DXT1", true, nullptr, 0));
    // Both names are the entry's name alone; the path of the archive is not part of them.
    EXPECT_EQ(record(id)->name, "plain.png");
    EXPECT_EQ(texture(id)->get_file_name(), "plain.png");
    EXPECT_TRUE(record(id)->absolute_path);
    EXPECT_TRUE(texture(id)->get_mipmaps());
    EXPECT_EQ(texture(id)->get_compression_format(), "DXT1");
    EXPECT_EQ(texture(id)->get_pixels(), nullptr);

    // A key of length 0 leaves the bytes alone: the plain entry still loads, the hidden one not.
    unsigned char* k = const_cast<unsigned char*>(key);
    EXPECT_TRUE(tdn_texture_create_from_zip_file_v1(0, &id, z.c_str(), "plain.png", false, 1, 0, 0, 0,
                                                    nullptr, 0, k, 0));
    {
        // The capture ends with this block, so it does not overlap the one that each quiet-failure
        // check opens for itself.
        test_fakes::CapturedTraces traces;
        // The entry is found but its bytes are still enciphered, so the failure comes from
        // decoding. That case traces a "***" message with the entry and the archive, unlike the
        // quiet cases at the end of this test.
        EXPECT_FALSE(tdn_texture_create_from_zip_file_v1(0, &id, z.c_str(), "hidden.png", true, 1, 0, 0, 0,
                                                         nullptr, 0, nullptr, 0));
        EXPECT_TRUE(traces.contains("*** unable to load texture (hidden.png) from zip file (" + z + ")"))
            << traces.all();
    }
    // The id still names the plain texture, which is also 2 pixels wide. Clearing it keeps a
    // creation that forgot to write the id from passing on the old record.
    id = 0;
    ASSERT_TRUE(tdn_texture_create_from_zip_file_v1(0, &id, z.c_str(), "hidden.png", true, 1, 0, 0, 0,
                                                    nullptr, 0, k, 6));
    EXPECT_EQ(texture(id)->get_width(), 2u);
    // The script form takes the key as a string and needs no separate length.
    EXPECT_EQ(eval("return td_texture.create_from_zip_file_v2('" + z +
                   "', 'hidden.png', 1, 1, 0, 0, nil, 'secret') > 0"),
              "true");
    // This form is given no key, so it tries to decode the enciphered bytes and returns 0 in place
    // of an id.
    EXPECT_EQ(eval("return td_texture.create_from_zip_file('" + z + "', 'hidden.png', 1, 1, 0, 0, nil)"),
              "0");

    expect_quiet_failure("a missing entry", [&](int* out) {
        return tdn_texture_create_from_zip_file_v1(0, out, z.c_str(), "none.png", true, 1, 0, 0, 0, nullptr,
                                                   0, nullptr, 0);
    });
    // The entry exists but holds nothing to decode, so it counts as quiet, like a missing entry,
    // and not as a decoding error. The HDR creator is used here, which covers that path as well.
    expect_quiet_failure("a zero-byte entry", [&](int* out) {
        return tdn_texture_create_hdr_from_zip_file_v1(0, out, z.c_str(), "empty.png", true, 1, 0, 0, 0,
                                                       nullptr, 0, nullptr, 0);
    });
    expect_quiet_failure("no zip name", [&](int* out) {
        return tdn_texture_create_from_zip_file_v1(0, out, "", "plain.png", true, 1, 0, 0, 0, nullptr, 0,
                                                   nullptr, 0);
    });
}

TEST_F(TextureSources, HdrImagesKeepTheirFloats) {
    // Radiance HDR stores 8-bit mantissas with one exponent per pixel, set by the largest channel.
    // In the first pixel 16 is stored as 128, with steps of 1/8, so 2 becomes 16 and 0.25 becomes
    // 2. A much smaller channel beside 16 would lose its value.
    const float pixels[2 * 1 * 3] = {0.25f, 2.0f, 16.0f, 0.0f, 0.5f, 1.0f};
    ASSERT_NE(stbi_write_hdr(path("a.hdr").c_str(), 2, 1, 3, pixels), 0);
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_hdr_from_file_v1(0, &id, path("a.hdr").c_str(), false, 1, 0, false, false,
                                                    nullptr, true));
    const float* f = texture(id)->get_float_pixels();
    ASSERT_NE(f, nullptr);
    // The loaded image has four floats per pixel and the source three, hence the two strides: for
    // i = 1 and c = 2, f[6] is compared with pixels[5], which is 1. The tolerance scales with the
    // value, so the channel that is 0 must come back exactly.
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(f[i * 4 + c], pixels[i * 3 + c], pixels[i * 3 + c] / 128.0f);
    EXPECT_TRUE(texture(id)->has_float_channels());

    zip("h.zip", "a.hdr");
    // The same image again, through the script and from an archive, to cover the other HDR path.
    EXPECT_EQ(eval("return td_texture.create_hdr_from_zip_file_v1('" + path("h.zip") +
                   "', 'a.hdr', 1, 1, 0, nil, 1) > 0"),
              "true");
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(
        tdn_texture_create_hdr_from_file_v1(0, &id, "/nonexistent/a.hdr", true, 1, 0, 0, 0, nullptr, 0));
    // A file that cannot be read is reported with a message of its own for HDR, with the path as
    // it was passed in.
    EXPECT_TRUE(traces.contains("***HDR Texture loading failed (/nonexistent/a.hdr)")) << traces.all();
}

TEST_F(TextureSources, SqliteBlobsLoadFromACopy) {
    namespace db = tdc::sqlite3db;
    auto png = png_bytes();
    const unsigned char key[] = {9, 8, 7};
    tdc::utils::cypher_buffer_xor_rot(png.data(), png.size(), key, sizeof key);
    // Spells the bytes as an SQLite X'...' literal, which needs two digits for each byte. The zero
    // padding in %02x keeps that true for small values: 10 becomes "0a", not "a". The third char
    // of the buffer is for the closing NUL.
    std::string hex;
    for (unsigned char b : png) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    int d = 0;
    ASSERT_EQ(db::open_v1(path("t.db").c_str(), &d), SQLITE_OK);
    ASSERT_NE(d, 0);
    ASSERT_EQ(db::prepare(d, "CREATE TABLE t (img BLOB, none BLOB)"), SQLITE_OK);
    // Preparing a statement does not run it, so the table exists only after this step; the INSERT
    // below needs its own step for the same reason.
    db::step(d);
    ASSERT_EQ(db::prepare(d, ("INSERT INTO t VALUES (X'" + hex + "', NULL)").c_str()), SQLITE_OK);
    db::step(d);
    ASSERT_EQ(db::prepare(d, "SELECT img, none FROM t"), SQLITE_OK);
    // The blob creators read from the row this step stops on. Another step or prepare on the same
    // handle before they are done would take that row away.
    ASSERT_EQ(db::step(d), SQLITE_ROW);

    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_sqlite3_blob(0, &id, d, 0, true, 1, 0, false, false, nullptr, true,
                                                     const_cast<unsigned char*>(key), sizeof key));
    EXPECT_EQ(texture(id)->get_width(), 2u);
    // A blob comes from no file, so the texture's file name stays empty.
    EXPECT_EQ(texture(id)->get_file_name(), "");
    const tdc::u8* blob = nullptr;
    tdc::u64 size = 0;
    // Fetches the column again after the load. Had the creator deciphered in place, it would have
    // changed memory that belongs to SQLite, and the next load from this row would start from
    // altered bytes.
    ASSERT_TRUE(db::column_get_blob(d, 0, &blob, &size));
    EXPECT_EQ(std::vector<unsigned char>(blob, blob + size), png);  // the database's bytes stay enciphered
    // Without the key the bytes do not decode.
    EXPECT_EQ(
        eval("return td_texture.create_from_sqlite3_blob(" + std::to_string(d) + ", 0, 1, 1, 0, 0, nil)"),
        "0");

    expect_quiet_failure("a NULL column", [&](int* out) {
        return tdn_texture_create_from_sqlite3_blob(0, out, d, 1, true, 1, 0, 0, 0, nullptr, 0, nullptr, 0);
    });
    // The SELECT gives two columns, 0 and 1, so 2 is the first index outside the row.
    expect_quiet_failure("a column past the row", [&](int* out) {
        return tdn_texture_create_from_sqlite3_blob(0, out, d, 2, true, 1, 0, 0, 0, nullptr, 0, nullptr, 0);
    });
    EXPECT_EQ(db::close(d), SQLITE_OK);
    // The handle is a plain number that outlives the connection it named, so a creator given a
    // stale one has to fail by itself.
    expect_quiet_failure("a closed database", [&](int* out) {
        return tdn_texture_create_from_sqlite3_blob(0, out, d, 0, true, 1, 0, 0, 0, nullptr, 0, nullptr, 0);
    });
}

TEST_F(TextureSources, FontAtlasesReleaseTheirImage) {
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_truetype_file(0, &id, kFont, 24.0f, 256, 128));
    // Width x height x depth of the atlas. The check also empties the journal, so later counts
    // start from nothing.
    expect_one_upload("256x128x1");
    tdc::Texture* t = texture(id);
    EXPECT_EQ(t->get_pixels(), nullptr);
    EXPECT_EQ(t->get_compression_format(), "");
    EXPECT_FALSE(t->get_mipmaps());
    EXPECT_EQ(record(id)->name, kFont);
    // Asks for a height of 16.5 to cover a fractional size coming from a script.
    EXPECT_EQ(
        eval(std::string("return td_texture.create_from_truetype_file('") + kFont + "', 16.5, 128, 128) > 0"),
        "true");

    // A Direct3D 12 renderer takes its own form of the upload.
    tdn::Window3d* d3d12 = test_fakes::add_null_window(*kernel(), 12);
    // The uploads from the creations above would otherwise break the check below that the ordinary
    // upload was not used.
    clear_journal();
    // The first argument picks the scene by the window's id; the other calls in this test pass 0.
    ASSERT_TRUE(
        tdn_texture_create_from_truetype_file(static_cast<int>(d3d12->id), &id, kFont, 24.0f, 256, 128));
    EXPECT_EQ(journal({"renderer.d3d12_upload_to_gpu_memory"}).size(), 1u);
    EXPECT_TRUE(journal({"renderer.upload_to_gpu_memory"}).empty());

    std::ifstream in(kFont, std::ios::binary);
    // A TrueType file begins with its table directory, so the first 4096 bytes still look like a
    // font while tables the directory points to are cut off. Reading them has to fail within the
    // buffer.
    std::vector<unsigned char> head(4096);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    write_bytes("cut.ttf", head);
    // The cases below hold plain pointers, so this string must live as long as they do. Calling
    // c_str() on a temporary in the table would leave a dangling pointer.
    const std::string cut = path("cut.ttf");
    struct Case {
        const char* what;
        const char* file;
        float height;
        int width, rows;
    };
    // The rows fail at different stages: the size of the atlas, the packing of the glyphs, the
    // font data and the reading of the file. They share one message, which names the file even
    // when only the size was wrong.
    const Case cases[] = {
        {"width 0", kFont, 24.0f, 0, 128},
        {"past the side limit", kFont, 24.0f, 16385, 16},
        {"glyphs that do not fit", kFont, 64.0f, 32, 32},
        {"not a font", kPng.c_str(), 24.0f, 64, 64},
        {"a cut font", cut.c_str(), 24.0f, 64, 64},
        {"a missing file", "/nonexistent/f.ttf", 24.0f, 64, 64},
    };
    // The creations above already left textures in the scene, so the loop compares with this count
    // and not with 0.
    const size_t before = textures_in(scene());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn_texture_create_from_truetype_file(0, &id, c.file, c.height, c.width, c.rows));
        EXPECT_TRUE(traces.contains(std::string("***Texture loading failed (") + c.file + ")"))
            << traces.all();
        EXPECT_EQ(textures_in(scene()), before);
    }
    // An empty name is a bad argument and leaves only the failure trace, whereas the missing file
    // in the table above gets the "***" message too.
    expect_quiet_failure("no file",
                         [](int* out) { return tdn_texture_create_from_truetype_file(0, out, "", 1, 8, 8); });
}

TEST_F(TextureSources, CubeMapsFromFilesAndZips) {
    const std::array<std::array<unsigned char, 4>, 6> colours = {{
        {255, 0, 0, 255},
        {0, 255, 0, 255},
        {0, 0, 255, 255},
        {255, 255, 0, 255},
        {0, 255, 255, 255},
        {255, 0, 255, 255},
    }};
    std::vector<std::string> names;
    std::string list;
    for (size_t i = 0; i < 6; ++i) {
        names.push_back("f" + std::to_string(i) + ".png");
        write_png(names.back(), 4, colours[i]);
        list += names.back() + " ";
    }
    const std::string z = zip("c.zip", list);
    // Holds the strings that the pointers in faces refer to. It is filled completely before the
    // first c_str() is taken, because growing the vector could move the strings and leave those
    // pointers dangling.
    std::vector<std::string> full;
    for (const std::string& n : names) full.push_back(path(n));
    std::vector<const char*> faces, zip_faces;
    for (size_t i = 0; i < 6; ++i) {
        faces.push_back(full[i].c_str());
        zip_faces.push_back(names[i].c_str());
    }

    int id = 0;
    // Pixel format 7 differs from the 1 used elsewhere in this test, so reading 7 back below shows
    // that the argument was passed on.
    ASSERT_TRUE(tdn_texture_cube_create_from_file(0, &id, faces.data(), 7, true, true));
    expect_one_upload("4x4x6");  // six faces of 4 x 4
    tdc::Texture* t = texture(id);
    EXPECT_EQ(t->get_kind(), tdc::TEXTURE_KIND_CUBEMAP);
    EXPECT_EQ(t->get_pixel_format(), 7);
    EXPECT_TRUE(t->get_mipmaps());
    ASSERT_NE(t->get_pixels(), nullptr);  // cube maps keep their faces
    // The faces lie one after another in the order given, 4 x 4 x 4 = 64 bytes each, and the added
    // 1 picks the green of a face's first pixel. Face 3 is read at byte 193 and must be 255.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(t->get_pixels()[i * 4 * 4 * 4 + 1], colours[i][1]) << "face " << i;
    EXPECT_TRUE(tdn_texture_cube_create_from_zip_file(0, &id, z.c_str(), zip_faces.data(), 1, false));
    EXPECT_FALSE(record(id)->absolute_path);

    std::string args;
    // Each path is followed by a comma and a space, so the numeric arguments can be appended
    // directly after the sixth.
    for (const std::string& f : full) args += "'" + f + "', ";
    EXPECT_EQ(eval("return td_texture.create_cube_from_file(" + args + "1, 1, 0) > 0"), "true");
    args.clear();
    for (const std::string& n : names) args += "'" + n + "', ";
    EXPECT_EQ(eval("return td_texture.create_cube_from_zip_file('" + z + "', " + args + "1, 0) > 0"), "true");

    {
        const size_t before = textures_in(scene());
        std::vector<const char*> holed = faces;
        // The array itself is valid and only one element is null. The message counts faces from 0,
        // so "face 3" is the fourth one.
        holed[3] = nullptr;
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn_texture_cube_create_from_file(0, &id, holed.data(), 1, true, false));
        EXPECT_TRUE(traces.contains("***Cubemap loading failed - face 3 is missing")) << traces.all();
        EXPECT_EQ(textures_in(scene()), before);
    }
    // The four entries read before the missing one are released (LeakSanitizer watches).
    std::vector<const char*> fifth_missing = zip_faces;
    // Index 4 is the fifth face, so four entries have been read by the time the lookup fails.
    fifth_missing[4] = "none.png";
    expect_quiet_failure("a fifth face missing from the zip", [&](int* out) {
        return tdn_texture_cube_create_from_zip_file(0, out, z.c_str(), fifth_missing.data(), 1, false);
    });
    // A null array is quiet, unlike the null element above, which is reported with the number of
    // the face.
    expect_quiet_failure(
        "no faces", [&](int* out) { return tdn_texture_cube_create_from_file(0, out, nullptr, 1, 1, 0); });

    // Faces of different sizes are a failed load.
    write_png("big.png", 8, colours[0]);
    const std::string big = path("big.png");
    std::vector<const char*> mixed = faces;
    // The odd one is the last face, so the first five agree on 4 x 4 and the mismatch shows only
    // at the sixth.
    mixed[5] = big.c_str();
    test_fakes::CapturedTraces traces;
    EXPECT_FALSE(tdn_texture_cube_create_from_file(0, &id, mixed.data(), 1, true, false));
    EXPECT_TRUE(traces.contains("***Cube texture loading failed")) << traces.all();
}

// Decodes anything into a 1 x 1 image of the colour its first byte gives.
class FakeCodec : public tdc::ImageCodecPlugin {
public:
    // This name is what set_current_image_codec_name looks for; the file name fake_codec.so serves
    // only to load the plugin.
    FakeCodec() : ImageCodecPlugin("FakeCodec") {}
    // Its 1 x 1 result cannot be mistaken for the 2 x 2 fixture, so the width alone tells which
    // codec ran. A PNG starts with the byte 0x89, which gives the grey pixel 137, 137, 137, 255.
    bool decode_image(const void* bytes, tdc::u64, tdc::ImageRgba8* out) override {
        const auto first = *static_cast<const tdc::u8*>(bytes);
        *out = {1, 1, {first, first, first, 255}};
        return true;
    }
};

TEST_F(TextureSources, ANamedCodecPluginDecodes) {
    // Puts a factory under a file name, so the kernel can load the plugin without a shared library
    // on disk.
    tdc::PluginFiles::add("fake_codec.so", [] { return new FakeCodec; });
    tdc::Plugin* codec = tdn::kernel_load_plugin(kernel(), "fake_codec.so");
    ASSERT_NE(codec, nullptr);
    const auto png = png_bytes();
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_file(0, &id, kPng.c_str(), 1, true, 0, 0, 0, 0));
    EXPECT_EQ(texture(id)->get_width(), 2u);  // the built-in codec until one is named

    ASSERT_TRUE(tdn_texture_set_current_image_codec_name(0, "FakeCodec"));
    ASSERT_TRUE(tdn_texture_create_from_file(0, &id, kPng.c_str(), 1, true, 0, 0, 0, 0));
    EXPECT_EQ(texture(id)->get_width(), 1u);
    // The pixel equals the first byte of the file, so the codec was handed the encoded file from
    // its start.
    EXPECT_EQ(texture(id)->get_pixels()[0], png[0]);

    run("td_texture.set_current_image_codec({})");  // a table names no codec
    EXPECT_EQ(tdc::TextureMgr::get().get_current_image_codec_name(), "");
    // Names the codec again so that it is the current one when it is unloaded; with the name
    // cleared, the last load would prove nothing.
    run("td_texture.set_current_image_codec_name('FakeCodec')");
    EXPECT_EQ(tdc::TextureMgr::get().get_current_image_codec_name(), "FakeCodec");
    // The id is read from the plugin before the unload, and the pointer is not used after it.
    EXPECT_EQ(tdn::kernel_unload_plugin(kernel(), codec->get_id()), 1);
    // An unloaded codec decodes nothing more: the built-in one takes over.
    ASSERT_TRUE(tdn_texture_create_from_file(0, &id, kPng.c_str(), 1, true, 0, 0, 0, 0));
    EXPECT_EQ(texture(id)->get_width(), 2u);
    // The factory table outlives the test, so the entry is taken out for the tests that follow.
    tdc::PluginFiles::remove("fake_codec.so");
}

}  // namespace
