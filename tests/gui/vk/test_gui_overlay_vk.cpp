// The Vulkan renderer's overlay draw against pixels on lavapipe, with the validation layer watching:
// the known batch's regions, the clip edge, the clear colour around them, the window's image drawn
// into while a render target is bound, batches it refuses or draws nothing of, two draws in a
// frame, a resize between frames, and a ring that grows once over many frames.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gpu-programs/gpu_test_support.h"
#include "gui/overlay_batches.h"
#include "vk_renderer.h"
#include "vk_test_support.h"

namespace {

using gui_test::Rgba;

constexpr Rgba kClear{0, 64, 128, 255};

class VkOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { open(1); }
    void TearDown() override {
        close();
        watch_.check();
        if (HasFailure()) std::fprintf(stderr, "traces:\n%s", traces_.all().c_str());
    }

    void open(tdc::u32 frames) {
        renderer_ = std::make_unique<tdc::VkRenderer>();
        renderer_->set_options("validation");
        renderer_->set_max_frames_in_flight(frames);
        ASSERT_TRUE(renderer_->init());
        window_ = renderer_->render_window_obtain();
        tdc::RenderWindowData data;
        data.width = data.height = gui_test::kBatchSide;
        ASSERT_TRUE(renderer_->render_window_create(window_, data, nullptr));
        ASSERT_TRUE(renderer_->make_current(window_, true));
        gpu_ = renderer_->get_default_gpu();
    }
    void close() {
        if (window_) renderer_->render_window_dispose(window_);
        window_ = nullptr;
        renderer_.reset();
    }

    // The window cleared to the clear colour, in an open frame.
    void begin() {
        renderer_->frame_begin(gpu_, window_);
        renderer_->set_viewport(gpu_, 0, 0, static_cast<tdc::i32>(window_->data.width),
                                static_cast<tdc::i32>(window_->data.height));
        renderer_->clear_color_buffer_4f(0.0f, 0.25f, 0.5f, 1.0f);
    }
    bool overlay(const tdc::OverlayBatch& batch) {
        std::vector<tdc::OverlayList> lists;
        return renderer_->overlay_draw(gpu_, window_, batch.view(lists));
    }
    tdc::PresentedImage present() {
        tdc::PresentedImage img;
        EXPECT_TRUE(renderer_->frame_end(gpu_, window_));
        EXPECT_TRUE(renderer_->present(gpu_, window_));
        EXPECT_TRUE(renderer_->read_presented_image(window_, &img));
        return img;
    }
    // A frame cleared to the clear colour with the batch drawn over it, as presented.
    tdc::PresentedImage draw(const tdc::OverlayBatch& batch, bool* drawn = nullptr) {
        begin();
        const bool ok = overlay(batch);
        if (drawn) *drawn = ok;
        return present();
    }
    static Rgba at(const tdc::PresentedImage& img, int x, int y) { return gui_test::pixel_at(img, x, y); }
    static bool near(Rgba a, Rgba b) { return gui_test::within_a_level(a, b); }
    static std::string text(Rgba c) { return gui_test::rgba_text(c); }

    vk_test::ValidationWatch watch_;
    gpu_test::Traces traces_;
    std::unique_ptr<tdc::VkRenderer> renderer_;
    tdc::RenderWindow* window_ = nullptr;
    tdc::RendererGpu* gpu_ = nullptr;
};

// The known batch's regions: each centre within a level of what straight alpha gives, the clip
// edge exact, and every pixel outside them the clear colour.
TEST_F(VkOverlayTest, TheKnownBatchDrawsItsRegionsAndNothingElse) {
    const auto quarters = gui_test::quarter_texture();
    bool drawn = false;
    const tdc::PresentedImage img = draw(gui_test::known_batch(quarters->get_data_ptr()), &drawn);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(img.width, static_cast<tdc::u32>(gui_test::kBatchSide));
    ASSERT_EQ(at(img, 80, 80), kClear);
    for (const std::string& fault : gui_test::known_batch_faults(img, kClear)) ADD_FAILURE() << fault;
}

