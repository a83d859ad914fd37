// The window's keyboard: virtual keys from the host, key codes and raw keys for scripts, the
// conversions, and the update that reads the system's keyboard only while the window has focus.

#include <gtest/gtest.h>

#include <string>

#include "input_fixture.h"
#include "tdc/keyboard.h"
#include "tdn/input.h"
#include "tdn/window.h"

namespace {

using input_test::InputTest;

TEST(Keyboard, VirtualKeysAndKeyCodesConvertBothWays) {
    struct Row {
        tdc::u32 vk, kc, back;  // back: the virtual key the key code converts to
    };
    // Converting there and back need not give the same virtual key: the generic Shift 0x10 becomes
    // the left Shift key code, which converts back to 0xA0, the left Shift's own virtual key.
    // Control and Alt behave alike. 0x141 must be refused by range, since cutting it to eight bits
    // would give 0x41, the letter A.
    const Row rows[] = {
        {'A', tdc::KC_A, 'A'},
        {'0', tdc::KC_0, '0'},
        {0x1B, tdc::KC_ESCAPE, 0x1B},
        {0x20, tdc::KC_SPACE, 0x20},
        {0x26, tdc::KC_UP, 0x26},
        {0x7B, tdc::KC_F12, 0x7B},
        {0x10, tdc::KC_LSHIFT, 0xA0},
        {0xA1, tdc::KC_RSHIFT, 0xA1},
        {0x11, tdc::KC_LCONTROL, 0xA2},
        {0xA3, tdc::KC_RCONTROL, 0xA3},
        {0x12, tdc::KC_LMENU, 0xA4},
        {0x2E, tdc::KC_DELETE, 0x2E},
        {0x07, 0, 0} /* no key */,
        {0xFF, 0, 0},
        {0x141, 0, 0} /* out of range */,
    };
    tdc::Keyboard k;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vk);
        EXPECT_EQ(k.convert_vk_to_kc(r.vk), r.kc);
        // Key code 0 means no key, so those rows have nothing to convert back. The checks after
        // the loop cover 0.
        if (r.kc) {
            EXPECT_EQ(k.convert_kc_to_vk(r.kc), r.back);
        }
    }
    EXPECT_EQ(k.convert_kc_to_vk(0), 0u);
    EXPECT_EQ(k.convert_kc_to_vk(1000), 0u);
}

TEST(Keyboard, KeysSetByVirtualKeyReadByKeyCodeAndRawKey) {
    tdc::Keyboard k;
    EXPECT_TRUE(k.set_virtual_key_state('W', 1));
    // One buffer holds the state, whichever numbering was used to set it: W is set by virtual key
    // and read both by key code and by raw key.
    EXPECT_TRUE(k.is_key_down(tdc::KC_W));
    EXPECT_TRUE(k.is_key_down_raw('W'));
    EXPECT_FALSE(k.is_key_down(tdc::KC_S));
    EXPECT_TRUE(k.set_key_state(tdc::KC_S, 7));  // any non-zero state is down
    EXPECT_TRUE(k.is_key_down_raw('S'));
    EXPECT_TRUE(k.set_virtual_key_state('W', 0));
    EXPECT_FALSE(k.is_key_down(tdc::KC_W));

    // Keys the buffer has no room for change nothing.
    EXPECT_FALSE(k.set_virtual_key_state(0x07, 1));
    // 256 is one past the last key code a byte can hold, and 0 stands for no key.
    EXPECT_FALSE(k.set_key_state(256, 1));
    EXPECT_FALSE(k.set_key_state(0, 1));
    EXPECT_FALSE(k.is_key_down(256));
    EXPECT_FALSE(k.is_key_down_raw(0x07));

    EXPECT_TRUE(k.clear_key_buffer());
    // S was still down from the state 7 set above, so this shows that the clear did something.
    EXPECT_FALSE(k.is_key_down(tdc::KC_S));
}

