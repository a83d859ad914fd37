// Bitmap charset fonts on the recording renderer: the generated fixture from files and from data
// libraries in their variants, the joined paths, and the library unloaded on every path.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/kernel.h"
#include "fonts/fonts_fixture.h"

namespace {

using fonts_test::FontTest;
using fonts_test::kCharsetDir;

std::string library(const char* name) { return std::string(TDN_FONT_LIBS_DIR "/") + name + ".so"; }

bool loaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

class CharsetTest : public FontTest {};

TEST_F(CharsetTest, DataLibraryVariants) {
    struct Row {
        const char* library;
        bool created, has_texture;
        bool error;  // the one message, with the font's name
    };
    const Row rows[] = {
        {"charset_complete", true, true, false},
        // The description block is exactly the file's bytes, with no zero after them.
        {"charset_no_image", true, false, false},
        {"charset_no_buffer_export", false, false, false},
        {"charset_empty_description", false, false, false},
        {"charset_rejected", false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.library);
        const std::string path = library(r.library);
        const size_t fonts = fonts_in(scene()), in_copy = fonts_in(copy());
        const int errors =
            captured_.count(tdc::LogLevel::error, "Unable to load the font (fixture) from dynlib.");
        int id = -1;
        EXPECT_EQ(tdn_utils_bm_font_create_from_dynlib(0, path.c_str(), true, "fixture", &id), r.created);
        EXPECT_FALSE(loaded(path));
        EXPECT_EQ(
            captured_.count(tdc::LogLevel::error, "Unable to load the font (fixture) from dynlib.") - errors,
            r.error ? 1 : 0);
        if (!r.created) {
            EXPECT_EQ(id, -1);
            EXPECT_EQ(fonts_in(scene()), fonts);
            EXPECT_EQ(fonts_in(copy()), in_copy);
            continue;
        }
        ASSERT_NE(font(id), nullptr);
        EXPECT_EQ(font(id)->bm_get_charset_texture() != nullptr, r.has_texture);
        int texture = 0;
        EXPECT_EQ(tdn_utils_bm_font_get_charset_texture(0, id, &texture), r.has_texture);
    }
    // A block name the library lacks, and a library that is no file.
    int id = -1;
    EXPECT_FALSE(
        tdn_utils_bm_font_create_from_dynlib(0, library("charset_complete").c_str(), true, "other", &id));
    EXPECT_FALSE(tdn_utils_bm_font_create_from_dynlib(0, "/nonexistent.so", true, "fixture", &id));
    EXPECT_FALSE(tdn_utils_bm_font_create_from_dynlib(0, nullptr, true, "fixture", &id));
    EXPECT_FALSE(
        tdn_utils_bm_font_create_from_dynlib(0, library("charset_complete").c_str(), true, nullptr, &id));
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(loaded(library("charset_complete")));
}

TEST_F(CharsetTest, PathsAreJoinedWithoutAddedSeparators) {
    // A copy of the fixture whose names only a joined prefix finds.
    const std::string dir = TDN_TEST_BINARY_DIR "/charset_paths";
    ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + "/fonts && cp " + kCharsetDir +
                           "/charset.fnt " + kCharsetDir + "/charset.png " + dir + "/fonts/ && cp " +
                           kCharsetDir + "/charset.fnt " + dir + "/fonts/arial_32.fnt && cp " + kCharsetDir +
                           "/charset.png " + dir + "/fonts/arial_charset.png")
                              .c_str()),
              0);
    app().demo_dir = dir + "/";
    struct Row {
        const char* what;
        const char* file;
        std::string directory;
        bool absolute, created, has_texture;
    };
    const Row rows[] = {
        {"a directory with a trailing separator", "charset.fnt", "fonts/", false, true, true},
        // "fonts/arial_" + "32.fnt"; its image "charset.png" then reads fonts/arial_charset.png.
        {"a directory as a prefix of the name", "32.fnt", "fonts/arial_", false, true, true},
        {"a directory without its separator", "charset.fnt", "fonts", false, false, false},
        {"an absolute directory", "charset.fnt", dir + "/fonts/", true, true, true},
        {"no directory", "fonts/charset.fnt", "", false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int id = -1;
        EXPECT_EQ(tdn_utils_bm_font_create(0, &id, r.file, r.directory.c_str(), r.absolute), r.created);
        if (r.created) {
            ASSERT_NE(font(id), nullptr);
            EXPECT_EQ(font(id)->bm_get_charset_texture() != nullptr, r.has_texture);
        }
    }
    // With no directory the image is looked for beside the demo, not beside the description, and
    // its absence is said with the path: the font is still made.
    EXPECT_GE(captured_.count(dir + "/charset.png"), 1);
    // Relative to the current directory with the absolute flag.
    const std::string cwd = std::getenv("PWD") ? std::getenv("PWD") : ".";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    int id = -1;
    EXPECT_TRUE(tdn_utils_bm_font_create(0, &id, "charset.fnt", "fonts/", true));
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_FALSE(tdn_utils_bm_font_create(0, &id, nullptr, "fonts/", true));
}

