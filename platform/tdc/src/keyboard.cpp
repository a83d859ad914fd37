#include "tdc/keyboard.h"

namespace tdc {

namespace {

struct KeyPair {
    u8 vk;
    u8 kc;
};

// Virtual key to key code. Where two virtual keys share a key code (the generic and the left
// shift, control and alt), the generic one comes first and the reverse lookup takes the last.
constexpr KeyPair kPairs[] = {
    {0x08, 0x0E},  // back
    {0x09, 0x0F},  // tab
    {0x0D, 0x1C},  // return
    {0x10, 0x2A},  // shift
    {0x11, 0x1D},  // control
    {0x12, 0x38},  // alt
    {0x13, 0xC5},  // pause
    {0x14, 0x3A},  // caps lock
    {0x1B, 0x01},  // escape
    {0x20, 0x39},  // space
    {0x21, 0xC9},  // page up
    {0x22, 0xD1},  // page down
    {0x23, 0xCF},  // end
    {0x24, 0xC7},  // home
    {0x25, 0xCB},  // left
    {0x26, 0xC8},  // up
    {0x27, 0xCD},  // right
    {0x28, 0xD0},  // down
    {0x2C, 0xB7},  // print screen
    {0x2D, 0xD2},  // insert
    {0x2E, 0xD3},  // delete
    {'0', 0x0B},  {'1', 0x02},  {'2', 0x03},  {'3', 0x04},  {'4', 0x05},  {'5', 0x06},  {'6', 0x07},
    {'7', 0x08},  {'8', 0x09},  {'9', 0x0A},  {'A', 0x1E},  {'B', 0x30},  {'C', 0x2E},  {'D', 0x20},
    {'E', 0x12},  {'F', 0x21},  {'G', 0x22},  {'H', 0x23},  {'I', 0x17},  {'J', 0x24},  {'K', 0x25},
    {'L', 0x26},  {'M', 0x32},  {'N', 0x31},  {'O', 0x18},  {'P', 0x19},  {'Q', 0x10},  {'R', 0x13},
    {'S', 0x1F},  {'T', 0x14},  {'U', 0x16},  {'V', 0x2F},  {'W', 0x11},  {'X', 0x2D},  {'Y', 0x15},
    {'Z', 0x2C},  {0x5B, 0xDB},  // left windows key
    {0x5C, 0xDC},                // right windows key
    {0x5D, 0xDD},                // menu key
    {0x60, 0x52},                // numpad 0
    {0x61, 0x4F}, {0x62, 0x50}, {0x63, 0x51}, {0x64, 0x4B}, {0x65, 0x4C}, {0x66, 0x4D}, {0x67, 0x47},
    {0x68, 0x48}, {0x69, 0x49},  // numpad 9
    {0x6A, 0x37},                // numpad *
    {0x6B, 0x4E},                // numpad +
    {0x6D, 0x4A},                // numpad -
    {0x6E, 0x53},                // numpad .
    {0x6F, 0xB5},                // numpad /
    {0x70, 0x3B},                // F1
    {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F}, {0x75, 0x40}, {0x76, 0x41}, {0x77, 0x42},
    {0x78, 0x43}, {0x79, 0x44},  // F10
    {0x7A, 0x57},                // F11
    {0x7B, 0x58},                // F12
    {0x7C, 0x64},                // F13
    {0x7D, 0x65},                // F14
    {0x7E, 0x66},                // F15
    {0x90, 0x45},                // num lock
    {0x91, 0x46},                // scroll lock
    {0xA0, 0x2A},                // left shift
    {0xA1, 0x36},                // right shift
    {0xA2, 0x1D},                // left control
    {0xA3, 0x9D},                // right control
    {0xA4, 0x38},                // left alt
    {0xA5, 0xB8},                // right alt
    {0xBA, 0x27},                // ;
    {0xBB, 0x0D},                // =
    {0xBC, 0x33},                // ,
    {0xBD, 0x0C},                // -
    {0xBE, 0x34},                // .
    {0xBF, 0x35},                // /
    {0xC0, 0x29},                // `
    {0xDB, 0x1A},                // [
    {0xDC, 0x2B},                // backslash
    {0xDD, 0x1B},                // ]
    {0xDE, 0x28},                // '
};

struct Tables {
    u8 to_kc[256] = {};
    u8 to_vk[256] = {};
    constexpr Tables() {
        for (const KeyPair& p : kPairs) {
            to_kc[p.vk] = p.kc;
            to_vk[p.kc] = p.vk;
        }
    }
};

constexpr Tables kTables;

}  // namespace

bool Keyboard::update_key_buffer() { return true; }

bool Keyboard::clear_key_buffer() {
    for (auto& k : keys_) k.store(0, std::memory_order_relaxed);
    return true;
}

bool Keyboard::is_key_down(u32 key_code) const {
    return key_code < kKeyCount && keys_[key_code].load(std::memory_order_relaxed) != 0;
}

bool Keyboard::is_key_down_raw(u32 virtual_key) const {
    const u32 kc = convert_vk_to_kc(virtual_key);
    return kc != 0 && is_key_down(kc);
}

bool Keyboard::set_key_state(u32 key_code, u32 state) {
    if (key_code == 0 || key_code >= kKeyCount) return false;
    keys_[key_code].store(state ? 1 : 0, std::memory_order_relaxed);
    return true;
}

bool Keyboard::set_virtual_key_state(u32 virtual_key, u32 state) {
    const u32 kc = convert_vk_to_kc(virtual_key);
    return kc != 0 && set_key_state(kc, state);
}

u32 Keyboard::convert_vk_to_kc(u32 virtual_key) const {
    return virtual_key < 256 ? kTables.to_kc[virtual_key] : 0;
}

u32 Keyboard::convert_kc_to_vk(u32 key_code) const { return key_code < 256 ? kTables.to_vk[key_code] : 0; }

}  // namespace tdc
