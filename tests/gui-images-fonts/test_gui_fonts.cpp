// GUI fonts: added from files, archives and buffers, the adds made inside a frame, the font stack,
// glyph and display offsets, dropping every font, and the bytes and values that are refused.

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "gui-images-fonts/gui_draw_fixture.h"
#include "tdn/imgui.h"

namespace gui_draw_test {
namespace {

// Reads the whole file without newline translation. A file that cannot be opened gives an empty
// vector and no error, so a caller that relies on the content has to check the size.
std::vector<unsigned char> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A zip file holding the DejaVu face as "face.ttf" and an empty entry "empty.ttf".
std::string zip_with_font() {
    // The directory is removed and made again on each call, because zip would otherwise update an
    // archive left by an earlier run. The cd before zip makes the entries bare names, with no
    // directory part. The steps are joined by &&, so any failing step gives a nonzero status.
    const std::string dir = TDN_TEST_BINARY_DIR "/gui_font_zip";
    const std::string cmd = "rm -rf " + dir + " && mkdir -p " + dir + " && cp " + kDejaVu + " " + dir +
                            "/face.ttf && : > " + dir + "/empty.ttf && cd " + dir +
                            " && zip -q fonts.zip face.ttf empty.ttf";
    // EXPECT is used because the fatal ASSERT macros return without a value and do not compile in
    // a function that returns a string.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return dir + "/fonts.zip";
}

class GuiFonts : public GuiDrawTest {
protected:
    // The text "A" drawn in red into the foreground list in the pushed font (0: the current one);
    // the least x and y of its quad.
    std::pair<float, float> red_a(tdc::u32 id, int font, const std::string& before = "") {
        // Font 0 emits neither push nor pop, so the text takes the current font. Otherwise the
        // extra script in before runs between the push and the text, and can change the pushed
        // font.
        const std::string push = font ? "td_imgui.push_font(" + std::to_string(font) + ") " : "";
        const std::string pop = font ? " td_imgui.pop_font()" : "";
        frame(push + before +
              " td_imgui.select_draw_list(2) td_imgui.add_text_to_drawlist(0, 100, 100, 'A', 1, 0, 0, 1, 0) "
              "td_imgui.select_draw_list(0)" +
              pop);
        // Callers test the least x against 1e9 to tell whether any red vertex was drawn at all.
        return least_of_colour(drawn(id), kRed);
    }
};

// The sizes tell which font is in use: 30 is the added font and 13 the built-in default. Once the
// pushed font is popped, the next frame is back at 13 until the default itself is changed.
TEST_F(GuiFonts, AFontFromDiskIsPushedAndSizedAtTheNextFrame) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(
        values(std::string("td_imgui.init() return td_imgui.add_font_from_file('") + kDejaVu + "', 30)"),
        "1");
    EXPECT_EQ(frame("td_imgui.push_font(1) local s = td_imgui.get_font_size() td_imgui.pop_font()", "s"),
              "30.0");
    EXPECT_EQ(frame("local s = td_imgui.get_font_size()", "s"), "13.0");
    // The default font of later frames.
    lua.run("td_imgui.set_default_font(1)");
    EXPECT_EQ(frame("local s = td_imgui.get_font_size()", "s"), "30.0");
    lua.run("td_imgui.reset_default_font()");
    EXPECT_EQ(frame("local s = td_imgui.get_font_size()", "s"), "13.0");
    // The global scale, and the values it refuses.
    lua.run("td_imgui.set_font_global_scale(2)");
    // Zero, NaN, a value above the range and a negative one. Each must leave one trace and keep
    // the scale of 2 set before.
    for (const char* refused : {"0", "0/0", "17", "-1"}) {
        tdn::failure_traces_reset();
        const size_t before = traced_count("a font scale of");
        lua.run(std::string("td_imgui.set_font_global_scale(") + refused + ")");
        EXPECT_EQ(traced_count("a font scale of"), before + 1) << refused;
    }
    // 13 * 2 = 26: the accepted scale is still in force after the four refusals.
    EXPECT_EQ(frame("local s = td_imgui.get_font_size()", "s"), "26.0");
}

TEST_F(GuiFonts, FontsComeFromTheNamedArchiveOrTheDiskAndTheirBytesOutliveTheArchive) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    const std::string zip = zip_with_font();
    lua.run("td_imgui.init()");
    // From the named zip file, then rebuilt twice and drawn: the zip's bytes were freed at once.
    EXPECT_EQ(values("return td_imgui.add_font_from_zip_file('" + zip + "', 'face.ttf', 20)"), "1");
    lua.run("td_imgui.rebuild_all_fonts() td_imgui.rebuild_all_fonts()");
    // Finding red vertices shows that the font could still be built and drawn after both rebuilds.
    EXPECT_LT(red_a(id, 1).first, 1e9f);
    // "::zip::" skips the named archives: with no demo zip the name goes to the disk as it is.
    EXPECT_EQ(values(std::string("return td_imgui.add_font_from_zip_file('::zip::', '") + kDejaVu + "', 16)"),
              "2");
    // The archive opened earlier does hold a face.ttf, so an answer of 0 shows that the marker
    // does not fall back to it.
    EXPECT_EQ(values("return td_imgui.add_font_from_zip_file('::zip::', 'face.ttf', 16)"), "0");
    // An empty entry is no font from the archive, and no file of that name is on disk.
    EXPECT_EQ(values("return td_imgui.add_font_from_zip_file('" + zip + "', 'empty.ttf', 16)"), "0");
    EXPECT_EQ(values("return td_imgui.add_font_from_file('no/such/font.ttf', 16)"), "0");
    // This file exists and can be read, so the refusal comes from its content and not from a
    // failed open.
    EXPECT_EQ(values("return td_imgui.add_font_from_file('" TDN_TEST_FIXTURES "/rgba_2x2.png', 16)"), "0");
    EXPECT_TRUE(traced("not a TrueType font the GUI can read"));
    // Font 2 still answers with its size of 16 after the four failed adds, so a refusal does not
    // disturb the fonts already held.
    EXPECT_EQ(frame("td_imgui.push_font(2) local s = td_imgui.get_font_size() td_imgui.pop_font()", "s"),
              "16.0");
}

