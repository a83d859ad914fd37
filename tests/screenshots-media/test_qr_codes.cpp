// QR codes: generated into a new texture and read back by the command-line decoder, a fixture of
// the command-line encoder scanned, and the bad inputs of both ways, from the exports and scripts.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "fakes/zbar_read.h"
#include "lua-libs/script_state.h"
#include "screenshot_fixture.h"
#include "tdc/qrcode.h"
#include "tdc/texture.h"
#include "tdn/media_utils.h"
#include "tdn/mesh.h"
#include "tdn/texture.h"

namespace screenshots_test {
namespace {

// Counts over all the lists of the registry and looks at the kind of each record, so it does not
// depend on which list holds the textures.
size_t textures_in(tdn::SceneRegistry* registry) {
    size_t n = 0;
    for (const auto& list : registry->kinds)
        for (const tdn::RegistryRecord* r : list) n += r->kind == tdn::RECORD_KIND_TEXTURE ? 1 : 0;
    return n;
}

using QrCodes = ScreenshotTest;

// Each text is encoded at each of the levels 0 to 3 and read back twice: by the separate decoder
// from a written file, and by the engine from the texture itself. An error shared by the engine's
// encoder and scanner would still show in the first.
TEST_F(QrCodes, AGeneratedCodeDecodesToItsTextAtEveryLevel) {
    const std::string texts[] = {"Tordane", "MiXeD case, punctuation & digits 0123456789", "é ü 漢字"};
    // Numbers the files across both loops, 3 texts by 4 levels, so qr0.png to qr11.png are written
    // and none replaces another.
    int n = 0;
    for (const std::string& text : texts)
        for (int level = 0; level <= 3; ++level) {
            int id = 0;
            ASSERT_TRUE(tdn_utils_qr_code_gen(text.c_str(), &id, level)) << text << " " << level;
            ASSERT_NE(id, 0);
            // The new texture is looked up in the registry of the window, so this also checks
            // where the generator puts it.
            auto* t = static_cast<tdc::Texture*>(tdn::scene_registry_get_core_node(w->registry.get(), id));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->get_width(), t->get_height());
            EXPECT_EQ(t->get_width() % 8, 0u);
            EXPECT_FALSE(t->get_mipmaps());
            const std::string file = path("qr" + std::to_string(n++) + ".png");
            ASSERT_TRUE(tdn_texture_write_to_file(0, id, file.c_str(), false, false, "png", ""));
            EXPECT_EQ(test_fakes::zbar_read(file), text) << level;
            // And the engine's own scan reads it back from the texture.
            char read[256] = {};
            // Goes in as the capacity of the buffer and comes back as the length of the text, so
            // it has to be set anew before each scan.
            int length = sizeof read;
            int points[8] = {};
            ASSERT_TRUE(tdn_utils_qr_code_scan(id, 0, &length, read, points));
            EXPECT_EQ(std::string(read, static_cast<size_t>(length)), text);
        }
}

TEST_F(QrCodes, AFixtureOfTheEncoderIsScanned) {
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_file(0, &id, TDN_QR_FIXTURE, 1, true, false, false, false, false));
    auto* t = static_cast<tdc::Texture*>(tdn::scene_registry_get_core_node(w->registry.get(), id));
    ASSERT_NE(t, nullptr);
    const std::string want = "Tordane fixture: 0123456789";
    // Both accepted options must read the same code with the same result.
    for (int option : {0, 1}) {
        char text[64];
        // Filled with a letter so that no zero byte is there beforehand: the string comparison
        // below holds only if the scan writes the terminator itself.
        std::memset(text, 'x', sizeof text);
        int length = sizeof text;
        int points[8] = {};
        ASSERT_TRUE(tdn_utils_qr_code_scan(id, option, &length, text, points));
        EXPECT_EQ(length, static_cast<int>(want.size()));
        EXPECT_EQ(std::string(text), want);
        // The eight numbers are four points, x at the even indexes and y at the odd ones, hence
        // the width or the height as the upper bound.
        for (int i = 0; i < 8; ++i) {
            EXPECT_GT(points[i], 0) << i;
            EXPECT_LT(points[i], static_cast<int>(i % 2 ? t->get_height() : t->get_width())) << i;
        }
    }
    // A capacity shorter than the text cuts it and terminates it.
    char cut[8];
    int length = sizeof cut;
    int points[8] = {};
    ASSERT_TRUE(tdn_utils_qr_code_scan(id, 0, &length, cut, points));
    // One of the 8 bytes goes to the terminator, which leaves 7 characters, "Tordane".
    EXPECT_EQ(length, 7);
    EXPECT_EQ(std::string(cut), want.substr(0, 7));
}

