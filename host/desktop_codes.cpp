/*
 * Translates X11 input values into the Windows codes the engine takes, and UTF-8 bytes into code
 * points. The functions keep no state and do not call each other, so they can be used from any
 * thread. What has no counterpart yields 0, and malformed text yields U+FFFD, so callers get a
 * result for whatever input comes.
 */
#include "desktop_codes.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace host {

namespace {

// One row of the table searched by virtual_key_of, for keys that do not lie in a common run.
struct KeyPair {
    unsigned long keysym;
    u32 vk;
};

// Keys by the symbol of their unshifted level. The keypad's navigation symbols are what it sends
// without num lock, as the keys they stand for do on Windows.
constexpr KeyPair kKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},          {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},    {XK_Pause, 0x13},        {XK_Caps_Lock, 0x14},    {XK_Escape, 0x1B},
    {XK_space, 0x20},       {XK_Prior, 0x21},        {XK_Next, 0x22},         {XK_End, 0x23},
    {XK_Home, 0x24},        {XK_Left, 0x25},         {XK_Up, 0x26},           {XK_Right, 0x27},
    {XK_Down, 0x28},        {XK_Print, 0x2C},        {XK_Insert, 0x2D},       {XK_Delete, 0x2E},
    {XK_KP_Prior, 0x21},    {XK_KP_Next, 0x22},      {XK_KP_End, 0x23},       {XK_KP_Home, 0x24},
    {XK_KP_Left, 0x25},     {XK_KP_Up, 0x26},        {XK_KP_Right, 0x27},     {XK_KP_Down, 0x28},
    {XK_KP_Insert, 0x2D},   {XK_KP_Delete, 0x2E},    {XK_KP_Begin, 0x0C},     {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},     {XK_Menu, 0x5D},         {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},   {XK_KP_Divide, 0x6F},    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91}, {XK_Shift_L, 0xA0},      {XK_Shift_R, 0xA1},      {XK_Control_L, 0xA2},
    {XK_Control_R, 0xA3},   {XK_Alt_L, 0xA4},        {XK_Alt_R, 0xA5},        {XK_ISO_Level3_Shift, 0xA5},
    {XK_semicolon, 0xBA},   {XK_equal, 0xBB},        {XK_comma, 0xBC},        {XK_minus, 0xBD},
    {XK_period, 0xBE},      {XK_slash, 0xBF},        {XK_grave, 0xC0},        {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},   {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};

}  // namespace

// Tries the contiguous ranges first, then searches the table in order. Both cases of a letter give
// the same key: XK_c and XK_C both become 'A' + 2 = 0x43.
u32 virtual_key_of(unsigned long keysym) {
    // Letters, digits, the keypad's digits and the function keys run in the same order in both.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<u32>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<u32>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<u32>('0' + (keysym - XK_0));
    // Keypad digits have codes apart from the main row: XK_KP_5 gives 0x65, XK_5 gives 0x35.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<u32>(0x60 + (keysym - XK_KP_0));
    if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<u32>(0x70 + (keysym - XK_F1));
    for (const KeyPair& k : kKeys)
        if (k.keysym == keysym) return k.vk;
    return 0;
}

// X numbers the middle button 2 and the right one 3, the engine the other way round.
u32 mouse_button_of(unsigned int x_button) {
    switch (x_button) {
        case Button1:
            return 1;
        case Button3:
            return 2;
        case Button2:
            return 3;
        default:
            return 0;
    }
}

// Starts from the state before the event and corrects it by the button that changes. On a left
// press x_state lacks Button1Mask and pressed adds 0x0001; on its release the mask is still set
// and released takes the flag away.
u32 mouse_flags_of(unsigned int x_state, unsigned int pressed, unsigned int released) {
    struct Flag {
        unsigned int mask;
        unsigned int button;
        u32 flag;
    };
    static constexpr Flag kFlags[] = {
        {Button1Mask, Button1, 0x0001},  // MK_LBUTTON
        {Button3Mask, Button3, 0x0002},  // MK_RBUTTON
        {ShiftMask, 0, 0x0004},          // MK_SHIFT
        {ControlMask, 0, 0x0008},        // MK_CONTROL
        {Button2Mask, Button2, 0x0010},  // MK_MBUTTON
    };
    u32 flags = 0;
    for (const Flag& f : kFlags) {
        bool on = (x_state & f.mask) != 0;
        // Modifiers have button 0, which also stands for no change in the arguments. Without the
        // test of f.button the two zeros would match and override the Shift and Control state.
        if (f.button && f.button == pressed) on = true;
        if (f.button && f.button == released) on = false;
        if (on) flags |= f.flag;
    }
    return flags;
}

// Decodes one sequence per round. E2 82 AC starts with 0x2, becomes 0x82 after the second byte and
// 0x20AC, the euro sign, after the third.
std::u32string code_points_of(std::string_view utf8) {
    std::u32string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Number of continuation bytes the lead announces; -1 for a stray continuation byte or a
        // lead of F8 and above.
        const int more = lead < 0x80           ? 0
                         : (lead >> 5) == 0x6  ? 1
                         : (lead >> 4) == 0xE  ? 2
                         : (lead >> 3) == 0x1E ? 3
                                               : -1;
        char32_t c = more == 0 ? lead : more == 1 ? lead & 0x1Fu : more == 2 ? lead & 0x0Fu : lead & 0x07u;
        // The last byte must lie inside the text. A negative count stops here too, before it is
        // used as a size or as an index into kLeast.
        bool ok = more >= 0 && i + static_cast<size_t>(more) < utf8.size();
        for (int k = 1; ok && k <= more; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            c = c << 6 | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past Unicode are no characters either.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // C0 80, for instance, decodes to 0, below the least value 0x80 of a two-byte form, and is
        // refused.
        if (ok && (c < kLeast[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        out.push_back(ok ? c : U'\uFFFD');
        // After an error just one byte is skipped, so that a good character behind it survives: E2
        // 41 gives U+FFFD and then 'A'. A cut E2 82 gives U+FFFD twice.
        i += ok ? static_cast<size_t>(more) + 1 : 1;
    }
    return out;
}

}  // namespace host