TEST_F(GuiFonts, FontsFromBuffersAreCheckedAgainstTheBuffer) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    // A script prefix that leaves the buffer in b and its byte count in n. Rows that start with it
    // load a fresh buffer, so killing one does not affect the next.
    const std::string load = std::string("local b, n = td_utils.file_buffer_create('") + kDejaVu + "') ";
    EXPECT_EQ(
        values(load +
               "local f = td_imgui.add_font_from_buffer(b, n, 18) td_utils.file_buffer_kill(b) return f"),
        "1");
    struct Row {
        const char* what;
        std::string script;
    };
    // Each row breaks one condition: the kind of the handle, the count, the life of the buffer, or
    // the size, where 257 is just past the limit of 256. The last row passes a count that fits the
    // buffer but cuts the font short, so the bytes themselves are checked as well.
    const Row refused[] = {
        {"a Lua string", "return td_imgui.add_font_from_buffer('abcdefgh', 8, 18)"},
        {"an integer address", load + "return td_imgui.add_font_from_buffer(12345678, n, 18)"},
        {"a count past the buffer", load + "return td_imgui.add_font_from_buffer(b, n + 1, 18)"},
        {"a count of 0", load + "return td_imgui.add_font_from_buffer(b, 0, 18)"},
        {"a negative count", load + "return td_imgui.add_font_from_buffer(b, -4, 18)"},
        {"a killed buffer",
         load + "td_utils.file_buffer_kill(b) return td_imgui.add_font_from_buffer(b, n, 18)"},
        {"a size of 0", load + "return td_imgui.add_font_from_buffer(b, n, 0)"},
        {"a size past 256", load + "return td_imgui.add_font_from_buffer(b, n, 257)"},
        {"a size of NaN", load + "return td_imgui.add_font_from_buffer(b, n, 0/0)"},
        {"the buffer's first half", load + "return td_imgui.add_font_from_buffer(b, n // 2, 18)"},
    };
    for (const Row& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(values(r.script), "0");
    }
    // The exported form: null or no bytes give 0 without a trace; the caller keeps its bytes.
    std::vector<unsigned char> bytes = file_bytes(kDejaVu);
    tdn::failure_traces_reset();
    const size_t before = traces().size();
    EXPECT_EQ(tdn_imgui_add_font_from_buffer(nullptr, 100, 18), 0);
    EXPECT_EQ(tdn_imgui_add_font_from_buffer(bytes.data(), 0, 18), 0);
    // The total number of traces is compared, so a message of any wording would fail here.
    EXPECT_EQ(traces().size(), before);
    // The answer is 2 because the first font loaded from a buffer is 1 and none of the refused
    // adds used up a number.
    EXPECT_EQ(tdn_imgui_add_font_from_buffer(bytes.data(), bytes.size(), 18), 2);
    // The caller's bytes are overwritten before the next frame builds the font. The size of 18
    // below can only come out right if the layer holds its own copy.
    bytes.assign(bytes.size(), 0);
    EXPECT_EQ(frame("td_imgui.push_font(2) local s = td_imgui.get_font_size() td_imgui.pop_font()", "s"),
              "18.0");
}

