// td_font's argument and text rules as one table of Lua calls against the core font's list (the
// stand-in's journal), the per-character edits, and the data-range reader of (pointer, size)
// entries.

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/data_buffers.h"
#include "engine/kernel.h"
#include "fonts/fonts_fixture.h"
#include "scripting/lua/binding.h"
#include "tdc/journal.h"

namespace {

using fonts_test::FontTest;
using fonts_test::kDejaVu;

// Both helpers walk the whole journal and keep the last match, so a test can read the effect of
// its newest call without clearing anything. A call that adds no matching entry leaves the
// previous answer standing, and with no match at all the answer is an empty string.
class FontLuaTest : public FontTest {
protected:
    // The last string the font's list took, as the journal has it: "OPERATION X Y|TEXT".
    static std::string last_added() {
        std::string last;
        // rfind with start 0 can match at position 0 only, so it is a prefix test. Cutting 5
        // characters drops "font." and keeps the operation: "font.bm_draw_text_2d 10 20|x" becomes
        // "bm_draw_text_2d 10 20|x".
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("font.bm_draw_", 0) == 0) last = e.substr(5);
        return last;
    }
    // The last value the core font was asked to build its atlas with.
    static std::string last_build() {
        std::string last;
        // The prefix, with its closing space, is 31 characters long, so substr(31) leaves just the
        // value. A changed operation name needs a changed count here.
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("font.stbttf_build_font_texture ", 0) == 0) last = e.substr(31);
        return last;
    }
};

