// TrueType fonts on the recording renderer: the built-in faces, widths against FreeType, corrupt
// files, the atlas functions, kill, and the overlay batch a render hands to the renderer.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "api/ui/fonts/builtin_faces.h"
#include "fonts/fonts_fixture.h"
#include "fonts/ft_reference.h"
#include "tdc/font_atlas.h"
#include "tdn/mesh.h"
#include "tdn/texture.h"

namespace {

using fonts_test::FontTest;
using fonts_test::kDejaVu;
using Bytes = std::vector<unsigned char>;

class TrueTypeTest : public FontTest {};

// The packaged files behind the names, as the build embeds them.
const std::map<std::string, std::string> kFaceFiles = {
    {"roboto_bold", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"},
    {"roboto_medium", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"},
    {"roboto_medium_italic", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-MediumItalic.ttf"},
    {"technott", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    {"hacked", "/usr/share/fonts/truetype/hack/Hack-Regular.ttf"},
    {"top_secret", "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf"},
    {"timeless_bold", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"},
    {"vcr_osd_mono1", "/usr/share/fonts/truetype/hack/Hack-Bold.ttf"},
};

TEST_F(TrueTypeTest, EachBuiltInFaceLoadsAndIsItsPackagedFileByteForByte) {
    const tdn::fonts::BuiltinFace* faces = tdn::fonts::builtin_faces();
    for (tdc::u32 i = 0; i < tdn::fonts::kBuiltinFaceCount; ++i) {
        SCOPED_TRACE(faces[i].name);
        // at throws for a name that the map lacks, so a face added to the build without an entry
        // in kFaceFiles fails the test instead of being skipped.
        const Bytes file = fonts_test::file_bytes(kFaceFiles.at(faces[i].name));
        // This has to be an ASSERT: memcmp below reads file.size() bytes from both sides and would
        // run past the embedded face if that were shorter.
        ASSERT_EQ(faces[i].size, file.size());
        EXPECT_EQ(std::memcmp(faces[i].bytes, file.data(), file.size()), 0);
        int id = 0;
        EXPECT_TRUE(tdn_utils_stbtt_font_load_built_in(0, &id, faces[i].name, 24, 512, 512));
        EXPECT_NE(id, 0);
    }
    // The lookup answers a pointer into the same table. One of these names is the beginning of the
    // other, so a comparison that stopped at the shorter length would mix them up.
    EXPECT_EQ(tdn::fonts::builtin_face("roboto_medium"), &faces[1]);
    EXPECT_EQ(tdn::fonts::builtin_face("roboto_medium_italic"), &faces[2]);
    const size_t fonts = fonts_in(scene());
    // A mere beginning of a name, another case, a trailing space and the empty name: a face is
    // found by its exact name or not at all.
    for (const char* name : {"roboto", "Roboto_bold", "roboto_bold ", ""}) {
        SCOPED_TRACE(name);
        int id = -1;
        EXPECT_FALSE(tdn_utils_stbtt_font_load_built_in(0, &id, name, 24, 512, 512));
        EXPECT_EQ(id, -1);
    }
    EXPECT_FALSE(tdn_utils_stbtt_font_load_built_in(0, nullptr, nullptr, 24, 512, 512));
    EXPECT_EQ(fonts_in(scene()), fonts);
}

TEST_F(TrueTypeTest, WidthsAreFreeTypesAdvancesAndKerningWithinAPixel) {
    // The first and third texts are rich in pairs that fonts commonly kern, such as "AV" and "To".
    // In the 200 letters a small error per character would add up, so rounding each advance on its
    // own would soon leave the one-pixel tolerance.
    const std::string texts[] = {"AVATAR Wave", "Hello, world", "Typography: To Ta Yo LT 1234567890",
                                 std::string(200, 'W')};
    for (const std::string& file : {kDejaVu, kFaceFiles.at("roboto_bold"), kFaceFiles.at("timeless_bold")}) {
        for (float size : {18.0f, 32.0f}) {
            SCOPED_TRACE(file + " at " + std::to_string(size));
            int f = 0;
            ASSERT_TRUE(tdn_utils_stbtt_font_load(0, &f, file.c_str(), size, 1024, 1024, 32, 95));
            ft_reference::Face face(file, size);
            ASSERT_TRUE(face.ok());
            for (const std::string& text : texts) {
                unsigned long long w = 0;
                ASSERT_TRUE(tdn_utils_stbttf_get_string_width(0, f, text.c_str(), &w));
                const double expected = face.width(text);
                // The reference width is rounded up before comparing: 150.3 becomes 151, and 150,
                // 151 or 152 pass.
                EXPECT_NEAR(static_cast<double>(w), std::ceil(expected), 1.0) << text;
                // Copying byte by byte is a correct widening here because the texts are all ASCII;
                // a text with multi-byte characters would need decoding first.
                const std::wstring wide(text.begin(), text.end());
                unsigned long long ww = 0;
                ASSERT_TRUE(tdn_utils_stbttf_get_string_width_w(0, f, wide.c_str(), &ww));
                EXPECT_EQ(ww, w) << text;
            }
        }
    }
}

TEST_F(TrueTypeTest, WidthsFollowTheFontsScale) {
    const int f = dejavu();
    unsigned long long one = 0, two = 0;
    ASSERT_TRUE(tdn_utils_stbttf_get_string_width(0, f, "scaled text", &one));
    ASSERT_TRUE(tdn_utils_bm_font_set_scale(0, f, 2.0f));
    ASSERT_TRUE(tdn_utils_stbttf_get_string_width(0, f, "scaled text", &two));
    // The tolerance of 2 comes from whole-pixel results: a width of 70.2 rounded up is 71 and
    // doubles to 142, while the scaled text of 140.4 rounds up to 141.
    EXPECT_NEAR(static_cast<double>(two), 2.0 * static_cast<double>(one), 2.0);
}

// ---- Corrupt files ----

tdc::u32 be(const Bytes& b, size_t at, int n) {
    tdc::u32 v = 0;
    // Reads n bytes with the most significant first, the byte order of TrueType files: 01 F4 gives
    // 500. The position is not checked, so callers must stay inside the bytes.
    for (int i = 0; i < n; ++i) v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
}
// The counterpart of be: it writes from the last byte backwards, so 0x1234 in two bytes becomes 12
// 34. Bits that do not fit in n bytes are dropped.
void put(Bytes& b, size_t at, int n, tdc::u32 v) {
    for (int i = n - 1; i >= 0; --i, v >>= 8) b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v);
}
// entry is where the table's record stands in the directory; offset and length are what that
// record says, counted from the start of the file.
struct Table {
    size_t entry, offset, length;
};
// The file header takes 12 bytes, with the number of tables at byte 4, and each directory record
// takes 16: the tag, a checksum, the offset at 8 and the length at 12. The third record thus
// starts at 12 + 2 * 16 = 44. Nothing is checked against the file's size, so this is meant for an
// intact font.
std::map<std::string, Table> tables_of(const Bytes& b) {
    std::map<std::string, Table> out;
    for (size_t i = 0; i < be(b, 4, 2); ++i) {
        const size_t e = 12 + i * 16;
        out[std::string(reinterpret_cast<const char*>(&b[e]), 4)] = {e, be(b, e + 8, 4), be(b, e + 12, 4)};
    }
    return out;
}

// The glyph of a code point through the font's format-4 cmap subtable.
tdc::u32 glyph_of(const Bytes& b, tdc::u32 cp) {
    const Table cmap = tables_of(b).at("cmap");
    for (size_t i = 0; i < be(b, cmap.offset + 2, 2); ++i) {
        const size_t rec = cmap.offset + 4 + i * 8;
        // Subtable offsets are counted from the start of the cmap table, not of the file.
        const size_t sub = cmap.offset + be(b, rec + 4, 4);
        if (be(b, sub, 2) != 4) continue;
        // The file stores twice the number of segments, hence the halving.
        const size_t segs = be(b, sub + 6, 2) / 2;
        for (size_t s = 0; s < segs; ++s) {
            // Four arrays of two-byte values follow each other, with two bytes of padding after
            // the first. For 10 segments the ends start at 14, the starts at 36, the deltas at 56
            // and the range offsets at 76.
            const tdc::u32 end = be(b, sub + 14 + s * 2, 2), start = be(b, sub + 16 + segs * 2 + s * 2, 2);
            if (cp < start || cp > end) continue;
            const tdc::u32 delta = be(b, sub + 16 + segs * 4 + s * 2, 2);
            const size_t ro = sub + 16 + segs * 6 + s * 2;
            const tdc::u32 range = be(b, ro, 2);
            // With no range offset the glyph is the code point plus the delta, modulo 65536: 0x41
            // + 0xFFE3 = 0x10024, which leaves glyph 0x24. Otherwise the offset is counted from
            // the position of its own entry in the file, which is why ro is part of the sum.
            return range ? be(b, ro + range + (cp - start) * 2, 2) : (cp + delta) & 0xFFFF;
        }
    }
    // Glyph 0 is the font's glyph for missing characters, so it also serves as the answer when no
    // segment holds the code point.
    return 0;
}

TEST_F(TrueTypeTest, CorruptFilesAnswerFalseWithOneTraceAndReadNothingOutside) {
    const Bytes good = fonts_test::file_bytes(kDejaVu);
    const auto tables = tables_of(good);
    const Table head = tables.at("head"), loca = tables.at("loca"), glyf = tables.at("glyf"),
                hhea = tables.at("hhea"), hmtx = tables.at("hmtx"), cmap = tables.at("cmap");
    // The head table says how loca stores its entries: as four-byte offsets, or as two-byte values
    // of half the offset. A stored 300 in the short form therefore means byte 600.
    const bool long_loca = be(good, head.offset + 50, 2) == 1;
    auto loca_at = [&](tdc::u32 g) {
        return long_loca ? be(good, loca.offset + g * 4, 4) : be(good, loca.offset + g * 2, 2) * 2;
    };
    struct Row {
        std::string what;
        Bytes bytes;
    };
    // Each damaged row starts from its own copy of the good bytes, so no damage carries over into
    // the next row.
    std::vector<Row> rows;
    // Cut at every table's start and at ten points inside glyf.
    for (const auto& [tag, t] : tables)
        rows.push_back({"cut at " + tag, Bytes(good.begin(), good.begin() + static_cast<long>(t.offset))});
    for (int i = 1; i <= 10; ++i) {
        // Dividing by 11 keeps all ten cuts strictly inside the table: the first falls at 1/11 of
        // its length and the last at 10/11. The directory still promises the full length.
        const size_t at = glyf.offset + glyf.length * static_cast<size_t>(i) / 11;
        rows.push_back({"cut inside glyf " + std::to_string(i),
                        Bytes(good.begin(), good.begin() + static_cast<long>(at))});
    }
    {
        // The directory is kept whole, but loca's entries run past glyf.
        Bytes b = good;
        // A glyph's outline runs from its own loca entry to the next one, so changing entry g + 1
        // moves the end of 'A' and leaves its start alone.
        const tdc::u32 g = glyph_of(b, 'A');
        if (long_loca)
            put(b, loca.offset + (g + 1) * 4, 4, static_cast<tdc::u32>(glyf.length + 4096));
        else
            put(b, loca.offset + (g + 1) * 2, 2, static_cast<tdc::u32>(glyf.length / 2 + 2048) & 0xFFFF);
        rows.push_back({"loca past glyf", b});
    }
    {
        Bytes b = good;
        // All the subtable records are redirected, 64 bytes past the table's end, so that no
        // intact subtable is left to fall back on.
        for (size_t i = 0; i < be(b, cmap.offset + 2, 2); ++i)
            put(b, cmap.offset + 4 + i * 8 + 4, 4, static_cast<tdc::u32>(cmap.length + 64));
        rows.push_back({"cmap subtable past its table", b});
    }
    {
        Bytes b = good;
        // A full metric takes four bytes, so this count asks for 400 bytes more than the table
        // could hold.
        put(b, hhea.offset + 34, 2, static_cast<tdc::u32>(hmtx.length / 4 + 100));
        rows.push_back({"metric count past hmtx", b});
    }
    {
        // A composite glyph whose first component is itself: 'Aacute' is made of 'A' and the accent.
        Bytes b = good;
        const tdc::u32 g = glyph_of(b, 0xC1);
        const size_t at = glyf.offset + loca_at(g);
        // A negative contour count marks a composite glyph. The check guards the edit below: in a
        // simple glyph the same bytes mean something else, and the row would no longer test a
        // loop.
        ASSERT_LT(static_cast<tdc::i16>(be(b, at, 2)), 0) << "U+00C1 is no composite glyph in this file";
        // The glyph header takes 10 bytes and the component's flags 2, so the index of the first
        // component stands at byte 12. Following it leads back to the same glyph without end.
        put(b, at + 12, 2, g);
        rows.push_back({"composite glyph naming itself", b});
    }
    {
        // The glyph count below what the cmap names: stb_truetype would read those glyphs' metrics.
        Bytes b = good;
        // Valid glyphs run from 0 to one below the count, so a count equal to the glyph of 'A'
        // makes 'A' the first one outside.
        const tdc::u32 count = glyph_of(b, 'A');
        put(b, tables.at("maxp").offset + 4, 2, count);
        // The number of metrics is lowered along with it, so that a metric count above the glyph
        // count does not become a second reason to refuse the file.
        put(b, hhea.offset + 34, 2, std::min(be(b, hhea.offset + 34, 2), count));
        rows.push_back({"a cmap glyph past the glyph count", b});
    }
    {
        // A glyph box turned inside out: the packer's rectangle for it would be negative.
        Bytes b = good;
        const size_t at = glyf.offset + loca_at(glyph_of(b, 'A'));
        // The box's left and right edges stand at bytes 2 and 6 of the glyph. Swapping them leaves
        // the outline as it was but makes the width negative.
        const tdc::u32 x_min = be(b, at + 2, 2);
        put(b, at + 2, 2, be(b, at + 6, 2));
        put(b, at + 6, 2, x_min);
        rows.push_back({"a glyph box turned inside out", b});
    }
    {
        // 'A' as one contour of one point off the curve: stb_truetype reads the point after it.
        Bytes b = good;
        const size_t at = glyf.offset + loca_at(glyph_of(b, 'A'));
        put(b, at, 2, 1);       // one contour
        put(b, at + 10, 2, 0);  // ending at point 0
        put(b, at + 12, 2, 0);  // no instructions
        put(b, at + 14, 1, 0);  // off the curve, two-byte coordinates
        rows.push_back({"a last contour of one point off the curve", b});
    }
    {
        // Ascent minus descent of 0: the pixel scale is infinite.
        Bytes b = good;
        put(b, hhea.offset + 4, 2, be(b, hhea.offset + 6, 2));
        rows.push_back({"ascent equal to descent", b});
    }
    {
        // A collection header of 16 bytes that lists one font at offset 16, which is where the
        // good file's bytes are appended.
        Bytes b = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
        b.insert(b.end(), good.begin(), good.end());
        rows.push_back({"font collection", b});
    }
    rows.push_back({"PNG named .ttf", fonts_test::file_bytes(TDN_TEST_FIXTURES "/rgba_2x2.png")});
    // These 12 bytes still announce the full number of tables, although none of their records
    // follows.
    rows.push_back({"nothing but a directory header", Bytes(good.begin(), good.begin() + 12)});

    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        tdn::failure_traces_reset();
        // The empty text matches warnings of any wording, so the check below holds the load to a
        // single warning in total, whatever it says.
        const int before = captured_.count(tdc::LogLevel::warning, "");
        const size_t fonts = fonts_in(scene());
        int id = -1;
        EXPECT_FALSE(tdn_utils_stbtt_font_load_from_buffer(0, &id, row.bytes.data(), row.bytes.size(), 32,
                                                           512, 512, 0, 0));
        EXPECT_EQ(id, -1);
        EXPECT_EQ(fonts_in(scene()), fonts);
        EXPECT_EQ(captured_.count(tdc::LogLevel::warning, "") - before, 1);
        // The file form checks the same.
        const std::string path = TDN_TEST_BINARY_DIR "/corrupt.ttf";
        // The stream is a temporary that is destroyed at the end of this statement. That closes
        // the file, so all its bytes are written before the loader opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(row.bytes.data()),
                   static_cast<std::streamsize>(row.bytes.size()));
        EXPECT_FALSE(tdn_utils_stbtt_font_load(0, &id, path.c_str(), 32, 512, 512, 32, 256));
    }
    // The unchanged file passes the same checks.
    EXPECT_TRUE(tdc::truetype_glyphs_within(good.data(), good.size(), 32, 256));
}

TEST_F(TrueTypeTest, SizesAndCountsAreCheckedBeforeAnythingIsAllocated) {
    struct Row {
        const char* what;
        float size;
        unsigned long long width, height, first, count;
    };
    // A row departs from workable values at the point that its name tells, so the refusal can be
    // traced to that value. The range rows count inclusively: starting at 0x10FFFF, a count of 2
    // would need 0x110000. In the last row size and sides are each acceptable alone, but 95 glyphs
    // of size 64 cannot share 64 x 64 texels.
    const Row rows[] = {
        {"size 0", 0, 512, 512, 32, 95},
        {"negative size", -4, 512, 512, 32, 95},
        {"NaN size", std::nanf(""), 512, 512, 32, 95},
        {"size 1e30", 1e30f, 512, 512, 32, 95},
        {"size 10,000 in 512 x 512", 10000, 512, 512, 32, 95},
        {"side past 16,384", 32, 16385, 512, 32, 95},
        {"side 0", 32, 0, 512, 32, 95},
        {"huge side", 32, 1ull << 40, 512, 32, 95},
        {"more than 65,536 characters", 32, 512, 512, 32, 65537},
        {"no characters", 32, 512, 512, 32, 0},
        {"first past U+10FFFF", 32, 512, 512, 0x110000, 1},
        {"range running past U+10FFFF", 32, 512, 512, 0x10FFFF, 2},
        {"glyphs that do not fit", 64, 64, 64, 32, 95},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int id = -1;
        EXPECT_FALSE(
            tdn_utils_stbtt_font_load(0, &id, kDejaVu.c_str(), r.size, r.width, r.height, r.first, r.count));
        EXPECT_EQ(id, -1);
    }
    EXPECT_EQ(fonts_in(scene()), 0u);
}

TEST_F(TrueTypeTest, TheAtlasIsRebuiltAndCopiedIntoArrayLayers) {
    const int f = dejavu(24, 512);
    ASSERT_NE(f, 0);
    EXPECT_TRUE(tdn_utils_stbtt_font_build_texture(0, f, 0));
    EXPECT_TRUE(tdn_utils_stbtt_font_build_texture(0, f, 3));
    // A value outside those accepted is refused, and the atlas must remain usable, as it is copied
    // into an array further down.
    EXPECT_FALSE(tdn_utils_stbtt_font_build_texture(0, f, 5));
    int array = 0, other = 0, mesh = 0;
    ASSERT_TRUE(tdn_texture_create_2d_array(0, &array, 512, 512, 2, 2));
    ASSERT_TRUE(tdn_texture_create_2d_array(0, &other, 256, 256, 2, 2));
    ASSERT_TRUE(TDN_C_Mesh_Create_Sphere(0, &mesh, 1.0f, 8, 8));
    EXPECT_TRUE(tdn_utils_stbtt_font_update_texture_2d_array_layer(0, f, array, 1));
    // The array has layers 0 and 1, so index 2 is one past the end. The call after it names a
    // valid layer, but its texture is 256 x 256 and the atlas is 512 x 512.
    EXPECT_FALSE(tdn_utils_stbtt_font_update_texture_2d_array_layer(0, f, array, 2));
    EXPECT_FALSE(tdn_utils_stbtt_font_update_texture_2d_array_layer(0, f, other, 0));
    // A mesh as the texture passes none to the core; a mesh as the font is no font.
    tdn::failure_traces_reset();
    EXPECT_FALSE(tdn_utils_stbtt_font_update_texture_2d_array_layer(0, f, mesh, 0));
    // The wording of the trace shows that the core was reached with no texture at all, rather than
    // with a mesh treated as one.
    EXPECT_EQ(captured_.count("no texture"), 1);
    EXPECT_FALSE(tdn_utils_stbtt_font_update_texture_2d_array_layer(0, mesh, array, 0));
    // Layer 1 holds the atlas's coverage: some texels lit, layer 0 still empty.
    auto* t =
        static_cast<tdc::Texture*>(tdn::scene_registry_get_core_node(scene(), static_cast<tdc::u32>(array)));
    ASSERT_NE(t, nullptr);
    auto lit = [&](tdc::u32 layer) {
        const tdc::u8* p = t->get_layer_pixels(layer);
        size_t n = 0;
        // Counts bytes that are not zero, whichever channel they belong to, by adding each
        // comparison as 0 or 1.
        for (size_t i = 0; i < t->get_layer_size(); ++i) n += p[i] != 0;
        return n;
    };
    EXPECT_GT(lit(1), 100u);
    // Layer 0 was never the target of a successful copy, and the copies refused above must not
    // have touched it.
    EXPECT_EQ(lit(0), 0u);
}

TEST_F(TrueTypeTest, ARenderHandsTheRendererOneBatchOfTheAtlasAndKillKeepsTheFont) {
    const int f = dejavu();
    tdc::NullRenderer* r = renderer_of(id_);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(tdn_utils_stbtt_font_draw_text_2d(0, f, 10, 40, 1, 1, 1, 1, "Hello"));
    ASSERT_TRUE(tdn_utils_stbtt_font_render(0, f));
    EXPECT_EQ(r->overlay_draw_count(), 0u);  // nothing built yet: nothing drawn
    ASSERT_TRUE(tdn_utils_stbtt_font_update(0, f, 1));
    ASSERT_TRUE(tdn_utils_stbtt_font_render(0, f));
    EXPECT_EQ(r->overlay_draw_count(), 1u);
    tdc::OverlayBatch batch;
    ASSERT_TRUE(r->last_overlay(&batch));
    ASSERT_EQ(batch.lists.size(), 1u);
    ASSERT_EQ(batch.lists[0].commands.size(), 1u);
    // The command refers to the atlas by its data pointer, so this proves that the glyphs are
    // drawn from the font's own texture.
    EXPECT_EQ(batch.lists[0].commands[0].texture, font(f)->stbttf_get_texture()->get_data_ptr());
    // Each of the five letters is a quad of two triangles, which takes 6 indices, 30 in all.
    EXPECT_EQ(batch.lists[0].commands[0].index_count, 5u * 6u);
    EXPECT_EQ(batch.display_size[0], 640.0f);
    // A render without a new update draws the same batch again.
    ASSERT_TRUE(tdn_utils_stbtt_font_render(0, f));
    EXPECT_EQ(r->overlay_draw_count(), 2u);

    ASSERT_TRUE(tdn_utils_stbtt_font_kill(0, f));
    EXPECT_NE(font(f), nullptr);  // the id still resolves
    ASSERT_TRUE(tdn_utils_stbtt_font_render(0, f));
    EXPECT_EQ(r->overlay_draw_count(), 2u);  // the built batch went with the kill
    ASSERT_TRUE(tdn_utils_stbtt_font_update(0, f, 1));
    ASSERT_TRUE(tdn_utils_stbtt_font_render(0, f));
    // No text was queued after the kill, yet an update followed by a render draws again, so a
    // killed font stays usable under its old id.
    EXPECT_EQ(r->overlay_draw_count(), 3u);
}

TEST_F(TrueTypeTest, LongTextsSplitIntoCommandsAndTheListHasACap) {
    const int f = dejavu(16, 512);
    tdc::Font* font_object = font(f);
    const std::string long_text(100000, 'a');
    ASSERT_TRUE(tdn_utils_stbtt_font_draw_text_2d(0, f, 0, 20, 1, 1, 1, 1, long_text.c_str()));
    ASSERT_TRUE(tdn_utils_stbtt_font_update(0, f, 1));
    const tdc::OverlayBatch* batch = font_object->built_batch();
    ASSERT_NE(batch, nullptr);
    const auto& commands = batch->lists[0].commands;
    // Seven commands for 100,000 glyphs fit a limit between 14,286 and 16,666 glyphs a command, if
    // each is filled before the next begins. A change to kGlyphsPerCommand beyond that span
    // changes this number.
    ASSERT_EQ(commands.size(), 7u);
    for (const tdc::OverlayCommand& c : commands) EXPECT_LE(c.index_count, 6u * tdc::Font::kGlyphsPerCommand);
    EXPECT_TRUE(tdc::overlay_batch_valid([&] {
        // The vector is static so that it outlives the lambda: the batch built with it is examined
        // after the lambda has returned.
        static std::vector<tdc::OverlayList> lists;
        return batch->view(lists);
    }()));
    // Empties the list, so that the 100,000 characters above do not count towards the cap and the
    // final count starts from nothing.
    ASSERT_TRUE(tdn_utils_stbtt_font_draw_reset(0, f));
    // A million characters twice: the second passes the list's cap and is not added.
    const std::string million(1000000, 'b');
    tdn::failure_traces_reset();
    EXPECT_TRUE(tdn_utils_stbtt_font_draw_text_2d(0, f, 0, 20, 1, 1, 1, 1, million.c_str()));
    // The cap applies to the characters of the whole list: 1,000,000 fit below 1,048,576, while
    // 2,000,000 do not. The second text is refused outright instead of being cut to what still
    // fits.
    EXPECT_FALSE(tdn_utils_stbtt_font_draw_text_2d(0, f, 0, 20, 1, 1, 1, 1, million.c_str()));
    EXPECT_EQ(captured_.count("past 1048576 characters"), 1);
    unsigned long long n = 0;
    ASSERT_TRUE(tdn_utils_bm_font_get_num_strings(0, f, &n));
    // The one string left is the first million: the refused text added no empty entry, and the
    // text from before the reset is gone.
    EXPECT_EQ(n, 1u);
}

}  // namespace

namespace {

// Bytes of the tables stb_truetype follows, changed at random (a fixed seed): whatever the checks
// let through must load and lay out text without reading outside the file (AddressSanitizer).
TEST(TrueTypeChecks, RandomlyDamagedTablesNeverLeadOutsideTheBytes) {
    const Bytes good = fonts_test::file_bytes(kDejaVu);
    const auto tables = tables_of(good);
    std::vector<Table> targets;
    for (const char* tag : {"cmap", "loca", "glyf", "hmtx", "hhea", "head", "maxp", "kern"})
        if (tables.count(tag)) targets.push_back(tables.at(tag));
    std::uint32_t state = 12345;
    auto next = [&] {
        // The arithmetic wraps at 32 bits, so the sequence is the same on every run. The shift
        // drops the lowest 8 bits, which repeat after short periods in a generator of this kind.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int loaded = 0;
    for (int round = 0; round < 200; ++round) {
        // A copy of exactly the file's size, so that a read past it is caught.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[good.size()]);
        std::memcpy(bytes.get(), good.data(), good.size());
        const Table& t = targets[next() % targets.size()];
        // Small tables get their counts hit; glyf and loca get bytes anywhere.
        const size_t span = std::min<size_t>(t.length, t.length > 4096 ? t.length : 64);
        // Four draws may fall on the same byte or write the value that was already there, so a
        // round can change fewer than four bytes.
        for (int k = 0; k < 4; ++k) bytes[t.offset + next() % span] = static_cast<unsigned char>(next());
        // Declared after the bytes and therefore destroyed before them, the font never outlives
        // the memory it was loaded from. A new one each round also keeps earlier damage out.
        tdc::Font font;
        // A refusal is a proper answer to damaged bytes, so the round simply ends there; only
        // fonts that pass go on to be measured and laid out.
        if (!font.stbttf_load_font_texture_from_memory(nullptr, bytes.get(), good.size(), 12, 256, 256))
            continue;
        ++loaded;
        // Measuring, queueing and laying out read the font's data again after the load. Both texts
        // include U+00C1, a composite glyph in this face, so its components are covered too.
        font.stbttf_get_string_width_v1("AVATAR \xc3\x81 0123");
        font.bm_draw_text_2d(0, 20, 1, 1, 1, 1, "The quick brown fox \xc3\x81");
        font.stbtt_update_vb(nullptr, true, nullptr);
    }
    EXPECT_GT(loaded, 0);  // some damage is harmless, and those fonts still load
}

}  // namespace