// What cannot be encoded leaves no texture record anywhere; bad scans answer false.
TEST_F(QrCodes, BadInputLeavesNothing) {
    // Textures are counted in the kernel's registry and in the window's, so a record left behind
    // in either would be noticed.
    const size_t main_before = textures_in(tdn::kernel_scene_registry(&kernel()));
    const size_t window_before = textures_in(w->registry.get());
    const std::string too_long(5000, 'a');
    const std::string level_h_limit(1300, 'b');  // more than level H holds in 8-bit mode
    struct Case {
        const char* what;
        const char* text;
        int option;
    };
    const Case cases[] = {{"null", nullptr, 0},
                          {"empty", "", 1},
                          {"5000 bytes", too_long.c_str(), 0},
                          {"too long for H", level_h_limit.c_str(), 3},
                          {"option 4", "text", 4},
                          {"option -1", "text", -1}};
    for (const Case& c : cases) {
        // A value no successful call would be expected to give, so the check below shows that a
        // failed call leaves the output untouched.
        int id = -5;
        EXPECT_FALSE(tdn_utils_qr_code_gen(c.text, &id, c.option)) << c.what;
        EXPECT_EQ(id, -5) << c.what;
    }
    EXPECT_FALSE(tdn_utils_qr_code_gen("text", nullptr, 0));
    // Both counts have to be compared before the malformed UTF-8 case, since that one succeeds and
    // adds a texture.
    EXPECT_EQ(textures_in(tdn::kernel_scene_registry(&kernel())), main_before);
    EXPECT_EQ(textures_in(w->registry.get()), window_before);
    // Malformed UTF-8 is only bytes: it encodes.
    int id = 0;
    EXPECT_TRUE(tdn_utils_qr_code_gen("\xff\xfe bad \xc3", &id, 1));

    // A valid node of the wrong kind. The calls after it use the real code in id and spoil one
    // argument at a time: the option, each of the pointers, then the capacity.
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 8, 8));
    char text[16] = {};
    int length = sizeof text;
    int points[8] = {};
    EXPECT_FALSE(tdn_utils_qr_code_scan(mesh, 0, &length, text, points));
    EXPECT_FALSE(tdn_utils_qr_code_scan(id, 2, &length, text, points));
    EXPECT_FALSE(tdn_utils_qr_code_scan(id, 0, nullptr, text, points));
    EXPECT_FALSE(tdn_utils_qr_code_scan(id, 0, &length, nullptr, points));
    EXPECT_FALSE(tdn_utils_qr_code_scan(id, 0, &length, text, nullptr));
    length = 0;
    EXPECT_FALSE(tdn_utils_qr_code_scan(id, 0, &length, text, points));
    // A plain white image holds no code.
    int white = 0;
    ASSERT_TRUE(tdn_texture_create_from_file(0, &white, TDN_TEST_FIXTURES "/rgba_2x2.png", 1, true, false,
                                             false, false, false));
    // The capacity was 0 for the call before; without this the scan would fail for that reason and
    // not because the image holds no code.
    length = sizeof text;
    EXPECT_FALSE(tdn_utils_qr_code_scan(white, 1, &length, text, points));
}

TEST_F(QrCodes, TheScriptEntries) {
    tdn::test::ScriptState s;
    // A successful scan returns ten values: the text, its length, here 13, and the eight
    // coordinates. The generator answers 0 when it fails. An empty string from run means that no
    // assertion was raised.
    EXPECT_EQ(s.run("local id = td_utils.qr_code_gen('from a script', 2)\n"
                    "assert(id > 0, 'no texture')\n"
                    "local r = {td_utils.qr_code_scan(id, 0)}\n"
                    "assert(#r == 10, 'results ' .. #r)\n"
                    "assert(r[1] == 'from a script', r[1])\n"
                    "assert(r[2] == 13, r[2])\n"
                    "for i = 3, 10 do assert(r[i] > 0, 'point ' .. i) end\n"
                    "assert(td_utils.qr_code_gen(string.rep('z', 5000), 0) == 0)\n"
                    "assert(td_utils.qr_code_gen(nil, 0) == 0)\n"),
              "");
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 8, 8));
    // A failed scan still returns ten values, with an empty text, zero coordinates and 10240 in
    // second place, so a script cannot take a positive length as a sign of success.
    EXPECT_EQ(s.run("local r = {td_utils.qr_code_scan(" + std::to_string(mesh) +
                    ", 0)}\n"
                    "assert(#r == 10 and r[1] == '' and r[2] == 10240, tostring(r[2]))\n"
                    "for i = 3, 10 do assert(r[i] == 0) end\n"),
              "");
}

}  // namespace
}  // namespace screenshots_test
