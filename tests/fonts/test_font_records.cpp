// Font records on the recording renderer: every creator with a good and a failing input, the
// withdrawal of a failed font (on a window with a registry copy and on one without, under
// LeakSanitizer), published textures, and the lookups.

#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "fonts/fonts_fixture.h"
#include "tdc/sqlite3db.h"
#include "tdn/mesh.h"
#include "tdn/texture.h"

namespace {

using fonts_test::FontTest;
using fonts_test::kCharsetDir;
using fonts_test::kDejaVu;

// Builds the archive from scratch at each call, so nothing of an earlier run remains in it. The cd
// makes the entry's name plain "face.ttf", the name that the rows ask for. The check is an EXPECT
// because an ASSERT returns without a value, which a function returning a string cannot do.
std::string zip_with_font() {
    const std::string dir = TDN_TEST_BINARY_DIR "/font_zip";
    const std::string zip = dir + "/fonts.zip";
    const std::string cmd = "rm -rf " + dir + " && mkdir -p " + dir + " && cp " + kDejaVu + " " + dir +
                            "/face.ttf && cd " + dir + " && zip -q fonts.zip face.ttf";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return zip;
}

// Makes a table with two rows through the sqlite3 command line, whose readfile function loads the
// font's bytes: 'good' holds the whole file and 'empty' a blob of length 0. The old database is
// removed first, as create table would fail on one that still has the table.
std::string database_with_font() {
    const std::string db = TDN_TEST_BINARY_DIR "/font_blob.db";
    const std::string cmd = "rm -f " + db + " && sqlite3 " + db +
                            " \"create table f(name text, b blob); insert into f values('good', readfile('" +
                            kDejaVu + "')); insert into f values('empty', x'');\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return db;
}

std::string library(const char* name) { return std::string(TDN_FONT_LIBS_DIR "/") + name + ".so"; }

class FontCreatorTest : public FontTest {};

TEST_F(FontCreatorTest, EveryCreatorRegistersItsFontOrLeavesTheRegistriesAsTheyWere) {
    const std::string zip = zip_with_font();
    const std::string db = database_with_font();
    tdc::i32 database = 0;
    ASSERT_EQ(tdc::sqlite3db::open_v1(db.c_str(), &database), SQLITE_OK);
    ASSERT_NE(database, 0);
    std::vector<unsigned char> bytes = fonts_test::file_bytes(kDejaVu);
    // Large enough to be read as a header and table directory, yet every byte is the same, so the
    // refusal rests on the content and not on a short size.
    std::vector<unsigned char> junk(4096, 0x5a);
    // The blob rows: the good one, then the empty one.
    auto blob_row = [&](const char* name) {
        // The loader takes its blob from the row the statement stands on, so each blob row of the
        // table must prepare and step before it loads. Column 0 is b, the one column selected.
        tdc::sqlite3db::prepare(database, (std::string("select b from f where name='") + name + "'").c_str());
        tdc::sqlite3db::step(database);
    };

    struct Row {
        const char* what;
        // Answers whether the font was made and writes the id through the pointer, so that C
        // functions with different argument orders and Lua calls fit the same loop.
        std::function<bool(int*)> create;
        bool created;
    };
    const Row rows[] = {
        {"file",
         [&](int* id) { return tdn_utils_stbtt_font_load(0, id, kDejaVu.c_str(), 32, 512, 512, 32, 95); },
         true},
        {"missing file",
         [&](int* id) { return tdn_utils_stbtt_font_load(0, id, "/nonexistent.ttf", 32, 512, 512, 32, 95); },
         false},
        {"zip entry",
         [&](int* id) {
             return tdn_utils_stbtt_font_load_from_zip(0, id, zip.c_str(), "face.ttf", 32, 512, 512, 0, 0);
         },
         true},
        {"missing zip entry",
         [&](int* id) {
             return tdn_utils_stbtt_font_load_from_zip(0, id, zip.c_str(), "none.ttf", 32, 512, 512, 0, 0);
         },
         false},
        {"empty archive name",
         [&](int* id) {
             return tdn_utils_stbtt_font_load_from_zip(0, id, "", "face.ttf", 32, 512, 512, 0, 0);
         },
         false},
        {"blob",
         [&](int* id) {
             blob_row("good");
             return tdn_utils_stbtt_font_load_from_sqlite3_blob(0, id, database, 0, 32, 512, 512, 0, 0);
         },
         true},
        {"blob of size 0",
         [&](int* id) {
             // The row exists and the step succeeds; what has to be refused is a blob without
             // bytes.
             blob_row("empty");
             return tdn_utils_stbtt_font_load_from_sqlite3_blob(0, id, database, 0, 32, 512, 512, 0, 0);
         },
         false},
        {"buffer",
         [&](int* id) {
             return tdn_utils_stbtt_font_load_from_buffer(0, id, bytes.data(), bytes.size(), 32, 512, 512, 0,
                                                          0);
         },
         true},
        {"buffer of junk",
         [&](int* id) {
             return tdn_utils_stbtt_font_load_from_buffer(0, id, junk.data(), junk.size(), 32, 512, 512, 0,
                                                          0);
         },
         false},
        {"built-in face",
         [&](int* id) { return tdn_utils_stbtt_font_load_built_in(0, id, "technott", 32, 512, 512); }, true},
        {"unknown face",
         [&](int* id) { return tdn_utils_stbtt_font_load_built_in(0, id, "roboto", 32, 512, 512); }, false},
        {"TrueType size past the atlas",
         [&](int* id) { return tdn_utils_stbtt_font_load(0, id, kDejaVu.c_str(), 10000, 512, 512, 32, 95); },
         false},
        {"charset files",
         [&](int* id) {
             return tdn_utils_bm_font_create(0, id, "charset.fnt", (kCharsetDir + "/").c_str(), true);
         },
         true},
        {"missing charset",
         [&](int* id) {
             return tdn_utils_bm_font_create(0, id, "none.fnt", (kCharsetDir + "/").c_str(), true);
         },
         false},
        {"charset library",
         [&](int* id) {
             // Unlike the other creators, this one takes the pointer for the id as its last
             // argument.
             return tdn_utils_bm_font_create_from_dynlib(0, library("charset_complete").c_str(), true,
                                                         "fixture", id);
         },
         true},
        {"rejected charset library",
         [&](int* id) {
             return tdn_utils_bm_font_create_from_dynlib(0, library("charset_rejected").c_str(), true,
                                                         "fixture", id);
         },
         false},
        {"td_font.create",
         [&](int* id) {
             *id = std::stoi(lua_.eval("return td_font.create('" + kDejaVu + "', 32, 512, 512)"));
             // The script function answers the id itself, with 0 for failure, so success is
             // derived from it. It also means that id is overwritten on failure, unlike with the C
             // functions.
             return *id != 0;
         },
         true},
        {"td_font.create with a number as its file",
         [&](int* id) {
             *id = std::stoi(lua_.eval("return td_font.create(5, 32, 512, 512)"));
             // The number is not taken as a file name here, so the answer is 0.
             return *id != 0;
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Counts are taken anew for each row because the fonts of the good rows stay in the scene
        // and pile up.
        const size_t in_scene = fonts_in(scene()), in_copy = fonts_in(copy());
        const size_t live = tdc::LiveNodes::get().size();
        // -1 is no id that a creator gives, so finding it unchanged later shows that a failing
        // function wrote nothing.
        int id = -1;
        const bool ok = row.create(&id);
        EXPECT_EQ(ok, row.created);
        if (row.created) {
            ASSERT_GT(id, 0);
            EXPECT_EQ(fonts_in(scene()), in_scene + 1);
            // One creation has to show in both registries, the scene's and the window's copy.
            EXPECT_EQ(fonts_in(copy()), in_copy + 1);
            tdn::RegistryRecord* record = tdn::scene_registry_find_by_id(scene(), static_cast<tdc::u32>(id));
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->id, static_cast<tdc::u32>(id));
            // The record and the core node must carry the same id, as callers hold that number
            // alone and reach either one through it.
            EXPECT_EQ(record->core_node()->getid(), static_cast<tdc::u32>(id));
            EXPECT_EQ(record->owner_key, id_);
            // Both registries hold the very same record, not two records with equal contents.
            EXPECT_EQ(tdn::scene_registry_find_by_id(copy(), static_cast<tdc::u32>(id)), record);
        } else {
            EXPECT_TRUE(id == -1 || id == 0) << id;  // no id written (the Lua rows push 0)
            EXPECT_EQ(fonts_in(scene()), in_scene);
            EXPECT_EQ(fonts_in(copy()), in_copy);
            // The failed font's core font is released, although its record carried the window's
            // id: once the window's copy has seen the change, nothing of it is left.
            tdn::scene_registry_refresh(scene(), copy());
            // The number of live core nodes is back where it was before the row. The refresh just
            // above has to come first, since the window's copy may still hold on to the withdrawn
            // font until then.
            EXPECT_EQ(tdc::LiveNodes::get().size(), live);
        }
    }
    tdc::sqlite3db::close(database);
}

TEST_F(FontCreatorTest, AFailedCreationOnAWindowWithoutACopyLeavesNothingEither) {
    // The window's copy goes for the test: the record then carries no window id.
    std::unique_ptr<tdn::SceneRegistry> taken = std::move(window(id_)->registry);
    // Taken after the copy has gone and before the failing calls, so any node that they leave
    // behind shows up in the comparison.
    const size_t live = tdc::LiveNodes::get().size();
    int id = -1;
    // Two ways to fail: a face name that differs by its capital R, and a negative size for a file
    // that is good. Both must leave id at -1.
    EXPECT_FALSE(tdn_utils_stbtt_font_load_built_in(0, &id, "Roboto_bold", 32, 512, 512));
    EXPECT_FALSE(tdn_utils_stbtt_font_load(0, &id, kDejaVu.c_str(), -1, 512, 512, 32, 95));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(fonts_in(scene()), 0u);
    EXPECT_EQ(tdc::LiveNodes::get().size(), live);
    // The same file with a valid size loads, so a window without a copy does not by itself stop a
    // creation.
    ASSERT_TRUE(tdn_utils_stbtt_font_load(0, &id, kDejaVu.c_str(), 32, 512, 512, 32, 95));
    EXPECT_EQ(fonts_in(scene()), 1u);
    // The copy goes back to its window here; left in the local pointer, it would be destroyed when
    // the test ends.
    window(id_)->registry = std::move(taken);
}

TEST_F(FontCreatorTest, ANullIdPointerStillCreates) {
    EXPECT_TRUE(tdn_utils_stbtt_font_load_built_in(0, nullptr, "hacked", 32, 512, 512));
    // With nowhere to write the id, the scene's count is the evidence that the font was made.
    EXPECT_EQ(fonts_in(scene()), 1u);
}

TEST_F(FontCreatorTest, AFontTexturePublishedTwiceIsOneTextureRecord) {
    const int f = dejavu();
    ASSERT_NE(f, 0);
    // Counted after the font is loaded and before its texture is asked for, so a record made by
    // publishing is what raises the number.
    const size_t textures = textures_in(scene());
    int first = 0, second = 0;
    ASSERT_TRUE(tdn_utils_stbtt_font_get_texture(0, f, &first));
    ASSERT_TRUE(tdn_utils_stbtt_font_get_texture(0, f, &second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(textures_in(scene()), textures + 1);
    // The published id is the texture's own core id, so the second request finds the first record
    // instead of adding another.
    EXPECT_EQ(static_cast<tdc::u32>(first), font(f)->stbttf_get_texture()->getid());
    // Texture operations accept the id: the atlas is white with its coverage in alpha.
    float rgba[4] = {};
    EXPECT_TRUE(tdn_texture_get_texel_2d(0, first, 0, 0, rgba));
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);

    int charset = 0, image = 0, again = 0;
    ASSERT_TRUE(tdn_utils_bm_font_create(0, &charset, "charset.fnt", (kCharsetDir + "/").c_str(), true));
    ASSERT_TRUE(tdn_utils_bm_font_get_charset_texture(0, charset, &image));
    ASSERT_TRUE(tdn_utils_bm_font_get_charset_texture(0, charset, &again));
    EXPECT_EQ(image, again);
    // Four requests in all have added two records: one for the atlas and one for the charset
    // image.
    EXPECT_EQ(textures_in(scene()), textures + 2);
    // A charset font has no TrueType atlas, and a TrueType font no charset image.
    EXPECT_FALSE(tdn_utils_stbtt_font_get_texture(0, charset, &again));
    // Both kinds are fonts and the id resolves, but each getter answers only for the kind that has
    // its texture.
    EXPECT_FALSE(tdn_utils_bm_font_get_charset_texture(0, f, &again));
}

TEST_F(FontCreatorTest, LookupsRefuseWhatIsNoFont) {
    // A mesh and a texture give ids that do exist in the scene, so the refusals below must look at
    // what an id stands for and not merely at whether it is known.
    int mesh = 0;
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 8, 8));
    const int f = dejavu();
    int texture = 0;
    ASSERT_TRUE(tdn_utils_stbtt_font_get_texture(0, f, &texture));
    unsigned long long n = 0;
    // Zero, two live ids of other kinds, and an id that nothing here was given. The kill is among
    // the calls, so it must not remove the mesh or the texture either.
    for (int id : {0, mesh, texture, 123456}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(tdn_utils_stbtt_font_draw_text_2d(0, id, 0, 0, 1, 1, 1, 1, "x"));
        EXPECT_FALSE(tdn_utils_stbtt_font_kill(0, id));
        EXPECT_FALSE(tdn_utils_stbtt_font_build_texture(0, id, 1));
        EXPECT_FALSE(tdn_utils_bm_font_get_num_strings(0, id, &n));
        EXPECT_FALSE(tdn_utils_stbttf_get_string_width(0, id, "x", &n));
    }
    // Another window id names nothing.
    EXPECT_FALSE(tdn_utils_stbtt_font_draw_text_2d(static_cast<int>(id_ + 7), f, 0, 0, 1, 1, 1, 1, "x"));
    // Null texts and out-pointers are refused before any lookup.
    EXPECT_FALSE(tdn_utils_stbtt_font_draw_text_2d(0, f, 0, 0, 1, 1, 1, 1, nullptr));
    // The font is valid in these calls, so the null argument is the sole reason to refuse.
    EXPECT_FALSE(tdn_utils_bm_font_draw_text_3d(0, f, 0, 0, 0, 1, 1, 1, 1, nullptr));
    EXPECT_FALSE(tdn_utils_bm_font_get_num_strings(0, f, nullptr));
    EXPECT_FALSE(tdn_utils_stbtt_font_get_texture(0, f, nullptr));
    // A null width answers true and writes nothing.
    EXPECT_TRUE(tdn_utils_stbttf_get_string_width(0, f, "abc", nullptr));
}

}  // namespace
