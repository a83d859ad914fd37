// The exported family and td_nvg on the recording renderer, read through the layer's journal: what
// each script call hands the layer, init and terminate without a window, and the frame end's one
// overlay draw of the context's texture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua-libs/script_state.h"
#include "tdc/nvg.h"
#include "tdc/overlay.h"
#include "tdn/nanovg.h"
#include "windows/window_fixture.h"

namespace {

// Drives the layer through script calls and exported functions and checks what arrives by reading
// the journal, which the layer and the renderer both write to. Tests that need a window call
// create() first; the one that does not shows what happens without it. Journal entries pile up
// during a test, so a check either clears the journal beforehand or expects a running total. The
// later tests also look at the overlay batch, the texture's pixels and the life of the context.
class NvgApiTest : public window_test::WindowTest {
protected:
    // The script state is dropped first, while everything the base class set up is still standing.
    void TearDown() override {
        lua_.reset();
        WindowTest::TearDown();
    }
    // The layer's journal lines, in order.
    static std::vector<std::string> layer_calls() { return journal({"nvg."}); }
    // rfind with position 0 matches at the start of an entry, so this counts prefixes. A trailing
    // space in the prefix, as in "nvg.init ", shuts out longer names that begin alike.
    static long count(const std::string& prefix) {
        long n = 0;
        for (const auto& e : tdc::Journal::get().entries()) n += e.rfind(prefix, 0) == 0;
        return n;
    }