// A script's render target stays bound for its clears, and the batch still reaches the window.
TEST_F(VkOverlayTest, ABoundRenderTargetKeepsItsClearsAndTheWindowShowsTheBatch) {
    const auto quarters = gui_test::quarter_texture();
    begin();
    tdc::RenderTarget* target = renderer_->render_target_create(32, 32);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(renderer_->render_target_bind(target));
    renderer_->clear_color_buffer_4f(1, 0, 0, 1);
    EXPECT_TRUE(overlay(gui_test::known_batch(quarters->get_data_ptr())));
    EXPECT_EQ(renderer_->render_target_get_current(), target);
    renderer_->clear_color_buffer_4f(0, 1, 0, 1);  // still into the target
    ASSERT_TRUE(renderer_->render_target_unbind(nullptr));
    const tdc::PresentedImage img = present();
    EXPECT_TRUE(near(at(img, 32, 32), {255, 0, 0, 255})) << text(at(img, 32, 32));
    EXPECT_EQ(at(img, 80, 80), kClear);
    tdc::PresentedImage colour;
    ASSERT_TRUE(renderer_->render_target_read(target, &colour));
    EXPECT_TRUE(vk_test::all(colour, vk_test::kGreen));
    EXPECT_TRUE(renderer_->render_target_destroy(target));
}

// Batches that are refused (false, one trace) and batches with nothing to draw (true): the image
// keeps its clear colour, and the layer stays silent.
TEST_F(VkOverlayTest, BadBatchesAreRefusedOrDrawNothing) {
    const auto quarters = gui_test::quarter_texture();
    struct Case {
        const char* what;
        void (*spoil)(tdc::OverlayBatch&);
        bool answer;
        const char* trace;
    };
    const Case cases[] = {
        {"no lists", [](tdc::OverlayBatch& b) { b.lists.clear(); }, true, nullptr},
        {"lists of no vertices with commands of no indices",
         [](tdc::OverlayBatch& b) {
             for (auto& l : b.lists) {
                 l.vertices.clear();
                 l.indices.clear();
                 for (auto& c : l.commands) c.index_count = c.index_offset = c.vertex_offset = 0;
             }
         },
         true, nullptr},
        {"clip rectangles outside the window or inverted",
         [](tdc::OverlayBatch& b) {
             for (auto& l : b.lists)
                 for (auto& c : l.commands) {
                     const float x0 = c.clip[0];
                     c.clip[0] = c.clip[2];
                     c.clip[2] = x0;
                 }
             b.lists[1].commands[0].clip[0] = 300;
             b.lists[1].commands[0].clip[2] = 400;
         },
         true, nullptr},
        {"a display of no size", [](tdc::OverlayBatch& b) { b.display_size[0] = 0; }, true, nullptr},
        {"a vertex offset past the vertices",
         [](tdc::OverlayBatch& b) { b.lists[1].commands[0].vertex_offset = 80000; }, false,
         "overlay_draw: list"},
        {"a clip rectangle of NaN", [](tdc::OverlayBatch& b) { b.lists[0].commands[0].clip[1] = NAN; }, false,
         "overlay_draw: list"},
        {"a batch past the ring's cap",
         [](tdc::OverlayBatch& b) { b.lists[1].vertices.resize((tdc::VkOverlay::kMaxSlotBytes / 20) + 1); },
         false, "past the overlay ring"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tdc::OverlayBatch batch = gui_test::known_batch(quarters->get_data_ptr());
        c.spoil(batch);
        const int traced = c.trace ? traces_.count(c.trace) : 0;
        bool drawn = !c.answer;
        const tdc::PresentedImage img = draw(batch, &drawn);
        EXPECT_EQ(drawn, c.answer);
        EXPECT_TRUE(vk_test::all(img, kClear)) << text(at(img, 32, 32));
        if (c.trace) {
            EXPECT_EQ(traces_.count(c.trace), traced + 1) << traces_.all();
        }
    }
}

// A render pass a script opened on the frame's command buffer is the script's: the batch is refused
// with a trace, and the pass goes on as it was.
TEST_F(VkOverlayTest, AScriptsOpenRenderPassRefusesTheBatch) {
    const auto quarters = gui_test::quarter_texture();
    begin();
    ASSERT_TRUE(renderer_->command_list_render_pass_begin(nullptr, false));
    const int traced = traces_.count("a render pass is open");
    EXPECT_FALSE(overlay(gui_test::known_batch(quarters->get_data_ptr())));
    EXPECT_EQ(traces_.count("a render pass is open"), traced + 1);
    EXPECT_TRUE(renderer_->command_list_render_pass_end(nullptr));
    EXPECT_TRUE(vk_test::all(present(), kClear));
}

// Two batches in one frame, the second too large for what the first left of the slot: the slot
// grows while the first batch's draws still read the buffer it replaces.
TEST_F(VkOverlayTest, TwoDrawsInAFrameBothShow) {
    tdc::OverlayBatch small;
    small.display_size[0] = small.display_size[1] = gui_test::kBatchSide;
    small.lists.resize(1);
    gui_test::add_quad(small.lists[0], 0, 0, 64, 64, {255, 0, 0, 255});
    tdc::OverlayBatch large;
    large.display_size[0] = large.display_size[1] = gui_test::kBatchSide;
    large.lists.resize(1);
    large.lists[0].vertices.resize(200000);
    gui_test::add_quad(large.lists[0], 192, 192, 256, 256, {0, 0, 255, 255});
    begin();
    EXPECT_TRUE(overlay(small));
    EXPECT_TRUE(overlay(large));
    const tdc::PresentedImage img = present();
    EXPECT_EQ(at(img, 32, 32), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 224, 224), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(img, 128, 128), kClear);
    tdc::VkRenderer::OverlayRing ring;
    ASSERT_TRUE(renderer_->overlay_ring(window_, &ring));
    EXPECT_EQ(ring.growths, 1u);
}