TEST_F(GuiFonts, AnAddInsideAFrameIsBuiltAtTheNextFrame) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    lua.run("td_imgui.init()");
    const std::string add = std::string("local f = td_imgui.add_font_from_file('") + kDejaVu + "', 24) ";
    // The add returns its number at once, but the font has no glyphs yet, so the push leaves the
    // size at the default 13. The script does not pop, and the frame after it still works.
    EXPECT_EQ(frame(add + "td_imgui.push_font(f) local s = td_imgui.get_font_size()", "f, s"), "1 13.0");
    EXPECT_TRUE(traced("not built before the next frame"));
    EXPECT_EQ(frame("td_imgui.push_font(1) local s = td_imgui.get_font_size() td_imgui.pop_font()", "s"),
              "24.0");
    // A rebuild and a kill inside a frame wait for its end too.
    EXPECT_EQ(frame("td_imgui.kill_all_fonts() td_imgui.push_font(1) local s = td_imgui.get_font_size() "
                    "td_imgui.pop_font()",
                    "s"),
              "13.0");
    // In the frame after the kill the number 1 names no font, so the size stays at 13 here too.
    EXPECT_EQ(frame("td_imgui.push_font(1) local s = td_imgui.get_font_size()", "s"), "13.0");
}

TEST_F(GuiFonts, GlyphOffsetsMoveTextAfterARebuildAndDisplayOffsetsAtOnce) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(
        values(std::string("td_imgui.init() return td_imgui.add_font_from_file('") + kDejaVu + "', 20)"),
        "1");
    const auto plain = red_a(id, 1);
    // Without this check, two draws that produced nothing would compare equal and the comparisons
    // below would pass without any text.
    ASSERT_LT(plain.first, 1e9f);
    // The glyph offset waits for the next build.
    lua.run("td_imgui.set_font_glyph_offset(1, 5, 7)");
    // The new offset is stored but not applied: the glyph quads stay where they were until the
    // rebuild.
    EXPECT_EQ(red_a(id, 1), plain);
    lua.run("td_imgui.rebuild_all_fonts()");
    const auto shifted = red_a(id, 1);
    EXPECT_FLOAT_EQ(shifted.first, plain.first + 5.0f);
    EXPECT_FLOAT_EQ(shifted.second, plain.second + 7.0f);
    // The display offset moves the current font's quads at once, and survives the next build.
    EXPECT_EQ(
        frame(
            "td_imgui.push_font(1) local x0, y0 = td_imgui.get_cur_font_display_offset() "
            "td_imgui.set_cur_font_display_offset(-3, 2) local x, y = td_imgui.get_cur_font_display_offset() "
            "td_imgui.pop_font()",
            "x0, y0, x, y"),
        "0.0 0.0 -3.0 2.0");
    // The two offsets add up. From the plain position the text has moved by 5 - 3 = 2 in x and 7 +
    // 2 = 9 in y. The display offset was set in an earlier frame, so it stays with the font after
    // the pop.
    auto moved = red_a(id, 1);
    EXPECT_FLOAT_EQ(moved.first, shifted.first - 3.0f);
    EXPECT_FLOAT_EQ(moved.second, shifted.second + 2.0f);
    lua.run("td_imgui.rebuild_all_fonts()");
    moved = red_a(id, 1);
    EXPECT_FLOAT_EQ(moved.first, shifted.first - 3.0f);
    // The default font is untouched.
    const auto default_font = red_a(id, 0);
    lua.run("td_imgui.set_font_glyph_offset(7, 1, 1)");
    EXPECT_TRUE(traced("font 7 is none"));
    tdn::failure_traces_reset();
    lua.run("td_imgui.set_font_glyph_offset(1, 0/0, 1) td_imgui.rebuild_all_fonts()");
    EXPECT_TRUE(traced("a glyph offset of"));
    EXPECT_EQ(red_a(id, 0), default_font);
}

