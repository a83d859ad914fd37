#pragma once
// The keyboard of one window: a buffer of 256 key states indexed by the core library's key codes
// (the scan codes of the PC keyboard, extended keys with 0x80 added), which the host fills through
// the Windows virtual-key codes it knows. Keys are set by the host's event thread and read by
// frames on another, so each state is an atomic byte.

#include <array>
#include <atomic>

#include "tdc/types.h"

namespace tdc {

// Key codes of the core library.
enum KEY_CODE : u32 {
    KC_ESCAPE = 0x01,
    KC_1 = 0x02,
    KC_0 = 0x0B,
    KC_MINUS = 0x0C,
    KC_EQUALS = 0x0D,
    KC_BACK = 0x0E,
    KC_TAB = 0x0F,
    KC_Q = 0x10,
    KC_W = 0x11,
    KC_E = 0x12,
    KC_R = 0x13,
    KC_Y = 0x15,
    KC_P = 0x19,
    KC_RETURN = 0x1C,
    KC_LCONTROL = 0x1D,
    KC_A = 0x1E,
    KC_S = 0x1F,
    KC_D = 0x20,
    KC_LSHIFT = 0x2A,
    KC_Z = 0x2C,
    KC_X = 0x2D,
    KC_C = 0x2E,
    KC_V = 0x2F,
    KC_RSHIFT = 0x36,
    KC_LMENU = 0x38,
    KC_SPACE = 0x39,
    KC_F1 = 0x3B,
    KC_F10 = 0x44,
    KC_F11 = 0x57,
    KC_F12 = 0x58,
    KC_NUMPADENTER = 0x9C,
    KC_RCONTROL = 0x9D,
    KC_RMENU = 0xB8,
    KC_HOME = 0xC7,
    KC_UP = 0xC8,
    KC_PRIOR = 0xC9,
    KC_LEFT = 0xCB,
    KC_RIGHT = 0xCD,
    KC_END = 0xCF,
    KC_DOWN = 0xD0,
    KC_NEXT = 0xD1,
    KC_INSERT = 0xD2,
    KC_DELETE = 0xD3,
    KC_LWIN = 0xDB,
    KC_RWIN = 0xDC,
};
using KeyCode = KEY_CODE;

class Keyboard {
public:
    static constexpr u32 kKeyCount = 256;

    // Reads the system's keyboard into the buffer. There is no system keyboard to read here: the
    // buffer holds what the host set, and the update answers true.
    bool update_key_buffer();
    // Every key up; true.
    bool clear_key_buffer();
    // By key code; false for codes outside the buffer.
    bool is_key_down(u32 key_code) const;
    // By the platform's raw key (a Windows virtual-key code); false for keys without a key code.
    bool is_key_down_raw(u32 virtual_key) const;
    // False, nothing changed, for codes outside the buffer / virtual keys without a key code.
    bool set_key_state(u32 key_code, u32 state);
    bool set_virtual_key_state(u32 virtual_key, u32 state);
    // 0 where there is no counterpart. The generic shift, control and alt keys map to the left ones.
    u32 convert_vk_to_kc(u32 virtual_key) const;
    u32 convert_kc_to_vk(u32 key_code) const;

private:
    std::array<std::atomic<u8>, kKeyCount> keys_{};
};

}  // namespace tdc
