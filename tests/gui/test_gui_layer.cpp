// The GUI layer on recording renderers: contexts per window and their selection per thread, the
// ended frame's batch drawn later, the font atlas's uploads, fonts built through our stb units, and
// the display size a frame takes.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "gui/gui_layer_fixture.h"
#include "tdc/texture.h"

namespace {

using gui_test::GuiDriver;
using gui_test::GuiLayerTest;

TEST_F(GuiLayerTest, EachWindowHasItsOwnContextSelectedPerThread) {
    tdc::NullRenderer *r1 = nullptr, *r2 = nullptr;
    tdc::RenderWindow* w1 = open_window(&r1);
    tdc::RenderWindow* w2 = open_window(&r2);
    EXPECT_TRUE(tdc::imgui::init(r1, w1));
    EXPECT_TRUE(tdc::imgui::init(r1, w1)) << "a second init keeps the context";
    EXPECT_EQ(tdc::imgui::context_count(), 1u);
    EXPECT_FALSE(tdc::imgui::select(w2, r2));
    EXPECT_TRUE(tdc::imgui::init_v2(r2, w2, nullptr));
    EXPECT_EQ(tdc::imgui::context_count(), 2u);

    // A frame of one window is not the other's.
    ASSERT_TRUE(tdc::imgui::select(w1, r1));
    tdc::imgui::frame_begin(100, 100, 0, 0, false, false, 0.0f, 0.01f);
    ASSERT_TRUE(tdc::imgui::select(w2, r2));
    EXPECT_FALSE(tdc::imgui::frame_is_open());
    // Nor another thread's, which has selected nothing.
    std::thread([&] {
        EXPECT_FALSE(tdc::imgui::frame_is_open());
        EXPECT_TRUE(tdc::imgui::select(w1, r1));
        EXPECT_TRUE(tdc::imgui::frame_is_open());
    }).join();
    ASSERT_TRUE(tdc::imgui::select(w1, r1));
    EXPECT_TRUE(tdc::imgui::frame_is_open());
    tdc::imgui::frame_end();

    // No renderer: refused. No render window: keyed by the renderer.
    EXPECT_FALSE(tdc::imgui::init(nullptr, w1));
    EXPECT_TRUE(traces_.contains("no renderer to make the GUI context on"));
    tdc::NullRenderer* r3 = nullptr;
    open_window(&r3);
    EXPECT_TRUE(tdc::imgui::init(r3, nullptr));
    EXPECT_TRUE(tdc::imgui::has_context(nullptr, r3));
    EXPECT_EQ(tdc::imgui::context_count(), 3u);
}

TEST_F(GuiLayerTest, TerminateEndsTheContextOfItsRendererOrTheSelectedOne) {
    tdc::NullRenderer *r1 = nullptr, *r2 = nullptr;
    tdc::RenderWindow* w1 = open_window(&r1);
    tdc::RenderWindow* w2 = open_window(&r2);
    GuiDriver d1(r1, w1, 100, 100);
    d1.run(1);
    ASSERT_TRUE(tdc::imgui::frame_render(r1));
    GuiDriver d2(r2, w2, 100, 100);  // selected now
    tdc::Journal::get().clear();

    tdc::imgui::terminate(r1);
    EXPECT_FALSE(tdc::imgui::has_context(w1, r1));
    EXPECT_TRUE(tdc::imgui::has_context(w2, r2));
    EXPECT_EQ(journalled("renderer.texture_unload"), 1) << "its uploaded atlas";
    tdc::imgui::terminate(nullptr);
    EXPECT_FALSE(tdc::imgui::has_context(w2, r2));
    EXPECT_EQ(journalled("renderer.texture_unload"), 1) << "w2's atlas was never uploaded";
    EXPECT_EQ(journalled("imgui.terminate (null)"), 1);
    tdc::imgui::terminate(nullptr);
    EXPECT_EQ(tdc::imgui::context_count(), 0u);
    // An open frame is closed on the way.
    GuiDriver d3(r1, w1, 100, 100);
    tdc::imgui::frame_begin(100, 100, 0, 0, false, false, 0.0f, 0.01f);
    tdc::imgui::frame_show_test_window();
    tdc::imgui::terminate(r1);
    EXPECT_EQ(tdc::imgui::context_count(), 0u);
}

TEST_F(GuiLayerTest, TheEndedFrameIsDrawnEvenAfterTheNextFrameBegan) {
    tdc::NullRenderer* r = nullptr;
    tdc::RenderWindow* w = open_window(&r);
    EXPECT_TRUE(tdc::imgui::init(r, w));
    EXPECT_FALSE(tdc::imgui::frame_render(r)) << "no frame ended since init";
    EXPECT_EQ(r->overlay_draw_count(), 0u);

    GuiDriver driver(r, w, 640, 480);
    const std::vector<tdc::OverlayBatch> batches =
        driver.run(2, [](size_t) { tdc::imgui::frame_show_test_window(); });
    const tdc::OverlayBatch& ended = batches.back();
    ASSERT_FALSE(ended.lists.empty());
    EXPECT_GT(gui_test::vertex_count(ended), 100u);
    EXPECT_EQ(ended.display_size[0], 640.0f);
    EXPECT_EQ(ended.lists[0].commands.front().texture_key, tdc::imgui::kAtlasTexture);

    // Another frame begins with another window in it, and is not ended.
    tdc::imgui::frame_begin(640, 480, 0, 0, false, false, 0.0f, 0.01f);
    tdc::imgui::show_metrics_window();
    ASSERT_TRUE(tdc::imgui::frame_render(r));
    tdc::OverlayBatch drawn;
    ASSERT_TRUE(r->last_overlay(&drawn));
    ASSERT_EQ(drawn.lists.size(), ended.lists.size());
    for (size_t l = 0; l < drawn.lists.size(); ++l) {
        ASSERT_EQ(drawn.lists[l].vertices.size(), ended.lists[l].vertices.size());
        EXPECT_EQ(std::memcmp(drawn.lists[l].vertices.data(), ended.lists[l].vertices.data(),
                              ended.lists[l].vertices.size() * sizeof(tdc::OverlayVertex)),
                  0);
        EXPECT_EQ(drawn.lists[l].indices, ended.lists[l].indices);
        ASSERT_EQ(drawn.lists[l].commands.size(), ended.lists[l].commands.size());
        for (size_t c = 0; c < drawn.lists[l].commands.size(); ++c) {
            const tdc::OverlayCommand& a = drawn.lists[l].commands[c];
            const tdc::OverlayCommand& b = ended.lists[l].commands[c];
            EXPECT_EQ(a.index_offset, b.index_offset);
            EXPECT_EQ(a.index_count, b.index_count);
            EXPECT_EQ(a.vertex_offset, b.vertex_offset);
            EXPECT_EQ(a.texture, b.texture) << "the atlas's texture data";
        }
    }
    tdc::imgui::frame_end();
}

TEST_F(GuiLayerTest, TheAtlasUploadsOnceAndAgainOnlyAfterItChanged) {
    tdc::NullRenderer* r = nullptr;
    tdc::RenderWindow* w = open_window(&r);
    GuiDriver driver(r, w, 320, 240);
    for (int i = 0; i < 3; ++i) {
        driver.run(1);
        ASSERT_TRUE(tdc::imgui::frame_render(r));
    }
    EXPECT_EQ(journalled("renderer.upload_to_gpu_memory"), 1);
    EXPECT_EQ(tdc::imgui::atlas_upload_count(), 1u);

    tdc::imgui::atlas_changed();
    for (int i = 0; i < 2; ++i) {
        driver.run(1);
        ASSERT_TRUE(tdc::imgui::frame_render(r));
    }
    EXPECT_EQ(journalled("renderer.upload_to_gpu_memory"), 2);
    EXPECT_EQ(tdc::imgui::atlas_upload_count(), 2u);

    // A failed upload draws nothing and tries again at the next render.
    tdc::imgui::atlas_changed();
    driver.run(1);
    r->fail("upload_to_gpu_memory");
    EXPECT_FALSE(tdc::imgui::frame_render(r));
    r->fail("upload_to_gpu_memory", false);
    EXPECT_TRUE(tdc::imgui::frame_render(r));
    EXPECT_EQ(tdc::imgui::atlas_upload_count(), 3u);

    tdc::Journal::get().clear();
    tdc::imgui::terminate(r);
    EXPECT_EQ(journalled("renderer.texture_unload"), 1);
}

std::vector<tdc::u8> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ImGui's atlas is packed by our stb_rect_pack and rasterised by our stb_truetype: built from the
// same headers, their structures are the ones ImGui was compiled with, or the glyphs come out wrong.
TEST_F(GuiLayerTest, TheDefaultFontAndATrueTypeFaceBuildThroughOurStbUnits) {
    tdc::NullRenderer* r = nullptr;
    tdc::RenderWindow* w = open_window(&r);
    GuiDriver driver(r, w, 320, 240);
    std::vector<tdc::u8> face = read_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_GT(face.size(), 100000u);
    ImFont* dejavu = tdc::imgui::add_font_ttf_copy(face.data(), face.size(), 32.0f, nullptr);
    ASSERT_NE(dejavu, nullptr);
    // The caller's bytes may go at once: the atlas has its copy.
    std::vector<tdc::u8>().swap(face);
    driver.run(1, [](size_t) { tdc::imgui::frame_show_test_window(); });
    {
        tdc::imgui::GuiScope scope("test", false);
        ASSERT_TRUE(scope);
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        ASSERT_TRUE(atlas.IsBuilt());
        ASSERT_EQ(atlas.Fonts.Size, 2);
        // The default font's glyphs are 7 pixels wide at 13 pixels. DejaVu Sans's A advances 1401
        // units of its ascent plus descent of 2384, its ascent 1901 of them, at 32 pixels.
        const ImFontGlyph* proggy = atlas.Fonts[0]->FindGlyphNoFallback('A');
        ASSERT_NE(proggy, nullptr);
        EXPECT_FLOAT_EQ(proggy->AdvanceX, 7.0f);
        const ImFontGlyph* a = dejavu->FindGlyphNoFallback('A');
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->AdvanceX, 32.0f * 1401.0f / 2384.0f, 0.25f);
        EXPECT_GT(a->X1 - a->X0, 15.0f);
        EXPECT_GT(a->U1, a->U0);
        EXPECT_NEAR(dejavu->Ascent, 32.0f * 1901.0f / 2384.0f, 1.0f);
    }
    // The pixels behind the glyph are there.
    tdc::OverlayBatch batch;
    ASSERT_TRUE(tdc::imgui::copy_last_batch(&batch));
    ASSERT_FALSE(batch.lists.empty());
    const tdc::Texture* atlas = batch.lists[0].commands.front().texture->get_texture();
    ASSERT_NE(atlas, nullptr);
    size_t lit = 0;
    for (size_t i = 3; i < atlas->get_data_size(); i += 4) lit += atlas->get_pixels()[i] > 128 ? 1 : 0;
    EXPECT_GT(lit, 5000u);

