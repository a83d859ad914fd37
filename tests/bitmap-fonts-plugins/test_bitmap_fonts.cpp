// Windows bitmap fonts on the recording renderer: the viewport a font starts with, the drawing
// steps around the current GPU program, td_utils' text rule and argument orders, the `_ptr`
// readers, the face lookup and the limits on sizes and texts.

#include <cmath>
#include <string>
#include <vector>

#include "fonts/fonts_fixture.h"
#include "perspective_camera.h"
#include "tdc/journal.h"
#include "tdn/gpu_program.h"

namespace {

using fonts_test::FontTest;

// Drives the bitmap font entries through C calls and Lua scripts, then reads back what reached the
// renderer. The helpers filter the journal into drawing steps, drawn texts or the face file found,
// and the tests compare those lists with expected ones. The journal keeps growing during a test,
// so a test that compares a whole list clears it just before the call under test. Overlay draw
// counts and the last overlay batch cover what the journal lines do not show, such as clips and
// vertices.
class BitmapFontTest : public FontTest {
protected:
    // Folds failure into id 0, so callers assert that the result is not 0 before using it. A null
    // face is passed on as it is.
    int bitmap(const char* face = "Arial", int size = 14) {
        int id = 0;
        return TDN_C_Utils_BitmapFontCreate(0, &id, face, size) ? id : 0;
    }
    // The journal lines of the drawing steps: the program query and changes, the 3D operation,
    // the font's 2D draw and the overlay draws.
    static std::vector<std::string> steps() {
        // Each journal entry is matched by prefix and pushed at most once. The trailing space in
        // "renderer.overlay_draw " keeps out entries whose names merely begin that way.
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            for (const char* p : {"renderer.get_current_gpu_program_data", "renderer.set_current_gpu_program",
                                  "renderer.bitmap_font_render_3d", "renderer.overlay_draw ",
                                  "font.bitmap_font_win32_render"})
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e.substr(0, e.find(' ')));
                    // Program changes keep their whole entry, since the tests must tell "none"
                    // from the id of the program handed back. The other steps are cut to their
                    // name, so their arguments do not matter to the comparison.
                    if (e.rfind("renderer.set_current_gpu_program", 0) == 0) out.back() = e;
                    break;
                }
        return out;
    }
    // The texts the font drew in 2D, in order.
    static std::vector<std::string> drawn() {
        std::vector<std::string> out;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("font.bitmap_font_win32_render ", 0) == 0) out.push_back(e.substr(e.find('|') + 1));
        // The text is all that follows the first bar, so a bar inside the text itself survives.
        return out;
    }
    // The face file the last creation found ("-" for none).
    static std::string face_file() {
        std::string last;
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("font.bitmap_font_win32_create ", 0) == 0) last = e.substr(30, e.rfind(' ') - 30);
        return last;
    }
    tdc::NullRenderer* renderer() { return renderer_of(id_); }
    // Returns Lua source, not a pointer: the lookup happens when the script that contains it runs.
    std::string ptr_of(int font) { return "td_utils.font_getptr(" + std::to_string(font) + ")"; }
};