    tdn::test::ScriptState lua_;
};

TEST_F(NvgApiTest, ScriptCallsReachTheLayerAsTheRulesSay) {
    ASSERT_NE(create(), 0u);
    struct Row {
        const char* call;
        const char* reaches;
    };
    // Missing arguments follow the same conversions: scale() arrives as 0 0, and the slider's
    // absent fourth colour number as 0. window_draw is given four numbers after its rectangle, yet
    // both of its colours arrive as null; window_draw_v2 is the call that passes them on.
    const Row rows[] = {
        // Texts: a number converted in place, anything else none.
        {"td_nvg.load_font(12, 'f.ttf')", "nvg.load_font 12 f.ttf"},
        {"td_nvg.load_font({}, true)", "nvg.load_font (null) (null)"},
        {"td_nvg.text(1, 2, 3.5)", "nvg.text 1 2 3.5"},
        {"td_nvg.font_params('16', 12, 1.5)", "nvg.font_params 16 12 1.5"},
        // Integers: a float with a fraction, a boolean and a table read 0; a numeric string converts.
        {"td_nvg.begin_frame(640.0, '480', 1.5)", "nvg.begin_frame 640 480 1.5"},
        {"td_nvg.begin_frame(2.5, true, {})", "nvg.begin_frame 0 0 0"},
        {"td_nvg.path_winding(2)", "nvg.path_winding 2"},
        // Flags: a boolean true reads 0.
        {"td_nvg.check_box_draw(1, 2, 3, 4, true, 'a', 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8)",
         "nvg.check_box_draw 1 2 3 4 0 a 0.1,0.2,0.3,0.4 0.5,0.6,0.7,0.8"},
        {"td_nvg.check_box_draw(1, 2, 3, 4, 1)", "nvg.check_box_draw 1 2 3 4 1 (null) 0,0,0,0 0,0,0,0"},
        // Colours: four numbers into an array, in argument order.
        {"td_nvg.window_draw('t', 1, 2, 3, 4, 0.5, 0.5, 0.5, 0.5)",
         "nvg.window_draw t 1 2 3 4 (null) (null)"},
        {"td_nvg.window_draw_v2('t', 1, 2, 3, 4, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8)",
         "nvg.window_draw t 1 2 3 4 0.1,0.2,0.3,0.4 0.5,0.6,0.7,0.8"},
        {"td_nvg.button_draw(3, 'b', 1, 2, 3, 4, 1, 0, 0, 1)", "nvg.button_draw 3 b 1 2 3 4 1,0,0,1"},
        {"td_nvg.slider_draw(0.5, 1, 2, 3, 4, 1, '1', 1)", "nvg.slider_draw 0.5 1 2 3 4 1,1,1,0"},
        {"td_nvg.label_draw(7, 1, 2, 3, 4, 0, 0, 0, 1)", "nvg.label_draw 7 1 2 3 4 0,0,0,1"},
        {"td_nvg.fill_paint_linear_gradient(1, 2, 3, 4, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8)",
         "nvg.fill_paint_linear_gradient 1 2 3 4 0.1,0.2,0.3,0.4 0.5,0.6,0.7,0.8"},
        {"td_nvg.fill_paint_box_gradient(1, 2, 3, 4, 5, 6, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8)",
         "nvg.fill_paint_box_gradient 1 2 3 4 5 6 0.1,0.2,0.3,0.4 0.5,0.6,0.7,0.8"},
        {"td_nvg.fill_paint_radial_gradient(1, 2, 3, 4, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8)",
         "nvg.fill_paint_radial_gradient 1 2 3 4 0.1,0.2,0.3,0.4 0.5,0.6,0.7,0.8"},
        // Numbers narrowed to single precision.
        {"td_nvg.translate(0.1, 1e300)", "nvg.translate 0.1 inf"},
        {"td_nvg.text_draw(20, 'sans', 9, 1, 2, 0.1, 0.2, 0.3, 0.4, 7)",
         "nvg.text_draw 20 sans 9 1 2 0.1 0.2 0.3 0.4 7"},
        {"td_nvg.text_params(33, 1.25, 0)", "nvg.text_params 33 1.25 0"},
        {"td_nvg.demo_draw(1, 2, 3, 4, 0.5)", "nvg.render_demo 1 2 3 4 0.5"},
        {"td_nvg.demo_graph_draw(1, 2, 3, 4, 5)", "nvg.demo_graph_draw 1 2 3 4 5"},
        {"td_nvg.demo_eyes_draw(1, 2, 3, 4, 5, 6, 7)", "nvg.demo_eyes_draw 1 2 3 4 5 6 7"},
        {"td_nvg.bezier_to(1, 2, 3, 4, 5, 6)", "nvg.bezier_to 1 2 3 4 5 6"},
        {"td_nvg.rounded_rect(1, 2, 3, 4, 5)", "nvg.rounded_rect 1 2 3 4 5"},
        {"td_nvg.ellipse(1, 2, 3, 4)", "nvg.ellipse 1 2 3 4"},
        {"td_nvg.stroke(2, 1, 1, 1, 1)", "nvg.stroke 2 1 1 1 1"},
        {"td_nvg.scale()", "nvg.scale 0 0"},
        {"td_nvg.end_frame()", "nvg.end_frame"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        // Entries from create() and from earlier rows would otherwise be counted with this row's
        // call.
        tdc::Journal::get().clear();
        ASSERT_EQ(lua_.run(r.call), "");
        const auto calls = layer_calls();
        // Exactly one entry is required: a call that reached the layer twice fails here, and one
        // that reached it never stops before calls[0] is read.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], r.reaches);
    }
}

TEST_F(NvgApiTest, TextBoundsBeforeAnyFontPushesFourZeros) {
    ASSERT_NE(create(), 0u);
    // select('#') counts the results themselves. Assigning to four names alone would drop a fifth
    // value without notice.
    EXPECT_EQ(lua_.eval("local n = select('#', td_nvg.text_bounds(1, 2, 'x')); "
                        "local a, b, c, d = td_nvg.text_bounds(1, 2, 'x'); "
                        "return n .. ':' .. a .. ',' .. b .. ',' .. c .. ',' .. d"),
              "4:0.0,0.0,0.0,0.0");
    EXPECT_FALSE(tdn_nanovg_text_bounds(1, 2, nullptr, "x")) << "a null bounds pointer";
    // The two entries come from the two text_bounds calls in the script; the call with a null
    // pointer must add none.
    EXPECT_EQ(count("nvg.text_bounds"), 2) << "the null pointer reached nothing";
}

TEST_F(NvgApiTest, InitAndTerminateWithoutAWindowReachNothing) {
    // No create() comes before this, so there is no window for init to attach a context to.
    EXPECT_FALSE(tdn_nanovg_init(true));
    EXPECT_FALSE(tdn_nanovg_terminate());
    EXPECT_EQ(lua_.run("td_nvg.init(1) td_nvg.terminate()"), "");
    EXPECT_EQ(count("nvg.init"), 0);
    EXPECT_EQ(count("nvg.terminate"), 0);
    // Every other export goes to the layer, which has no context and draws nothing.
    EXPECT_TRUE(tdn_nanovg_begin_frame(10, 10, 1));
    // True here does not mean that something was drawn: these calls succeed with no context, while
    // render_demo below reports false. The overlay count of 0 is what shows that nothing came out.
    EXPECT_TRUE(tdn_nanovg_rect(0, 0, 1, 1));
    EXPECT_TRUE(tdn_nanovg_end_frame());
    EXPECT_FALSE(tdn_nanovg_render_demo(0, 0, 10, 10, 0));
    EXPECT_EQ(count("renderer.overlay_draw"), 0);
}

TEST_F(NvgApiTest, EachFrameEndDrawsOneQuadOfTheContextsTexture) {
    const tdc::u32 id = create();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(tdn_nanovg_init(true));
    EXPECT_EQ(count("nvg.init "), 1);
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(tdn_nanovg_begin_frame(64, 48, 1));
        ASSERT_TRUE(tdn_nanovg_rect(4, 4, 8, 8));
        ASSERT_TRUE(tdn_nanovg_fill_color(1, 0, 0, 1));
        ASSERT_TRUE(tdn_nanovg_end_frame());
        // The journal is not cleared between frames, so one draw and one upload per frame make the
        // totals equal the frame number. A second upload in either frame would show up here.
        EXPECT_EQ(count("renderer.overlay_draw "), frame);
        EXPECT_EQ(count("renderer.upload_to_gpu_memory"), frame);
        tdc::OverlayBatch batch;
        ASSERT_TRUE(renderer_of(id)->last_overlay(&batch));
        ASSERT_EQ(batch.lists.size(), 1u);
        ASSERT_EQ(batch.lists[0].commands.size(), 1u);
        EXPECT_EQ(batch.lists[0].vertices.size(), 4u);
        EXPECT_EQ(batch.lists[0].commands[0].texture, tdc::nvg::texture());
        EXPECT_EQ(batch.display_size[0], 64.0f);
        EXPECT_EQ(batch.display_size[1], 48.0f);
        const tdc::Texture* t = tdc::nvg::texture()->get_texture();
        ASSERT_NE(t->get_pixels(), nullptr);
        // Pixel (5, 5) lies in the rectangle from 4 to 12; its byte offset is (5 * 64 + 5) * 4 =
        // 1300. Pixel (30, 30), checked below, is outside and must stay transparent.
        const tdc::u8* px = t->get_pixels() + (5 * 64 + 5) * 4;
        EXPECT_EQ(px[0], 255);
        EXPECT_EQ(px[3], 255);
        EXPECT_EQ(t->get_pixels()[(30 * 64 + 30) * 4 + 3], 0);
    }
    // The image has to be finished before it is drawn, so the layer's frame end must stand ahead
    // of the first overlay draw in the journal.
    EXPECT_LT(tdc::Journal::get().find("nvg.end_frame"), tdc::Journal::get().find("renderer.overlay_draw "));
    ASSERT_TRUE(tdn_nanovg_terminate());
    // Terminate must give up the texture exactly once, although two frames used it.
    EXPECT_EQ(count("renderer.texture_unload"), 1);
    EXPECT_EQ(tdc::nvg::texture(), nullptr);
}

TEST_F(NvgApiTest, AWindowLeftWithItsContextTakesItAlong) {
    const tdc::u32 id = create();
    ASSERT_TRUE(tdn_nanovg_init(true));
    // The renderer's pointer is fetched before the kill, because the window it is read from is
    // gone afterwards.
    tdc::Renderer* r = window(id)->renderer;
    ASSERT_TRUE(tdc::nvg::has_context(r));
    ASSERT_TRUE(engine.core3d_kill_window3d(id));
    EXPECT_FALSE(tdc::nvg::has_context(r));
    EXPECT_EQ(tdc::nvg::texture(), nullptr);
}

}  // namespace