TEST_F(FontLuaTest, DrawingEntriesQueueTheirTextsByTheirRules) {
    const int f = dejavu();
    ASSERT_NE(f, 0);
    const std::string F = std::to_string(f);
    struct Row {
        std::string call, queued;
    };
    // Coordinates are cut towards zero (10.9 gives 10, -3.7 gives -3), and a numeric string counts
    // as a number. The plain entries queue a boolean as "0" and a table or a missing text as an
    // empty string, while the w entries and text_3d use bracketed markers. In the 1e25 row the
    // digits are those of the nearest float, not of the double; 25 digits, the point and 5
    // decimals make 31 characters, so the sixth decimal is lost.
    const Row rows[] = {
        {"text_2d(F, 10, 20, 1, 1, 1, 1, 3)", "bm_draw_text_2d 10 20|3.000000"},
        {"text_2d(F, 10, 20, 1, 1, 1, 1, nil)", "bm_draw_text_2d 10 20|nil"},
        {"text_2d(F, 10, 20, 1, 1, 1, 1, true)", "bm_draw_text_2d 10 20|0"},
        {"text_2d(F, 10, 20, 1, 1, 1, 1, false)", "bm_draw_text_2d 10 20|0"},
        {"text_2d(F, 10, 20, 1, 1, 1, 1)", "bm_draw_text_2d 10 20|"},
        {"text_2d(F, 10, 20, 1, 1, 1, 1, {})", "bm_draw_text_2d 10 20|"},
        {"text_2d(F, 10.9, '12', 1, 1, 1, 1, 'x')", "bm_draw_text_2d 10 12|x"},
        {"text_2d(F, -3.7, 0, 1, 1, 1, 1, 'x')", "bm_draw_text_2d -3 0|x"},
        // More than 31 formatted characters are cut at 31.
        {"text_2d(F, 0, 0, 1, 1, 1, 1, 1e25)", "bm_draw_text_2d 0 0|9999999562023526247432192.00000"},
        {"wtext_2d(F, 1, 2, 1, 1, 1, 1, nil)", "bm_draw_text_2d 1 2|[nil]"},
        {"wtext_2d(F, 1, 2, 1, 1, 1, 1, {})", "bm_draw_text_2d 1 2|[_NOT_ALLOWED_]"},
        {"wtext_2d(F, 1, 2, 1, 1, 1, 1)", "bm_draw_text_2d 1 2|[_NOT_ALLOWED_]"},
        {"wtext_2d(F, 1, 2, 1, 1, 1, 1, 2)", "bm_draw_text_2d 1 2|2.000000"},
        {"wtext_2d(F, 1, 2, 1, 1, 1, 1, 'wide é')", "bm_draw_wtext_2d 1 2|wide é"},
        {"text_2d_v2(F, 0.5, 0.25, 1, 1, nil)", "bm_draw_text_2d_v2 0.5 0.25|nil"},
        {"wtext_2d_v2(F, 0.5, 0.25, 1, 1, 'ü')", "bm_draw_wtext_2d_v2 0.5 0.25|ü"},
        {"wtext_2d_v2(F, 0.5, 0.25, 1, 1, true)", "bm_draw_text_2d_v2 0.5 0.25|[_NOT_ALLOWED_]"},
        {"text_3d(F, 1, 2, 3, 1, 1, 1, 1, nil)", "bm_draw_text_3d 1 2|[nil]"},
        {"text_3d(F, 1, 2, 3, 1, 1, 1, 1, 7)", "bm_draw_text_3d 1 2|7.000000"},
        // A malformed byte reads as U+FFFD.
        {"text_2d(F, 0, 0, 1, 1, 1, 1, 'a\\xffb')",
         "bm_draw_text_2d 0 0|a\xef\xbf\xbd"
         "b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        std::string call = "td_font." + row.call;
        // Just the first 'F' is replaced by the font's id. That works because "td_font." and the
        // entry names are all lower case, so the first capital F is the placeholder argument.
        call.replace(call.find('F'), 1, F);
        // run answers the Lua error text, so an empty string means that the call raised none.
        // Without this check a row that failed in Lua would be compared with the entry of the row
        // before it.
        ASSERT_EQ(lua_.run(call), "");
        EXPECT_EQ(last_added(), row.queued);
    }
    // Code points are counted in a UTF-8 text.
    lua_.run("td_font.clear(" + F + ") td_font.text_2d(" + F + ", 0, 0, 1, 1, 1, 1, 'añ€𝄞')");
    // The rows above have filled the list, so the clear before this text is what makes the count 1
    // and the new string's index 0.
    EXPECT_EQ(lua_.eval("return td_font.get_num_strings(" + F + ")"), "1");
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8: a byte count would answer 10, not 4.
    EXPECT_EQ(lua_.eval("return td_font.get_string_num_chars(" + F + ", 0)"), "4");
    // Indexes on either side of the one valid index, 0, answer a count of 0 rather than a Lua
    // error.
    EXPECT_EQ(lua_.eval("return td_font.get_string_num_chars(" + F + ", -1)"), "0");
    EXPECT_EQ(lua_.eval("return td_font.get_string_num_chars(" + F + ", 1)"), "0");
    // Widths: a number as the text measures nothing.
    EXPECT_EQ(lua_.eval("return td_font.get_text_width(" + F + ", 42)"), "0");
    EXPECT_NE(lua_.eval("return td_font.get_text_width(" + F + ", 'abc')"), "0");
    // For ASCII text the narrow and the wide measure must agree, as both see the same three
    // characters.
    EXPECT_EQ(lua_.eval("return td_font.get_text_width(" + F + ", 'abc')"),
              lua_.eval("return td_font.get_text_width_w(" + F + ", 'abc')"));
}

TEST_F(FontLuaTest, BuildTextureTakesALuaNumberOnly) {
    const int f = dejavu();
    const std::string F = std::to_string(f);
    // Each argument text brings its own comma, so the empty one leaves the argument out
    // altogether. Lua would normally convert '5' to a number; here a string of digits counts as no
    // number and gives 0, while 5.7 is cut to 5.
    const std::pair<std::string, std::string> rows[] = {
        {"", "0"}, {", 'x'", "0"}, {", '5'", "0"}, {", 5.7", "5"}, {", 2", "2"}};
    for (const auto& [args, value] : rows) {
        SCOPED_TRACE(args);
        // What is compared is the value the core font was asked for, not whether the build
        // succeeded, so a row needs no value that the core accepts.
        ASSERT_EQ(lua_.run("td_font.build_texture(" + F + args + ")"), "");
        EXPECT_EQ(last_build(), value);
    }
}

TEST_F(FontLuaTest, CreateFromZipNamesByTheTextsOfNumbers) {
    const std::string dir = TDN_TEST_BINARY_DIR "/numbered_zip";
    // The font is stored under the bare name "2", and the cd before zip keeps directories out of
    // the entry's name. Removing the directory first matters because zip adds to an archive that
    // is already there.
    ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + " && cp " + kDejaVu + " " + dir +
                           "/2 && cd " + dir + " && zip -q 1 2")
                              .c_str()),
              0);
    // zip names its archive "1.zip": it becomes "1".
    const std::string archive = dir + "/1.zip";
    // Without this rename the number 1, turned into the text "1", would name no file.
    ASSERT_EQ(std::system(("mv " + archive + " " + dir + "/1").c_str()), 0);
    // Relative to the current directory: the number 1 names the archive "1" there.
    const std::string cwd = std::getenv("PWD") ? std::getenv("PWD") : ".";
    // The working directory belongs to the whole process, so later tests would inherit it. The
    // calls up to the change back are checked with EXPECT, which carries on after a failure, so
    // the line that restores the directory is still reached.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Entry 2 exists and loads; entry 3 does not exist, and an empty archive name is refused even
    // with a good entry number.
    EXPECT_NE(lua_.eval("return td_font.create_from_zip(1, 2, 32, 512, 512)"), "0");
    EXPECT_EQ(lua_.eval("return td_font.create_from_zip(1, 3, 32, 512, 512)"), "0");
    EXPECT_EQ(lua_.eval("return td_font.create_from_zip('', 2, 32, 512, 512)"), "0");
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(FontLuaTest, EditsChangeOnlyTheirCharacterAndIndexesOutsideTheListChangeNothing) {
    const int f = dejavu();
    ASSERT_TRUE(tdn_utils_stbtt_font_draw_text_2d(0, f, 100, 100, 1, 1, 1, 1, "abc"));
    ASSERT_TRUE(tdn_utils_stbtt_font_update(0, f, 1));
    // This must be a copy: the second update below rebuilds the batch, and a reference would then
    // show the edited vertices on both sides of the comparison.
    const std::vector<tdc::OverlayVertex> before = font(f)->built_batch()->lists[0].vertices;
    // Three characters of four vertices each, in text order: 0 to 3 are 'a', 4 to 7 are 'b' and 8
    // to 11 are 'c'.
    ASSERT_EQ(before.size(), 12u);
    const std::string F = std::to_string(f);
    // The two leading numbers after the font are the string's index and the character's index,
    // both from 0, so this edits 'b' and the next call edits 'c'.
    ASSERT_EQ(lua_.run("td_font.set_string_char_position_offset(" + F + ", 0, 1, 5, -3, 0, 0)"), "");
    ASSERT_EQ(lua_.run("td_font.set_string_char_color_factor(" + F + ", 0, 2, 1, 0, 0, 1)"), "");
    ASSERT_TRUE(tdn_utils_bm_font_set_string_char_scale(0, f, 0, 0, 2, 2, 0, 0));
    // Outside the list: true, nothing changes, one trace each.
    tdn::failure_traces_reset();
    // Index 3 is one past the last of three characters, and string 1 below is one past the only
    // string. Both calls would visibly alter a vertex if they were wrongly applied, to colour 0 or
    // by an offset of 9.
    EXPECT_TRUE(tdn_utils_bm_font_set_string_char_color(0, f, 0, 3, 0, 0, 0, 0));
    EXPECT_TRUE(tdn_utils_bm_font_set_string_char_position_offset(0, f, 1, 0, 9, 9, 0, 0));
    EXPECT_EQ(captured_.count("character 3 of a string of 3"), 1);
    EXPECT_EQ(captured_.count("string 1 of a list of 1"), 1);
    ASSERT_TRUE(tdn_utils_stbtt_font_update(0, f, 1));
    const std::vector<tdc::OverlayVertex>& after = font(f)->built_batch()->lists[0].vertices;
    ASSERT_EQ(after.size(), 12u);
    // 'a' is twice as large about its baseline origin (100, 100).
    for (size_t v = 0; v < 4; ++v) {
        // Distances from the origin double: a corner at x 103 moves to 106, and one at y 92 moves
        // to 84.
        EXPECT_FLOAT_EQ(after[v].x - 100.0f, 2.0f * (before[v].x - 100.0f));
        EXPECT_FLOAT_EQ(after[v].y - 100.0f, 2.0f * (before[v].y - 100.0f));
    }
    // 'b' moved by (5, -3), its colour untouched; 'c' red, in place.
    for (size_t v = 4; v < 8; ++v) {
        EXPECT_FLOAT_EQ(after[v].x, before[v].x + 5.0f);
        EXPECT_FLOAT_EQ(after[v].y, before[v].y - 3.0f);
        EXPECT_EQ(after[v].rgba8, before[v].rgba8);
    }
    for (size_t v = 8; v < 12; ++v) {
        EXPECT_FLOAT_EQ(after[v].x, before[v].x);
        // Red sits in the low byte and alpha in the high byte, so opaque red reads as 0xFF0000FF.
        EXPECT_EQ(after[v].rgba8, 0xFF0000FFu);
    }
}