TEST_F(GuiFonts, KillingEveryFontKeepsTheDefaultOneDrawing) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    // The second add returns 1 again: killing every font restarts the numbering, even while font 1
    // was the default.
    EXPECT_EQ(values(std::string("td_imgui.init() td_imgui.add_font_from_file('") + kDejaVu +
                     "', 20) td_imgui.set_default_font(1) td_imgui.kill_all_fonts() return "
                     "td_imgui.add_font_from_file('" +
                     kDejaVu + "', 22)"),
              "1");
    lua.run("td_imgui.kill_all_fonts()");
    // The killed font's number may still be pushed. It selects nothing, and the built-in font of
    // size 13 goes on drawing.
    EXPECT_EQ(
        frame("td_imgui.text('still here') td_imgui.push_font(1) local s = td_imgui.get_font_size()", "s"),
        "13.0");
    EXPECT_LT(red_a(id, 0).first, 1e9f);
}

TEST_F(GuiFonts, AContextHoldsAtMost64Fonts) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    // Only the last answer is kept. Adds 1 to 64 fill the context, and the 65th is refused with 0.
    EXPECT_EQ(values(std::string("local last for i = 1, 65 do last = td_imgui.add_font_from_file('") +
                     kDejaVu + "', 8) end return last"),
              "0");
    EXPECT_TRUE(traced("at most 64 fonts"));
}

TEST_F(GuiFonts, CutAndDamagedFontBytesAreRefusedOrDrawnWithoutHarm) {
    ASSERT_NE(create(), 0u);
    lua.run("td_imgui.init()");
    const std::vector<unsigned char> whole = file_bytes(kDejaVu);
    // The cuts and the damage below need a real file: the largest fixed cut is 1000 bytes and the
    // damage indexes up to byte 2047. An empty vector from a failed read would make both go out of
    // bounds.
    ASSERT_GT(whole.size(), 100000u);
    std::vector<std::vector<unsigned char>> inputs;
    // Cuts from 4 bytes up to one byte short of the whole file, so both a truncated header and
    // truncated tables are covered.
    for (size_t cut : {size_t{4}, size_t{12}, size_t{100}, size_t{1000}, whole.size() / 3, whole.size() - 1})
        inputs.emplace_back(whole.begin(), whole.begin() + static_cast<long>(cut));
    // Bytes of the table directory and the tables' heads changed, a few at a time.
    unsigned state = 12345;
    // A fixed seed and unsigned wraparound give the same 48 damaged fonts on each run, so a
    // failure can be repeated.
    for (int i = 0; i < 48; ++i) {
        std::vector<unsigned char> damaged = whole;
        for (int k = 0; k < 4; ++k) {
            state = state * 1103515245u + 12345u;
            // Flips one bit within the first 2048 bytes: the bits of state from 8 up choose the
            // byte and bits 4 to 6 choose the bit. The first step gives state 3554416254, which
            // flips bit 7 of byte 1046.
            damaged[(state >> 8) % 2048] ^= static_cast<unsigned char>(1u << ((state >> 4) % 8));
        }
        inputs.push_back(std::move(damaged));
    }
    for (const auto& bytes : inputs) {
        // Dropping the previous font first means that an accepted input is number 1, the number
        // the frame below pushes.
        lua.run("td_imgui.kill_all_fonts()");
        // The answer is ignored because both outcomes are allowed. If the bytes are refused, the
        // push names no font and the text is drawn in the default one.
        tdn_imgui_add_font_from_buffer(const_cast<unsigned char*>(bytes.data()), bytes.size(), 16);
        EXPECT_EQ(frame("td_imgui.push_font(1) td_imgui.text('AVATAR 0123') td_imgui.pop_font()", "1"), "1");
    }
    lua.run("td_imgui.kill_all_fonts()");
    // The undamaged font must still load as number 1, which shows that the damaged inputs left
    // nothing behind that blocks a good one.
    EXPECT_EQ(tdn_imgui_add_font_from_buffer(const_cast<unsigned char*>(whole.data()), whole.size(), 16), 1);
}