TEST_F(InputTest, TheHostsKeysReachTheInputAndWindowFamilies) {
    // The facade works on the current window, while the window family names one by id. Both must
    // reach the same keyboard, so the key is set through one and read through the other.
    ASSERT_TRUE(engine.keyboard_set_virtual_key_state_current_wind3d(0x25, 1));  // left arrow
    EXPECT_FALSE(engine.keyboard_set_virtual_key_state_current_wind3d(0x07, 1));
    tdc::u32 down = 9;
    EXPECT_TRUE(tdn_input_keyboard_is_key_down(tdc::KC_LEFT, &down));
    EXPECT_EQ(down, 1u);
    EXPECT_TRUE(tdn_window3d_keyboard_is_key_down(id, tdc::KC_LEFT, &down));
    EXPECT_EQ(down, 1u);
    EXPECT_TRUE(tdn_window3d_keyboard_is_key_down_raw(id, 0x25, &down));
    EXPECT_EQ(down, 1u);
    EXPECT_TRUE(tdn_window3d_keyboard_is_key_down(id, tdc::KC_RIGHT, &down));
    // down held 1 from the read before, so the 0 was written by this call.
    EXPECT_EQ(down, 0u);
    // A null output is accepted and answers true, unlike the mouse button reader, which refuses
    // one.
    EXPECT_TRUE(tdn_window3d_keyboard_is_key_down(id, tdc::KC_RIGHT, nullptr));

    EXPECT_TRUE(tdn_window3d_keyboard_set_key_state(id, tdc::KC_RIGHT, 1));
    EXPECT_TRUE(tdn_window3d_keyboard_set_virtual_key_state(id, 'Q', 1));
    EXPECT_TRUE(w->keyboard.is_key_down(tdc::KC_RIGHT));
    EXPECT_TRUE(w->keyboard.is_key_down(tdc::KC_Q));
    EXPECT_EQ(tdn_window3d_keyboard_convert_vk_to_kc(id, 'Q'), tdc::KC_Q);
    EXPECT_EQ(tdn_window3d_keyboard_convert_kc_to_vk(id, tdc::KC_Q), tdc::u32{'Q'});

    EXPECT_TRUE(engine.keyboard_clear_key_buffer_current_wind3d());
    EXPECT_FALSE(w->keyboard.is_key_down(tdc::KC_LEFT));
}

TEST_F(InputTest, TheKeyboardIsUpdatedOnlyWhileTheWindowHasTheFocus) {
    struct Row {
        void* focus;
        bool updated;
    };
    // Having some window focused is not enough: 0x7777 is a made-up handle for a foreign window,
    // and only the window's own handle lets the update run.
    const Row rows[] = {{nullptr, false}, {reinterpret_cast<void*>(0x7777), false}, {native.handle, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.focus ? "a focused window" : "no focus");
        desktop.focus = r.focus;
        EXPECT_EQ(tdn_window3d_keyboard_update_buffer(id), r.updated);
    }
    EXPECT_TRUE(tdn_window3d_keyboard_clear_buffer(id));
}

TEST(KeyboardWithoutEngine, EveryFunctionAnswersFalseOrZero) {
    tdc::u32 down = 9;
    EXPECT_FALSE(tdn_input_keyboard_is_key_down(tdc::KC_A, &down));
    EXPECT_FALSE(tdn_input_keyboard_clear_key_buffer());
    EXPECT_FALSE(tdn_window3d_keyboard_update_buffer(0));
    EXPECT_FALSE(tdn_window3d_keyboard_clear_buffer(0));
    EXPECT_FALSE(tdn_window3d_keyboard_is_key_down(0, tdc::KC_A, &down));
    EXPECT_FALSE(tdn_window3d_keyboard_is_key_down_raw(0, 'A', &down));
    EXPECT_FALSE(tdn_window3d_keyboard_set_key_state(0, tdc::KC_A, 1));
    EXPECT_FALSE(tdn_window3d_keyboard_set_virtual_key_state(0, 'A', 1));
    EXPECT_EQ(tdn_window3d_keyboard_convert_vk_to_kc(0, 'A'), 0u);
    EXPECT_EQ(tdn_window3d_keyboard_convert_kc_to_vk(0, tdc::KC_A), 0u);
    // None of the three refused reads above may have touched the output.
    EXPECT_EQ(down, 9u);
    // The engine object is created only here, so the calls above ran without one. The two below
    // check the facade of an engine that was not started.
    tdn::AppEngine engine;
    EXPECT_FALSE(engine.keyboard_clear_key_buffer_current_wind3d());
    EXPECT_FALSE(engine.keyboard_set_virtual_key_state_current_wind3d('A', 1));
}

}  // namespace