// ---- The data-range reader ----

TEST_F(FontLuaTest, TheDataRangeReaderHoldsEveryRangeToALiveBuffer) {
    tdn::DataBufferRecord* buffer = tdn::kernel_buffer_create(&kernel());
    ASSERT_NE(buffer, nullptr);
    buffer->size = 64;
    buffer->data = std::calloc(64, 1);
    buffer->kind = tdn::DATA_BUFFER_PLAIN;
    const auto* base = static_cast<const tdc::u8*>(buffer->data);
    struct Row {
        const char* what;
        const void* address;
        tdc::u64 offset, width;
        bool inside;
    };
    // The buffer is 64 bytes long, so address, offset and width together may reach 64 but not pass
    // it. Offset 57 from base + 8 lands on 65 and is refused although its width is 0. In the
    // overflow rows a plain 64-bit sum would wrap: 1 + (2^64 - 1) + 2 gives 2, which would look
    // like a range inside the buffer.
    const Row rows[] = {
        {"the whole buffer from its start", base, 0, 64, true},
        {"its last byte", base + 63, 0, 1, true},
        {"an offset to its last byte", base, 63, 1, true},
        {"one past the end", base + 64, 0, 1, false},
        {"a width one too many", base, 0, 65, false},
        {"an offset past the end", base + 8, 57, 0, false},
        {"an offset and width that overflow", base + 1, ~tdc::u64{0}, 2, false},
        {"a width that overflows", base + 1, 1, ~tdc::u64{0}, false},
        {"no address", nullptr, 0, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(tdn::data_buffer_range(&kernel(), r.address, r.offset, r.width), r.inside);
        bool ran = false;
        // The callback form must agree with the plain check: it runs the callback for an accepted
        // range alone, hands it the address with the offset already added, and answers whether it
        // was accepted.
        EXPECT_EQ(tdn::data_buffer_with_range(&kernel(), r.address, r.offset, r.width,
                                              [&](const tdc::u8* at) {
                                                  ran = true;
                                                  EXPECT_EQ(
                                                      at, static_cast<const tdc::u8*>(r.address) + r.offset);
                                              }),
                  r.inside);
        EXPECT_EQ(ran, r.inside);
    }

    // The script side: light userdata checked against the buffers, full userdata against its block.
    lua_State* L = lua_.get();
    lua_pushlightuserdata(L, buffer->data);
    lua_setglobal(L, "inside");
    // Four bytes remain from here to the end of the 64, so the request for 8 fails although its
    // first byte lies inside.
    lua_pushlightuserdata(L, const_cast<tdc::u8*>(base) + 60);
    lua_setglobal(L, "near_end");
    int stack_value = 0;
    lua_pushlightuserdata(L, &stack_value);
    lua_setglobal(L, "outside");
    // A block of 16 bytes that Lua owns. Storing it in a global keeps it from being collected
    // while the rows use it.
    lua_newuserdatauv(L, 16, 0);
    lua_setglobal(L, "block");
    struct ScriptRow {
        const char* what;
        const char* value;
        tdc::u64 width;
        bool accepted;
    };
    const ScriptRow script_rows[] = {
        {"a light userdata inside", "inside", 64, true},
        {"a light userdata with a count past its buffer", "near_end", 8, false},
        {"a light userdata outside every buffer", "outside", 1, false},
        {"an integer", "12345", 1, false},
        {"nil", "nil", 1, false},
        {"a full userdata that holds the range", "block", 16, true},
        {"a full userdata too small", "block", 17, false},
    };
    for (const ScriptRow& r : script_rows) {
        SCOPED_TRACE(r.what);
        tdn::failure_traces_reset();
        // Counting from here lets the row check its own traces: none when the value is accepted,
        // exactly one when it is refused.
        const int traced = captured_.count("td_test.entry");
        // The chunk's returned value stays on top of the stack, where index -1 finds it, and the
        // pop after the call keeps the stack level from row to row.
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + r.value).c_str()), LUA_OK);
        const void* got = tdn::lua::arg_data_range(L, -1, 0, r.width, "td_test.entry");
        lua_pop(L, 1);
        EXPECT_EQ(got != nullptr, r.accepted);
        EXPECT_EQ(captured_.count("td_test.entry") - traced, r.accepted ? 0 : 1);
    }

    // A killed buffer holds nothing any more.
    auto owned = kernel().data_buffers.take(buffer);
    EXPECT_FALSE(tdn::data_buffer_range(&kernel(), base, 0, 1));
    ASSERT_EQ(luaL_dostring(L, "return inside"), LUA_OK);
    EXPECT_EQ(tdn::lua::arg_data_range(L, -1, 0, 1, "td_test.entry"), nullptr);
    lua_pop(L, 1);
}