TEST_F(GuiFonts, FontMisuseIsTracedOnceAndTheNextFrameDrawsAsBefore) {
    using gui_layout_test::kFrameBegin;
    using gui_layout_test::kFrameEnd;
    struct Row {
        const char* what;
        std::string inside;  // between the window's begin and the frame's end
        const char* trace;
    };
    // Each snippet closes the window itself, because where the push stands relative to window_end
    // decides which message is expected. An empty trace means that no message is looked for.
    const Row rows[] = {
        {"pushes left at frame end", "td_imgui.window_end() td_imgui.push_font(1) td_imgui.push_font(1)",
         "2 pushed font(s) were left at frame end"},
        {"a push left at window end", "td_imgui.push_font(1) td_imgui.window_end()",
         "a font pushed inside the window was left: popped"},
        {"a push left in a child window",
         "td_imgui.begin_child('c', 50, 50, 0, 0) td_imgui.push_font(1) td_imgui.end_child() "
         "td_imgui.window_end()",
         "a font pushed inside the window was left: popped"},
        {"a font killed, added and rebuilt inside a frame",
         std::string("td_imgui.kill_all_fonts() td_imgui.add_font_from_file('") + kDejaVu +
             "', 20) td_imgui.rebuild_all_fonts() td_imgui.text('x') td_imgui.window_end()",
         ""},
        {"a push of a font that is none", "td_imgui.push_font(9) td_imgui.window_end()", "font 9 is none"},
    };
    const std::string clean = std::string(kFrameBegin) + "td_imgui.window_end()" + kFrameEnd;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Restarting the layer and the Lua state gives each row a context without fonts, so the
        // add below is always number 1 and leftovers of one misuse cannot reach the next row.
        restart();
        lua.reset();
        const tdc::u32 id = create();
        ASSERT_NE(id, 0u);
        ASSERT_EQ(
            values(std::string("td_imgui.init() return td_imgui.add_font_from_file('") + kDejaVu + "', 20)"),
            "1");
        ASSERT_EQ(lua.run(clean), "");
        // The second clean frame is the reference. The first one after an add also builds the
        // font, and ImGui may need a frame to settle a new window's layout.
        ASSERT_EQ(lua.run(clean), "");
        const tdc::OverlayBatch before = drawn(id);
        tdn::failure_traces_reset();
        const size_t traced_before = traces().size();
        ASSERT_EQ(lua.run(std::string(kFrameBegin) + r.inside + kFrameEnd), "");
        if (*r.trace) {
            size_t n = 0;
            const std::vector<std::string> seen = traces();
            // Only traces from after the reference frame are searched. Each comparison adds 0 or
            // 1, so n counts lines: two pushes left open must still give a single line.
            for (size_t i = traced_before; i < seen.size(); ++i)
                n += seen[i].find(r.trace) != std::string::npos;
            EXPECT_EQ(n, 1u) << r.trace;
        }
        // The clean frame is drawn again after the misuse. A font left on the stack, or a lost
        // default font, would change its text and make the two batches differ.
        ASSERT_EQ(lua.run(clean), "");
        std::string why;
        EXPECT_TRUE(gui_layout_test::same_batch(drawn(id), before, &why)) << why;
    }
}

}  // namespace
}  // namespace gui_draw_test
