// What the GUI families build on: the frame guard, the open pairs, the frame-end hooks, the add-on
// slots, the number and format checks, the texts ImGui must never see as null, and the texture
// table whose textures may go before the frame is drawn.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>

#include "gui/gui_layer_fixture.h"
#include "tdc/texture.h"

namespace {

using gui_test::GuiDriver;
using gui_test::GuiLayerTest;

// A family's frame-end hook, registered once: it closes the style push that its test left open
// and notes whether the script's window was still open when it ran (before ImGui's recovery).
struct HookRecord {
    // The hook stays registered for the whole test program, so it does nothing until a test sets
    // this.
    bool armed = false;
    bool saw_window_open = false;
    bool closed = false;
};
HookRecord g_hook;
void test_family_hook(tdc::imgui::Context&) {
    if (!g_hook.armed) return;
    // ImGui puts a fallback window of its own on the stack at the start of a frame, so a size of 1
    // means no script window. With "left open" begun and not ended the size is 2.
    g_hook.saw_window_open = GImGui->CurrentWindowStack.Size > 1;
    // The depth is asked first because leaving a pair that is not open is itself traced as a
    // failure. The layer's count and ImGui's style stack must go down together: pair_leave lowers
    // the first, PopStyleVar the second.
    if (tdc::imgui::pair_depth(tdc::imgui::Pair::style_var) > 0 &&
        tdc::imgui::pair_leave(tdc::imgui::Pair::style_var, "test family")) {
        ImGui::PopStyleVar();
        g_hook.closed = true;
    }
}
// The comma expression turns the registration into the initial value of a bool, so it runs during
// static initialisation, before a test can begin a frame.
[[maybe_unused]] const bool g_hook_registered =
    (tdc::imgui::add_frame_end_hook("test family", test_family_hook), true);

// A family's per-context state.
struct CountedSlot : tdc::imgui::ContextSlot {
    // Shared by all instances and moved only by the constructor and destructor, so it shows when a
    // context makes and frees its slot.
    static inline int alive = 0;
    CountedSlot() { ++alive; }
    ~CountedSlot() override { --alive; }
    // Starts at 0 in a new slot, so a total of 2 after two separate lookups proves that both
    // reached the same object.
    int uses = 0;
};

class GuiInterfaces : public GuiLayerTest {
protected:
    // After init the new context is the selected one of this thread. The tests rely on that: they
    // call frame_begin without a select of their own.
    void SetUp() override {
        GuiLayerTest::SetUp();
        window_ = open_window(&renderer_);
        ASSERT_TRUE(tdc::imgui::init(renderer_, window_));
    }
    tdc::NullRenderer* renderer_ = nullptr;
    tdc::RenderWindow* window_ = nullptr;
};

TEST_F(GuiInterfaces, TheFrameGuardAnswersFalseOutsideAFrameTracedOncePerSite) {
    // Three refusals under one site name leave a single trace, because repeats of a site within a
    // short time are only counted.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tdc::imgui::need_frame("probe_site"));
    EXPECT_EQ(traces_.count("probe_site"), 1);
    // A context is enough here; need_frame asks for an open frame on top of it.
    EXPECT_TRUE(tdc::imgui::need_context("probe_site"));
    tdc::imgui::frame_begin(100, 100, 0, 0, false, false, 0.0f, 0.01f);
    EXPECT_TRUE(tdc::imgui::need_frame("probe_site"));
    tdc::imgui::frame_end();
    // With nothing selected, neither.
    tdc::NullRenderer* other = nullptr;
    EXPECT_FALSE(tdc::imgui::select(open_window(&other), other));
    // A failed select does not fall back to the context selected before, so this thread now has
    // none. The site name is a new one, since a repeat of "probe_site" could be collapsed and
    // leave no trace to find.
    EXPECT_FALSE(tdc::imgui::need_context("other_site"));
    EXPECT_TRUE(traces_.contains("other_site"));
}

TEST_F(GuiInterfaces, PairsAreLeftOnlyWhenOpen) {
    EXPECT_FALSE(tdc::imgui::pair_can_enter("pairs outside")) << "outside a frame";
    tdc::imgui::frame_begin(100, 100, 0, 0, false, false, 0.0f, 0.01f);
    // False tells the caller not to make the matching ImGui call, which would find nothing to end.
    EXPECT_FALSE(tdc::imgui::pair_leave(tdc::imgui::Pair::tree, "pairs"));
    EXPECT_TRUE(traces_.contains("no tree node is open to end"));
    ASSERT_TRUE(tdc::imgui::pair_can_enter("pairs"));
    // Only the layer's bookkeeping is driven here: no ImGui window is begun, so the counts alone
    // decide what may be left.
    tdc::imgui::pair_enter(tdc::imgui::Pair::window);
    tdc::imgui::pair_enter(tdc::imgui::Pair::child);
    // Each kind has its own depth, so the child opened inside the window does not raise this to 2.
    EXPECT_EQ(tdc::imgui::pair_depth(tdc::imgui::Pair::window), 1u);
    // The end of a window must match the innermost one: here the child.
    EXPECT_FALSE(tdc::imgui::pair_leave(tdc::imgui::Pair::window, "pairs"));
    // The refused leave above changed nothing: child and window are both still open and can be
    // left in the right order, innermost first.
    EXPECT_TRUE(tdc::imgui::pair_leave(tdc::imgui::Pair::child, "pairs"));
    EXPECT_TRUE(tdc::imgui::pair_leave(tdc::imgui::Pair::window, "pairs"));
    EXPECT_EQ(tdc::imgui::pair_depth(tdc::imgui::Pair::window), 0u);
    // Left open at frame end: forgotten.
    tdc::imgui::pair_enter(tdc::imgui::Pair::style_color);
    tdc::imgui::frame_end();
    EXPECT_EQ(tdc::imgui::pair_depth(tdc::imgui::Pair::style_color), 0u);
}

TEST_F(GuiInterfaces, AFrameEndHookClosesWhatItsFamilyLeftOpenBeforeTheRecovery) {
    // The record is a global that outlives each test, so the flags of an earlier run are cleared
    // before the hook is armed.
    g_hook = {};
    g_hook.armed = true;
    tdc::imgui::frame_begin(200, 200, 0, 0, false, false, 0.0f, 0.01f);
    {
        tdc::imgui::GuiScope scope("test family", true);
        ASSERT_TRUE(scope);
        // Neither this Begin nor the push below is closed by the test. The push is also entered as
        // a pair, which is how the hook finds it; the window is not, so it is left to ImGui's
        // recovery.
        ImGui::Begin("left open");
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
        tdc::imgui::pair_enter(tdc::imgui::Pair::style_var);
    }
    tdc::imgui::frame_end();
    // Disarmed before the driver runs another frame, so that the hook cannot overwrite what it
    // noted in this one.
    g_hook.armed = false;
    EXPECT_TRUE(g_hook.saw_window_open);
    EXPECT_TRUE(g_hook.closed);
    EXPECT_TRUE(traces_.contains("Recovered from missing End() for 'left open'"));
    EXPECT_FALSE(traces_.contains("PopStyleVar")) << "the hook closed it first";
    // The next frame is a frame like any.
    GuiDriver(renderer_, window_, 200, 200).run(1, [](size_t) { tdc::imgui::frame_show_test_window(); });
    EXPECT_TRUE(tdc::imgui::frame_render(renderer_));
}

TEST_F(GuiInterfaces, ASlotLivesAsLongAsItsContext) {
    {
        // No frame is open here: with false as its second argument the scope needs only a context.
        tdc::imgui::GuiScope scope("slots", false);
        ASSERT_TRUE(scope);
        tdc::imgui::context_slot<CountedSlot>(scope.context()).uses++;
        tdc::imgui::context_slot<CountedSlot>(scope.context()).uses++;
        EXPECT_EQ(tdc::imgui::context_slot<CountedSlot>(scope.context()).uses, 2);
    }
    // The scope has ended and the slot is still alive, so the context owns it. Three lookups made
    // one object, not three.
    EXPECT_EQ(CountedSlot::alive, 1);
    tdc::imgui::terminate(renderer_);
    EXPECT_EQ(CountedSlot::alive, 0);
}

TEST_F(GuiInterfaces, NumbersAndFormatsAreCheckedBeforeImGuiSeesThem) {
    struct Coord {
        float value;
        bool ok;
    };
    // The bound of one million is inclusive. A float holds 1000000 and 1000001 exactly, so these
    // rows sit on both sides of it without rounding. NaN needs its own row because every ordered
    // comparison with it is false, and a test for "too large" alone would let it through.
    for (const Coord& c :
         {Coord{0, true}, Coord{-1e6f, true}, Coord{1e6f, true}, Coord{1000001.0f, false},
          Coord{-2e9f, false}, Coord{NAN, false}, Coord{INFINITY, false}, Coord{-INFINITY, false}})
        EXPECT_EQ(tdc::imgui::coord_ok(c.value), c.ok) << c.value;

    // The format later meets exactly this many floating-point arguments. One conversion too many
    // would read an argument that was never passed, so "%.2f" fails when 2 are expected.
    struct Format {
        const char* format;
        int conversions;
        bool ok;
    };
    // Some refused rows do hold one conversion: "%*f" would take its width from a further int
    // argument, "%s" and "%n" would use a number as a pointer, and "%.123f" and "%1234f" have too
    // many digits. A doubled "%%" counts as no conversion, while a lone "%" at the end is an
    // unfinished one. The last row fails for its length alone.
    const Format formats[] = {
        {"%.3f", 1, true},
        {"%f", 1, true},
        {"value %+08.2e %%", 1, true},
        {"%g ms", 1, true},
        {"%.2f, %.2f", 2, true},
        {"%.2f", 2, false},
        {"no conversion", 0, true},
        {"100%%", 0, true},
        {"%d", 1, false},
        {"%s", 1, false},
        {"%n", 1, false},
        {"%lf", 1, false},
        {"%*f", 1, false},
        {"%.123f", 1, false},
        {"%1234f", 1, false},
        {"%", 1, false},
        {"%.3f%", 1, false},
        {nullptr, 0, false},
        {"%f                                                              ", 1, false},  // 64 characters
    };
    for (const Format& f : formats)
        EXPECT_EQ(tdc::imgui::float_format_ok(f.format, f.conversions), f.ok)
            << (f.format ? f.format : "(null)");
}

TEST_F(GuiInterfaces, NullTextsReachImGuiAsTextsItTakes) {
    // An empty label is fine for ImGui but an empty window name is not, so window_name replaces
    // both null and "". ImGui does not display what follows "##", yet it still makes the window's
    // identity from it.
    EXPECT_STREQ(tdc::imgui::label_text(nullptr), "");
    EXPECT_STREQ(tdc::imgui::label_text("x"), "x");
    EXPECT_STREQ(tdc::imgui::window_name(nullptr), "##unnamed");
    EXPECT_STREQ(tdc::imgui::window_name(""), "##unnamed");
    EXPECT_STREQ(tdc::imgui::window_name("w"), "w");
    // Windows of those names are windows ImGui takes.
    GuiDriver(renderer_, window_, 200, 200).run(2, [](size_t) {
        tdc::imgui::GuiScope scope("names", true);
        ASSERT_TRUE(scope);
        ImGui::Begin(tdc::imgui::window_name(nullptr));
        ImGui::PushID(tdc::imgui::label_text(nullptr));
        ImGui::TextUnformatted(tdc::imgui::label_text(nullptr));
        ImGui::PopID();
        ImGui::End();
        // Null and "" give the same name, so this Begin continues the window ended just above.
        ImGui::Begin(tdc::imgui::window_name(""));
        ImGui::End();
    });
    EXPECT_TRUE(tdc::imgui::frame_render(renderer_));
}

// An image entered for a frame whose texture is killed before the frame is drawn: its draws are
// skipped with one trace, and the rest of the frame is drawn.
TEST_F(GuiInterfaces, ATextureGoneSinceTheFrameSkipsOnlyItsDraws) {
    auto texture = std::make_unique<tdc::Texture>();
    texture->set_rgba8_image(1, 1, {255, 255, 255, 255});
    // A plain pointer beside the owner. The callback captures it by reference and may be called at
    // each render, so it must be set to null when the texture goes.
    tdc::Texture* live = texture.get();
    tdc::u32 index = 0;
    GuiDriver driver(renderer_, window_, 200, 200);
    // Two frames: a new window is shown from its second.
    driver.run(2, [&](size_t) {
        index = tdc::imgui::add_texture([&live]() { return live ? live->get_data_ptr() : nullptr; }, "image");
        tdc::imgui::GuiScope scope("image", true);
        ImGui::Begin("pictures");
        // The index travels through ImGui as the texture id and comes back as the texture_key of
        // the draw command.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(index)), ImVec2(32, 32));
        // The caption draws from the font atlas, which gives the frame a draw that must survive
        // the loss of the image.
        ImGui::Text("%s", "caption");
        ImGui::End();
    });
    ASSERT_EQ(index, 2u);
    // Reads the renderer's record of its last drawn overlay, one key for each command. Keys may
    // repeat, so the checks ask only whether one is present.
    const auto keys_drawn = [&] {
        tdc::OverlayBatch drawn;
        EXPECT_TRUE(renderer_->last_overlay(&drawn));
        std::vector<tdc::u32> keys;
        for (const auto& l : drawn.lists)
            for (const auto& c : l.commands) keys.push_back(c.texture_key);
        return keys;
    };
    // Cleared so that the upload counted below can only come from this render.
    tdc::Journal::get().clear();
    ASSERT_TRUE(tdc::imgui::frame_render(renderer_));
    std::vector<tdc::u32> keys = keys_drawn();
    EXPECT_NE(std::find(keys.begin(), keys.end(), 2u), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), tdc::imgui::kAtlasTexture), keys.end());
    EXPECT_EQ(journalled("renderer.upload_to_gpu_memory " + std::to_string(live->getid())), 1)
        << "uploaded at first use";

    // The pointer dangles from here until the next line, which must come before the render that
    // calls the callback.
    texture.reset();
    live = nullptr;
    // No new frame has begun, so the same ended frame is drawn again. Only the callback's answer
    // has changed, and the render still reports success.
    ASSERT_TRUE(tdc::imgui::frame_render(renderer_));
    keys = keys_drawn();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), 2u), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), tdc::imgui::kAtlasTexture), keys.end());
    EXPECT_TRUE(traces_.contains("GUI texture 2 is gone"));

    // Outside a frame, nothing is entered.
    EXPECT_EQ(tdc::imgui::add_texture([] { return nullptr; }, "image outside"), 0u);
}

}  // namespace