// The window resized between two frames: the next batch draws at the new size.
TEST_F(VkOverlayTest, ABatchAfterAResizeDrawsAtTheNewSize) {
    const auto quarters = gui_test::quarter_texture();
    const tdc::OverlayBatch batch = gui_test::known_batch(quarters->get_data_ptr());
    draw(batch);
    window_->update_size(320, 200);
    const tdc::PresentedImage img = draw(batch);
    ASSERT_EQ(img.width, 320u);
    ASSERT_EQ(img.height, 200u);
    EXPECT_TRUE(near(at(img, 32, 32), {255, 0, 0, 255})) << text(at(img, 32, 32));
    EXPECT_TRUE(near(at(img, 56, 152), gui_test::kQuarterColours[3])) << text(at(img, 56, 152));
    EXPECT_EQ(at(img, 300, 100), kClear);
    EXPECT_EQ(at(img, 127, 150), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(at(img, 128, 150), kClear);
}

// A window closed in the middle of a frame that drew a batch, and another after two frames in
// flight drew theirs: what the batches used goes with the window, and the layer sees nothing left
// in use or undestroyed.
TEST_F(VkOverlayTest, AWindowClosedMidFrameLeavesNothingInFlight) {
    const auto quarters = gui_test::quarter_texture();
    const tdc::OverlayBatch batch = gui_test::known_batch(quarters->get_data_ptr());
    begin();
    EXPECT_TRUE(overlay(batch));
    close();
    open(2);
    draw(batch);
    begin();
    EXPECT_TRUE(overlay(batch));
    EXPECT_TRUE(renderer_->frame_end(gpu_, window_));  // submitted, not waited for
    close();
}

// Frames in flight write their own slots: over 300 frames of the same batch each slot grows
// once, at its first batch, and never again.
TEST_F(VkOverlayTest, ThreeHundredFramesGrowTheRingOnce) {
    close();
    open(2);
    const auto quarters = gui_test::quarter_texture();
    const tdc::OverlayBatch batch = gui_test::known_batch(quarters->get_data_ptr());
    tdc::PresentedImage img;
    for (int frame = 0; frame < 300; ++frame) img = draw(batch);
    tdc::VkRenderer::OverlayRing ring;
    ASSERT_TRUE(renderer_->overlay_ring(window_, &ring));
    EXPECT_EQ(ring.slots, 2u);
    EXPECT_EQ(ring.growths, 2u);
    EXPECT_EQ(ring.bytes, 2 * (tdc::VkOverlay::kFirstSlotBytes * 8));
    EXPECT_TRUE(near(at(img, 224, 32), {255, 255, 0, 255})) << text(at(img, 224, 32));
}

}  // namespace