TEST_F(CharsetTest, BadDescriptionsAreRefused) {
    const std::string good(
        reinterpret_cast<const char*>(fonts_test::file_bytes(kCharsetDir + "/charset.fnt").data()),
        fonts_test::file_bytes(kCharsetDir + "/charset.fnt").size());
    const size_t char_line = good.find("char id=65");
    ASSERT_NE(char_line, std::string::npos);
    const std::pair<const char*, std::string> rows[] = {
        {"cut in the middle of a char line", good.substr(0, char_line + 12) + "\"unclosed"},
        {"a number past 32 bits", good.substr(0, char_line) + "char id=65 x=4294967296 y=0\n"},
        {"a negative number past 32 bits", good.substr(0, char_line) + "char id=65 x=-2147483649 y=0\n"},
        {"no page line", "common lineHeight=32 base=26\nchar id=65 x=0 y=0 width=2 height=2\n"},
        {"a binary BMFont file", std::string("BMF\x03\x01\x00\x00\x00", 8)},
        {"a line that is no BMFont line", "hello world\n"},
        {"no characters", "common lineHeight=32 base=26\npage id=0 file=\"a.png\"\n"},
    };
    for (const auto& [what, text] : rows) {
        SCOPED_TRACE(what);
        tdc::Font f;
        EXPECT_FALSE(f.bm_load_charset_from_memory(text.data(), text.size()));
        EXPECT_EQ(f.bm_get_charset_image_filename(), nullptr);
    }
    // An empty file has no bytes to read at all.
    const std::string empty = TDN_TEST_BINARY_DIR "/charset_empty.fnt";
    std::ofstream(empty, std::ios::trunc).flush();
    {
        tdc::Font f;
        EXPECT_FALSE(f.bm_load_charset(empty.c_str()));
    }
    // Rectangles outside the image and glyphs of other pages are skipped, not drawn.
    const std::string skipped =
        "common lineHeight=32 base=26\npage id=0 file=\"x.png\"\n"
        "char id=65 x=1 y=1 width=2 height=2 xoffset=0 yoffset=0 xadvance=3 page=0\n"
        "char id=66 x=1 y=1 width=900 height=2 xoffset=0 yoffset=0 xadvance=3 page=0\n"
        "char id=67 x=1 y=1 width=2 height=2 xoffset=0 yoffset=0 xadvance=3 page=1\n";
    tdc::Font f;
    ASSERT_TRUE(f.bm_load_charset_from_memory(skipped.data(), skipped.size()));
    EXPECT_STREQ(f.bm_get_charset_image_filename(), "x.png");
    const std::vector<unsigned char> png = fonts_test::file_bytes(TDN_TEST_FIXTURES "/rgba_2x2.png");
    // A 2 x 2 image: A's rectangle (1, 1, 2, 2) runs past it too.
    ASSERT_TRUE(f.bm_load_charset_texture_from_memory(nullptr, png.data(), png.size()));
    ASSERT_TRUE(f.bm_draw_text_2d(0, 20, 1, 1, 1, 1, "ABC"));
    ASSERT_TRUE(f.bm_update_vb(nullptr, true, nullptr));
    EXPECT_TRUE(f.built_batch()->lists[0].vertices.empty());
    // The advance of each still counts.
    EXPECT_EQ(f.stbttf_get_string_width_v1("AB"), 6u);
}

}  // namespace