TEST_F(BitmapFontTest, TheViewportStartsAsTheRenderWindow) {
    const int f = bitmap();
    ASSERT_NE(f, 0);
    int vp[4];
    font(f)->get_viewport_info(vp);
    EXPECT_EQ(std::vector<int>(vp, vp + 4), (std::vector<int>{0, 0, 640, 480}));
    EXPECT_TRUE(TDN_C_Utils_BitmapFontSetViewportInfo(0, f, 5, 6, 70, 80));
    font(f)->get_viewport_info(vp);
    EXPECT_EQ(std::vector<int>(vp, vp + 4), (std::vector<int>{5, 6, 70, 80}));

    // A window without a render window gives an empty viewport.
    tdn::Window3d* w = window(id_);
    tdc::RenderWindow* kept = w->render_window;
    // The viewport is taken at creation, so the render window has to be missing only around the
    // create call. It is put back before the assertion on g, because a failing ASSERT leaves the
    // test at once and would otherwise leave the window without it. The zeros read afterwards show
    // that the font does not look at the window again.
    w->render_window = nullptr;
    const int g = bitmap();
    w->render_window = kept;
    ASSERT_NE(g, 0);
    font(g)->get_viewport_info(vp);
    EXPECT_EQ(std::vector<int>(vp, vp + 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(BitmapFontTest, EveryDrawingFormSetsTheProgramAsideAndHandsItBack) {
    const int f = bitmap();
    ASSERT_NE(f, 0);
    int program = 0;
    ASSERT_TRUE(tdn_gpu_program_create_empty(0, &program, "p"));
    const std::string F = std::to_string(f), P = ptr_of(f);
    const std::string R = "td_utils.renderer_getptr()", W = "td_utils.render_window_getptr()";
    struct Form {
        std::string call;
        // Selects which draw entry is expected between setting the program aside and the overlay
        // draw.
        bool three_d;
    };
    // The argument orders: the 2D pointer form takes the font third, both 3D forms the renderer first.
    const Form forms[] = {
        {"td_utils.font_render(" + F + ", 10, 20, 1, 1, 1, 1, 'Abc')", false},
        {"td_utils.font_render_ptr(" + R + ", " + W + ", " + P + ", 10, 20, 1, 1, 1, 1, 'Abc')", false},
        {"td_utils.font_render3d(" + F + ", 0, 0, 0, 1, 1, 1, 1, 'Abc')", true},
        {"td_utils.font_render3d_ptr(" + R + ", " + P + ", 0, 0, 0, 1, 1, 1, 1, 'Abc')", true},
    };
    ASSERT_TRUE(tdn_gpu_program_bind(0, program));
    // The journal names a program by the id of its renderer data, not by the id that
    // tdn_gpu_program_create_empty gave, so the expected line is built from the data. The bind
    // before it is what makes the data current and readable.
    const tdc::GpuProgramData* data = renderer()->get_current_gpu_program_data();
    ASSERT_NE(data, nullptr);
    const std::string restored = "renderer.set_current_gpu_program " + std::to_string(data->get_id());
    for (const Form& form : forms)
        for (const bool current : {false, true}) {
            SCOPED_TRACE(form.call + (current ? " with a program" : " without one"));
            if (current)
                ASSERT_TRUE(tdn_gpu_program_bind(0, program));
            else
                renderer()->set_current_gpu_program(nullptr);
            // Cleared after the set-up, since binding or unsetting a program would otherwise add
            // its own steps to the list.
            tdc::Journal::get().clear();
            ASSERT_EQ(lua_.run(form.call), "");
            std::vector<std::string> want = {"renderer.get_current_gpu_program_data",
                                             "renderer.set_current_gpu_program none"};
            want.push_back(form.three_d ? "renderer.bitmap_font_render_3d" : "font.bitmap_font_win32_render");
            want.push_back("renderer.overlay_draw");
            if (current) want.push_back(restored);
            EXPECT_EQ(steps(), want);
            // Checks the renderer's final state as well as the journal: a form must neither lose
            // the current program nor leave one where there was none.
            EXPECT_EQ(renderer()->get_current_gpu_program_data() != nullptr, current);
        }
}

TEST_F(BitmapFontTest, TextsFollowTheRulesOfTheirEntries) {
    const int f = bitmap();
    ASSERT_NE(f, 0);
    const std::string F = std::to_string(f), P = ptr_of(f);
    const std::string R = "td_utils.renderer_getptr()", W = "td_utils.render_window_getptr()";
    struct Row {
        std::string call;
        std::vector<std::string> drawn;
    };
    // Both prefixes stop before the text argument, so each row closes the call itself. A row of
    // just ")" therefore passes no text at all, which is a different case from nil: one draws
    // "[_NOT_ALLOWED_]", the other "nil".
    const std::string at = "td_utils.font_render(" + F + ", 10, 10, 1, 1, 1, 1";
    const std::string ptr = "td_utils.font_render_ptr(" + R + ", " + W + ", " + P + ", 10, 10, 1, 1, 1, 1";
    // Numbers in the id form pass through a float: 2.5 is written with six decimals, while 1e30
    // shows the nearest float, 1000000015047466219876688855040, with none. Both booleans draw "0".
    // In the pointer form an empty list means that not even an empty text is drawn.
    const Row rows[] = {
        {at + ", nil)", {"nil"}},
        {at + ", true)", {"0"}},
        {at + ", false)", {"0"}},
        {at + ")", {"[_NOT_ALLOWED_]"}},
        {at + ", {})", {"[_NOT_ALLOWED_]"}},
        {at + ", 2.5)", {"2.500000"}},
        {at + ", 1e30)", {"1000000015047466219876688855040"}},
        {at + ", 'text')", {"text"}},
        // The pointer form reads a string, or a number as Lua writes it; anything else draws nothing.
        {ptr + ", 'text')", {"text"}},
        {ptr + ", 2.5)", {"2.5"}},
        {ptr + ", {})", {}},
        {ptr + ", nil)", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        tdc::Journal::get().clear();
        ASSERT_EQ(lua_.run(row.call), "");
        EXPECT_EQ(drawn(), row.drawn);
    }
}

TEST_F(BitmapFontTest, PointerFormsDrawWithAnyFontRecordsCoreFont) {
    const int t = dejavu();
    ASSERT_NE(t, 0);
    void* core = nullptr;
    ASSERT_TRUE(TDN_C_Utils_GetFontPtr(t, &core));
    EXPECT_EQ(core, font(t));
    // Two separate lookups of the same font must give values that Lua compares as equal.
    EXPECT_EQ(lua_.eval("return " + ptr_of(t) + " == td_utils.font_getptr(" + std::to_string(t) + ")"),
              "true");
    // A TrueType font has no viewport until one is given.
    lua_.run("fp = " + ptr_of(t) + " td_utils.font_set_viewport_info_ptr(fp, 0, 0, 640, 480)");
    tdc::Journal::get().clear();
    const int before = static_cast<int>(renderer()->overlay_draw_count());
    ASSERT_EQ(
        lua_.run("td_utils.font_render_ptr(td_utils.renderer_getptr(), td_utils.render_window_getptr(), "
                 "fp, 10, 30, 1, 1, 1, 1, 'TrueType')"),
        "");
    ASSERT_EQ(
        lua_.run("td_utils.font_render3d_ptr(td_utils.renderer_getptr(), fp, 0, 0, 0, 1, 1, 1, 1, 'x')"), "");
    // Only the 2D text is listed, because the 3D form does not journal a 2D font draw. The overlay
    // count below covers both forms: one draw each makes before + 2.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"TrueType"}));
    EXPECT_EQ(static_cast<int>(renderer()->overlay_draw_count()), before + 2);
}

TEST_F(BitmapFontTest, PointerEntriesTakeOnlyLiveObjects) {
    const int f = bitmap();
    ASSERT_NE(f, 0);
    // A font that is gone, a userdata of another kind, and a renderer no window has.
    auto* gone = new tdc::Font;
    lua_pushlightuserdata(lua_.get(), gone);
    lua_setglobal(lua_.get(), "gone");
    gone->release();
    // A real renderer that lives until the end of the test, so its refusal must come from its
    // belonging to no window, not from dead memory.
    tdc::NullRenderer stray(tdc::RENDERER_API_OPENGL);
    lua_pushlightuserdata(lua_.get(), &stray);
    lua_setglobal(lua_.get(), "stray");
    lua_.run("fp = " + ptr_of(f) + " r = td_utils.renderer_getptr() w = td_utils.render_window_getptr()");
    struct Row {
        std::string call, entry;
    };
    // Each row spoils one argument and keeps the others valid, so the refusal can be put down to
    // that argument.
    const Row rows[] = {
        {"td_utils.font_render_ptr(r, w, gone, 1, 1, 1, 1, 1, 1, 'x')", "font_render_ptr"},
        {"td_utils.font_render_ptr(r, w, io.stdout, 1, 1, 1, 1, 1, 1, 'x')", "font_render_ptr"},
        {"td_utils.font_render_ptr(stray, w, fp, 1, 1, 1, 1, 1, 1, 'x')", "font_render_ptr"},
        {"td_utils.font_render_ptr(r, io.stdout, fp, 1, 1, 1, 1, 1, 1, 'x')", "font_render_ptr"},
        {"td_utils.font_render3d_ptr(r, gone, 0, 0, 0, 1, 1, 1, 1, 'x')", "font_render3d_ptr"},
        {"td_utils.font_render3d_ptr(io.stdout, fp, 0, 0, 0, 1, 1, 1, 1, 'x')", "font_render3d_ptr"},
        {"td_utils.font_render3d_ptr(stray, fp, 0, 0, 0, 1, 1, 1, 1, 'x')", "font_render3d_ptr"},
        {"td_utils.font_set_viewport_info_ptr(gone, 1, 2, 3, 4)", "font_set_viewport_info_ptr"},
        {"td_utils.font_set_viewport_info_ptr(io.stdout, 1, 2, 3, 4)", "font_set_viewport_info_ptr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        // Rows share entry names, font_render_ptr in four of them. Starting the traces afresh
        // makes the count of 1 below belong to this row alone.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        const tdc::u32 before = renderer()->overlay_draw_count();
        // An empty result means the script ran without a Lua error: a refused pointer costs a
        // warning and no drawing, but the script goes on.
        ASSERT_EQ(lua_.run(row.call), "");
        EXPECT_EQ(renderer()->overlay_draw_count(), before);
        EXPECT_EQ(traces.count(tdc::LogLevel::warning, row.entry), 1);
    }
    // The refused viewport calls carried 1, 2, 3, 4; the live font must still have the window's
    // values.
    int vp[4];
    font(f)->get_viewport_info(vp);
    EXPECT_EQ(std::vector<int>(vp, vp + 4), (std::vector<int>{0, 0, 640, 480}));
}

TEST_F(BitmapFontTest, TheFontPointerOfAnIdThatIsNoFontIsNull) {
    const int t = dejavu();
    int texture = 0;
    // The font's own texture serves as an id that exists but belongs to another kind of object.
    ASSERT_TRUE(tdn_utils_stbtt_font_get_texture(0, t, &texture));
    // Starts as a non-null address, so that the null found later must have been written by the
    // call.
    void* out = &texture;
    tdn::failure_traces_reset();
    test_fakes::CapturedTraces traces;
    // A wrong id still answers true, with null handed out and one warning. False is the answer to
    // a missing output pointer, even when the font id is good.
    EXPECT_TRUE(TDN_C_Utils_GetFontPtr(texture, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(traces.count(tdc::LogLevel::warning, "TDN_C_Utils_GetFontPtr"), 1);
    EXPECT_FALSE(TDN_C_Utils_GetFontPtr(t, nullptr));
    // Lua gets a value that is not nil for the wrong id, so a script cannot detect this case by
    // comparing with nil.
    EXPECT_EQ(lua_.eval("return td_utils.font_getptr(" + std::to_string(texture) + ") == nil"), "false");
}

TEST_F(BitmapFontTest, FacesAreFamilyNamesNeverPatterns) {
    ASSERT_NE(bitmap("Arial"), 0);
    EXPECT_NE(face_file().find("LiberationSans-Regular"), std::string::npos) << face_file();
    // A null face and an empty one must lead to the same file, whichever that is on the machine.
    ASSERT_NE(bitmap(nullptr), 0);
    const std::string sans = face_file();
    ASSERT_NE(bitmap(""), 0);
    EXPECT_EQ(face_file(), sans);
    // Pattern syntax is part of the name: none of these asks for a bold or an italic Arial.
    for (const char* name : {"Arial:bold", "Arial:weight=200", "Arial-12", "Arial:style=Italic"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(bitmap(name), 0);
        EXPECT_EQ(face_file().find("Bold"), std::string::npos) << face_file();
        EXPECT_EQ(face_file().find("Italic"), std::string::npos) << face_file();
    }
    // A name of 4000 characters that matches no family still makes a font.
    ASSERT_NE(bitmap(std::string(4000, 'q').c_str()), 0);
}

TEST_F(BitmapFontTest, SizesOutsideTheLimitsMakeNoFont) {
    const size_t fonts = fonts_in(scene());
    struct Row {
        int size;
        bool made;
    };
    // The magnitude is what is limited: 1025 and -1025 are both refused, while -14 is a valid
    // size. Zero is refused as well.
    for (const Row row : {Row{0, false}, Row{1025, false}, Row{-1025, false}, Row{1000000000, false},
                          Row{-14, true}, Row{1, true}}) {
        SCOPED_TRACE(row.size);
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        // A value unlike the 0 used for failure elsewhere, so the test can see that a refused size
        // leaves the output untouched.
        int id = -7;
        EXPECT_EQ(TDN_C_Utils_BitmapFontCreate(0, &id, "Arial", row.size), row.made);
        EXPECT_EQ(id != -7, row.made);
        if (!row.made) {
            EXPECT_EQ(traces.count(tdc::LogLevel::warning, "bitmap_font_win32_create"), 1);
        }
    }
    // Two rows make a font, -14 and 1; the refused ones must leave no record behind in the scene.
    EXPECT_EQ(fonts_in(scene()), fonts + 2);
    EXPECT_EQ(lua_.eval("return td_utils.font_create('Arial', 0)"), "0");
    EXPECT_EQ(lua_.eval("return td_utils.font_create('Arial', 1e9)"), "0");
    // 0/0 is not a number in Lua, so this covers a size that ordinary comparisons with the limits
    // would not catch.
    EXPECT_EQ(lua_.eval("return td_utils.font_create('Arial', 0/0)"), "0");
    EXPECT_EQ(fonts_in(scene()), fonts + 2);
}

TEST_F(BitmapFontTest, TextsAreDrawnUpToTheirLengthOrZeroByte) {
    const int f = bitmap();
    ASSERT_NE(f, 0);
    // 100,000 characters in commands of at most 16,384 glyphs.
    lua_.run("td_utils.font_render(" + std::to_string(f) + ", 0, 20, 1, 1, 1, 1, string.rep('W', 100000))");
    tdc::OverlayBatch batch;
    ASSERT_TRUE(renderer()->last_overlay(&batch));
    ASSERT_EQ(batch.lists.size(), 1u);
    size_t glyphs = 0;
    for (const tdc::OverlayCommand& c : batch.lists[0].commands) {
        // Each glyph is a quad of two triangles, so six indices count as one glyph.
        EXPECT_LE(c.index_count / 6, tdc::Font::kGlyphsPerCommand);
        EXPECT_EQ(std::vector<float>(c.clip, c.clip + 4), (std::vector<float>{0, 0, 640, 480}));
        glyphs += c.index_count / 6;
    }
    EXPECT_EQ(glyphs, 100000u);

    // A length past the text stops at its zero byte; one past the limit draws nothing.
    const char text[] = "ab\0cd";
    tdc::Journal::get().clear();
    EXPECT_TRUE(TDN_C_Utils_BitmapFontRender(0, f, 0, 20, 1, 1, 1, 1, text, 100));
    EXPECT_EQ(drawn(), (std::vector<std::string>{"ab"}));
    ASSERT_TRUE(renderer()->last_overlay(&batch));
    // Two glyphs of four vertices each; the "cd" behind the zero byte adds none.
    EXPECT_EQ(batch.lists[0].vertices.size(), 8u);
    tdn::failure_traces_reset();
    test_fakes::CapturedTraces traces;
    const tdc::u32 before = renderer()->overlay_draw_count();
    // One byte more than the limit is refused as a whole rather than cut short: the draw count
    // stays and one warning is traced.
    TDN_C_Utils_BitmapFontRender(0, f, 0, 20, 1, 1, 1, 1, text, tdc::Font::kMaxBitmapTextBytes + 1);
    EXPECT_EQ(renderer()->overlay_draw_count(), before);
    EXPECT_EQ(traces.count(tdc::LogLevel::warning, "past the"), 1);
}

TEST_F(BitmapFontTest, TheViewportPlacesAndClipsTheText) {
    const int f = bitmap();
    ASSERT_NE(f, 0);
    ASSERT_TRUE(TDN_C_Utils_BitmapFontSetViewportInfo(0, f, 100, 50, 200, 100));
    ASSERT_TRUE(TDN_C_Utils_BitmapFontRender(0, f, 10, 20, 1, 1, 1, 1, "H", 1));
    tdc::OverlayBatch batch;
    ASSERT_TRUE(renderer()->last_overlay(&batch));
    const tdc::OverlayCommand& c = batch.lists[0].commands[0];
    // The clip holds edges, not a size: 100 + 200 = 300 on the right and 50 + 100 = 150 at the
    // bottom.
    EXPECT_EQ(std::vector<float>(c.clip, c.clip + 4), (std::vector<float>{100, 50, 300, 150}));
    // The glyph stands on the baseline at y 70, from x 110.
    float min_x = 1e9f, max_y = -1e9f;
    for (const tdc::OverlayVertex& v : batch.lists[0].vertices) {
        min_x = std::min(min_x, v.x);
        max_y = std::max(max_y, v.y);
    }
    EXPECT_NEAR(min_x, 110.0f, 2.0f);
    EXPECT_NEAR(max_y, 70.0f, 1.0f);
}

}  // namespace

namespace {

TEST_F(BitmapFontTest, ThreeDTextLandsAtTheProjectedPoint) {
    const int f = bitmap("Arial", 20);
    ASSERT_NE(f, 0);
    // The aspect matches the 640 by 480 window. The sideways share is 1 / (5 × 4/3) = 0.15 and the
    // upward one 0.5 / 5 = 0.1, which give 320 + 0.15 × 320 = 368 and 240 - 0.1 × 240 = 216.
    renderer()->set_current_camera(bitmap_fonts_test::perspective_camera(640.0f / 480.0f));
    // The font's own transformation moves the point: (0, 0.5, -5) + (1, 0, 0) lands at x 368
    // (0.15 of the half-width right of the centre) and y 216 (0.1 of the half-height up).
    font(f)->set_position(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(tdn_utils_bitmap_font_render_3d(0, f, 0.0f, 0.5f, -5.0f, 1, 1, 1, 1, "I", 1));
    tdc::OverlayBatch batch;
    ASSERT_TRUE(renderer()->last_overlay(&batch));
    float min_x = 1e9f, max_y = -1e9f;
    for (const tdc::OverlayVertex& v : batch.lists[0].vertices) {
        min_x = std::min(min_x, v.x);
        max_y = std::max(max_y, v.y);
    }
    EXPECT_NEAR(min_x, 368.0f, 3.0f);  // the glyph's left bearing is a pixel or two
    EXPECT_NEAR(max_y, 216.0f, 2.0f);
    // Behind the camera nothing is drawn.
    const tdc::u32 before = renderer()->overlay_draw_count();
    // The camera looks along negative z, so z 5 lies behind it. That is no failure: the call
    // answers true and only the draw count shows that nothing was drawn.
    EXPECT_TRUE(tdn_utils_bitmap_font_render_3d(0, f, 0.0f, 0.0f, 5.0f, 1, 1, 1, 1, "I", 1));
    EXPECT_EQ(renderer()->overlay_draw_count(), before);
}

}  // namespace