TEST_F(FontLuaTest, CreateFromBufferReadsOnlyWhatLiesInABuffer) {
    const std::vector<unsigned char> face = fonts_test::file_bytes(kDejaVu);
    tdn::DataBufferRecord* buffer = tdn::kernel_buffer_create(&kernel());
    buffer->size = face.size();
    buffer->data = std::malloc(face.size());
    buffer->kind = tdn::DATA_BUFFER_PLAIN;
    std::memcpy(buffer->data, face.data(), face.size());
    lua_State* L = lua_.get();
    lua_pushlightuserdata(L, buffer->data);
    lua_setglobal(L, "face");
    int elsewhere = 0;
    lua_pushlightuserdata(L, &elsewhere);
    lua_setglobal(L, "elsewhere");
    // The exact size as text, so that a script can ask for all of the bytes, or for one more.
    const std::string n = std::to_string(face.size());
    const size_t fonts = fonts_in(scene());
    EXPECT_EQ(lua_.eval("return td_font.create_from_buffer(12345, " + n + ", 32, 512, 512)"), "0");
    EXPECT_EQ(lua_.eval("return td_font.create_from_buffer(elsewhere, 4, 32, 512, 512)"), "0");
    // One byte more than the buffer holds is enough for a refusal, even though the font itself is
    // complete.
    EXPECT_EQ(lua_.eval("return td_font.create_from_buffer(face, " + n + " + 1, 32, 512, 512)"), "0");
    EXPECT_EQ(lua_.eval("return td_font.create_from_buffer(face, 0, 32, 512, 512)"), "0");
    // The four refused calls must not have left a font in the scene, so the count is compared
    // before the good call adds one.
    EXPECT_EQ(fonts_in(scene()), fonts);
    EXPECT_NE(lua_.eval("return td_font.create_from_buffer(face, " + n + ", 32, 512, 512)"), "0");
    EXPECT_EQ(fonts_in(scene()), fonts + 1);
}

}  // namespace