    // Bytes that are not a font, a size of 0 and a height that is not a size are refused.
    const tdc::u8 junk[64] = {1, 2, 3};
    EXPECT_EQ(tdc::imgui::add_font_ttf_copy(junk, sizeof(junk), 16.0f, nullptr), nullptr);
    EXPECT_EQ(tdc::imgui::add_font_ttf_copy(junk, 0, 16.0f, nullptr), nullptr);
    std::vector<tdc::u8> again = read_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(tdc::imgui::add_font_ttf_copy(again.data(), again.size(), NAN, nullptr), nullptr);
    EXPECT_TRUE(traces_.contains("not a single TrueType font"));
    // Nor inside a frame, where ImGui's atlas is locked (traced anew: the site's repeats collapse).
    tdn::failure_traces_reset();
    tdc::imgui::frame_begin(320, 240, 0, 0, false, false, 0.0f, 0.01f);
    EXPECT_EQ(tdc::imgui::add_font_ttf_copy(again.data(), again.size(), 16.0f, nullptr), nullptr);
    tdc::imgui::frame_end();
    EXPECT_TRUE(traces_.contains("fonts are added between GUI frames"));
}

TEST_F(GuiLayerTest, TheDisplayIsTheWindowsSizeUnlessGivenAndAtMost16384) {
    tdc::NullRenderer* r = nullptr;
    tdc::RenderWindow* w = open_window(&r, 300, 200);
    EXPECT_TRUE(tdc::imgui::init(r, w));
    struct Row {
        int width, height;
        float shown_width, shown_height;
    };
    for (const Row& row : {Row{0, -5, 300, 200}, Row{64, 32, 64, 32}, Row{100000, 16385, 16384, 16384}}) {
        tdc::imgui::frame_begin(row.width, row.height, 0, 0, false, false, 0.0f, 0.01f);
        tdc::imgui::frame_end();
        tdc::OverlayBatch b;
        ASSERT_TRUE(tdc::imgui::copy_last_batch(&b));
        EXPECT_EQ(b.display_size[0], row.shown_width);
        EXPECT_EQ(b.display_size[1], row.shown_height);
    }
}

}  // namespace

namespace {

// The new-version window: while shown, every frame of every context ends with it.
TEST_F(GuiLayerTest, TheNewVersionWindowIsShownInEveryContextWhileItIsSet) {
    tdc::NullRenderer *r1 = nullptr, *r2 = nullptr;
    tdc::RenderWindow* w1 = open_window(&r1);
    tdc::RenderWindow* w2 = open_window(&r2);
    GuiDriver d1(r1, w1, 640, 480), d2(r2, w2, 640, 480);
    const auto shown = [] {
        tdc::imgui::GuiScope scope("test", false);
        const ImGuiWindow* w = ImGui::FindWindowByName("Update ready###tdc_new_version");
        return w && w->Active;
    };
    tdc::imgui::set_new_version_window_data(true, "Update ready", "A new version: %s %n", nullptr);
    EXPECT_EQ(journalled("imgui.new_version_window 1 Update ready|A new version: %s %n|(null)"), 1);
    for (GuiDriver* d : {&d1, &d2}) {
        d->run(2);
        EXPECT_TRUE(shown());
    }
    tdc::imgui::set_new_version_window_data(false, nullptr, nullptr, nullptr);
    d1.run(1);
    EXPECT_FALSE(shown());
}

}  // namespace
