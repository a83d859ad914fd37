// Input of the GUI layer: the queue of each context applied at frame begin, the one key table, the
// characters 1.86 can keep, and the bounds of the queue.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

#include "gui/gui_layer_fixture.h"

namespace {

using gui_test::GuiLayerTest;

class GuiInputTest : public GuiLayerTest {
protected:
    void SetUp() override {
        GuiLayerTest::SetUp();
        window_ = open_window(&renderer_);
        ASSERT_TRUE(tdc::imgui::init(renderer_, window_));
    }
    static void post(tdc::imgui::InputEvent::Kind kind, tdc::u32 code, bool down = true) {
        tdc::imgui::InputEvent e;
        e.kind = kind;
        e.code = code;
        e.down = down;
        tdc::imgui::post_input(e);
    }
    // What ImGui's io holds inside the frame begun with these arguments.
    template <class Read>
    auto in_frame(Read read, bool left = false) {
        tdc::imgui::frame_begin(200, 200, 50, 60, left, false, 0.0f, 0.01f);
        tdc::imgui::GuiScope scope("test", true);
        EXPECT_TRUE(scope);
        auto value = read(ImGui::GetIO());
        tdc::imgui::frame_end();
        return value;
    }

    tdc::NullRenderer* renderer_ = nullptr;
    tdc::RenderWindow* window_ = nullptr;
};

using Kind = tdc::imgui::InputEvent::Kind;

TEST_F(GuiInputTest, QueuedInputReachesTheGuiAtItsNextFrame) {
    post(Kind::mouse_button, 2);
    post(Kind::key, tdc::KC_A);
    post(Kind::key, tdc::KC_RCONTROL);
    post(Kind::key, tdc::KC_LSHIFT);
    post(Kind::key, tdc::KC_LSHIFT, false);
    EXPECT_TRUE(in_frame([](ImGuiIO& io) {
        return io.MouseDown[2] && io.KeysDown[tdc::KC_A] && io.KeyCtrl && !io.KeyShift && !io.KeyAlt &&
               io.KeyMap[ImGuiKey_A] == static_cast<int>(tdc::KC_A);
    }));
    // Keys stay down across frames until they go up; frame_begin's own mouse wins over the queue's.
    post(Kind::mouse_button, 0, true);
    post(Kind::mouse_pos, 0);
    EXPECT_TRUE(in_frame([](ImGuiIO& io) {
        return io.KeysDown[tdc::KC_A] && io.KeyCtrl && !io.MouseDown[0] && io.MousePos.x == 50.0f &&
               io.MousePos.y == 60.0f;
    }));
    // Focus lost lets every key and button go.
    post(Kind::focus_lost, 0);
    EXPECT_TRUE(
        in_frame([](ImGuiIO& io) { return !io.KeysDown[tdc::KC_A] && !io.KeyCtrl && !io.MouseDown[2]; }));
    // set_key goes through the same queue.
    tdc::imgui::set_key(tdc::KC_LMENU, 1);
    EXPECT_TRUE(in_frame([](ImGuiIO& io) { return io.KeyAlt; }));
}

TEST_F(GuiInputTest, CharactersBecomeWhatImGui186Keeps) {
    struct Row {
        unsigned int given;
        ImWchar kept;  // 0: none
        bool traced;
    };
    const Row rows[] = {
        {'a', 'a', false}, {0xE9, 0xE9, false},    {0x20AC, 0x20AC, false},   {0x1F600, 0xFFFD, false},
        {0, 0, false},     {0xD800, 0xFFFD, true}, {0x10FFFF, 0xFFFD, false}, {0xFFFFFFFFu, 0xFFFD, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.given);
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces row_traces;
        tdc::imgui::add_input_char(r.given);
        const std::vector<ImWchar> queued = in_frame([](ImGuiIO& io) {
            return std::vector<ImWchar>(io.InputQueueCharacters.begin(), io.InputQueueCharacters.end());
        });
        if (r.kept) {
            ASSERT_EQ(queued.size(), 1u);
            EXPECT_EQ(queued[0], r.kept);
        } else {
            EXPECT_TRUE(queued.empty());
        }
        EXPECT_EQ(row_traces.contains("is no character"), r.traced);
    }
}

TEST_F(GuiInputTest, KeysOutsideTheTableAreIgnoredAndKeysPastItTraced) {
    for (tdc::KeyCode code :
         {tdc::KC_TAB, tdc::KC_LEFT, tdc::KC_PRIOR, tdc::KC_NEXT, tdc::KC_BACK, tdc::KC_SPACE, tdc::KC_RETURN,
          tdc::KC_NUMPADENTER, tdc::KC_ESCAPE, tdc::KC_Z, tdc::KC_LWIN, tdc::KC_RSHIFT})
        EXPECT_EQ(tdc::imgui::key_index(code), static_cast<int>(code)) << code;
    for (tdc::u32 code : {tdc::u32{tdc::KC_F1}, tdc::u32{tdc::KC_Q}, 0u, 255u, 256u, 0xFFFFFFFFu})
        EXPECT_EQ(tdc::imgui::key_index(code), -1) << code;

    tdc::imgui::set_key(tdc::KC_F1, 1);
    EXPECT_FALSE(traces_.contains("past the key table"));
    EXPECT_FALSE(in_frame([](ImGuiIO& io) { return io.KeysDown[tdc::KC_F1]; }));
    tdc::imgui::set_key(static_cast<tdc::KeyCode>(300), 1);
    EXPECT_TRUE(traces_.contains("key code 300 is past the key table"));
    // One site's repeats within a second are counted, not traced: another fault of the same site.
    tdn::failure_traces_reset();
    post(Kind::mouse_button, 5);
    EXPECT_TRUE(traces_.contains("mouse button 5"));
}

TEST_F(GuiInputTest, TheQueueHoldsABoundedNumberOfEventsBetweenFrames) {
    for (int i = 0; i < 300; ++i) tdc::imgui::add_input_char('x');
    EXPECT_EQ(traces_.count("the rest are dropped"), 1);
    EXPECT_EQ(in_frame([](ImGuiIO& io) { return io.InputQueueCharacters.Size; }),
              static_cast<int>(tdc::imgui::kMaxQueuedInput));
    // A new frame takes a full queue again.
    for (int i = 0; i < 10; ++i) tdc::imgui::add_input_char('y');
    EXPECT_EQ(in_frame([](ImGuiIO& io) { return io.InputQueueCharacters.Size; }), 10);

    // Input for a window without a GUI goes nowhere, quietly.
    tdc::NullRenderer* other = nullptr;
    tdc::RenderWindow* w = open_window(&other);
    EXPECT_FALSE(tdc::imgui::select(w, other));
    tdc::imgui::add_input_char('z');
    tdc::imgui::set_key(tdc::KC_A, 1);
    EXPECT_EQ(traces_.count("the rest are dropped"), 1);
}

}  // namespace
