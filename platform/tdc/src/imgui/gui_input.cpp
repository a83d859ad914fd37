// Input of the GUI: the one key table, the bounded queue of each context and its application at
// frame begin.

#include <cmath>

#include "gui_context.h"

namespace tdc::imgui {

namespace {

// The keys ImGui 1.86 reads through io.KeyMap, by the core library's key codes. io.KeysDown is
// indexed by the key code itself, so only this table changes if another ImGui is ever linked.
struct MappedKey {
    // Slot in io.KeyMap that receives the code beside it.
    ImGuiKey imgui;
    u32 code;
};
// Each row names its own slot, so the order of rows does not matter.
constexpr MappedKey kMappedKeys[] = {
    {ImGuiKey_Tab, KC_TAB},
    {ImGuiKey_LeftArrow, KC_LEFT},
    {ImGuiKey_RightArrow, KC_RIGHT},
    {ImGuiKey_UpArrow, KC_UP},
    {ImGuiKey_DownArrow, KC_DOWN},
    {ImGuiKey_PageUp, KC_PRIOR},
    {ImGuiKey_PageDown, KC_NEXT},
    {ImGuiKey_Home, KC_HOME},
    {ImGuiKey_End, KC_END},
    {ImGuiKey_Insert, KC_INSERT},
    {ImGuiKey_Delete, KC_DELETE},
    {ImGuiKey_Backspace, KC_BACK},
    {ImGuiKey_Space, KC_SPACE},
    {ImGuiKey_Enter, KC_RETURN},
    {ImGuiKey_Escape, KC_ESCAPE},
    {ImGuiKey_KeyPadEnter, KC_NUMPADENTER},
    {ImGuiKey_A, KC_A},
    {ImGuiKey_C, KC_C},
    {ImGuiKey_V, KC_V},
    {ImGuiKey_X, KC_X},
    {ImGuiKey_Y, KC_Y},
    {ImGuiKey_Z, KC_Z},
};
// Compares only the number of rows, so a key repeated in place of another would still pass.
static_assert(sizeof(kMappedKeys) / sizeof(kMappedKeys[0]) == ImGuiKey_COUNT,
              "every key ImGui reads is mapped");

// The modifiers, left and right.
constexpr u32 kCtrl[] = {KC_LCONTROL, KC_RCONTROL};
constexpr u32 kShift[] = {KC_LSHIFT, KC_RSHIFT};
constexpr u32 kAlt[] = {KC_LMENU, KC_RMENU};
constexpr u32 kSuper[] = {KC_LWIN, KC_RWIN};

// Both codes must be below 256, the size of the key array.
bool any_down(const std::array<bool, 256>& keys, const u32 (&pair)[2]) {
    return keys[pair[0]] || keys[pair[1]];
}

bool is_modifier(u32 code) {
    for (const u32* set : {kCtrl, kShift, kAlt, kSuper})
        if (set[0] == code || set[1] == code) return true;
    return false;
}

// Used for wheel steps as well as positions: values that are not finite become 0, others are
// limited to ±1,000,000.
f32 held_coord(f32 v) {
    if (!std::isfinite(v)) return 0.0f;
    return std::fmax(-1000000.0f, std::fmin(1000000.0f, v));
}

}  // namespace

// The index is the key code itself, or -1 for a code of 256 and above or a key that is neither
// mapped nor a modifier. Modifiers are accepted although they have no KeyMap slot, because
// apply_queued_input derives the modifier flags from them.
int key_index(u32 key_code) {
    if (key_code >= 256) return -1;
    for (const MappedKey& k : kMappedKeys)
        if (k.code == key_code) return static_cast<int>(key_code);
    return is_modifier(key_code) ? static_cast<int>(key_code) : -1;
}

// KeyMap holds indices into io.KeysDown, so it must use the same codes that apply_queued_input
// writes there.
void init_key_map(ImGuiIO& io) {
    for (const MappedKey& k : kMappedKeys) io.KeyMap[k.imgui] = static_cast<int>(k.code);
}

// Checks and corrects a copy of the event before taking the lock, then queues it for the selected
// context. Since apply_queued_input indexes its arrays without checks, the bounds tested here are
// what keep those accesses in range.
void post_input(const InputEvent& event) {
    static constexpr const char* kSite = "post_input";
    InputEvent e = event;
    switch (e.kind) {
        case InputEvent::Kind::mouse_pos:
        case InputEvent::Kind::wheel:
            e.x = held_coord(e.x);
            e.y = held_coord(e.y);
            break;
        case InputEvent::Kind::mouse_button:
            if (e.code >= 5) {
                fail(kSite, "mouse button %u: the GUI has buttons 0 to 4", e.code);
                return;
            }
            break;
        case InputEvent::Kind::key:
            if (e.code >= 256) {
                fail(kSite, "key code %u is past the key table", e.code);
                return;
            }
            if (key_index(e.code) < 0) return;  // a key the GUI does not read
            break;
        case InputEvent::Kind::character:
            if (e.code == 0) return;
            // Surrogate halves such as 0xD83D and values past the Unicode range are reported and
            // replaced. A valid character above 16 bits, such as 0x1F600, is replaced without a
            // report.
            if (e.code > 0x10FFFFu || (e.code >= 0xD800u && e.code <= 0xDFFFu)) {
                fail(kSite, "0x%X is no character; typed as U+FFFD", e.code);
                e.code = 0xFFFD;
            } else if (e.code > 0xFFFFu) {
                e.code = 0xFFFD;  // ImGui 1.86 keeps 16-bit characters
            }
            break;
        case InputEvent::Kind::focus_lost:
            break;
        default:
            fail(kSite, "input event of kind %u is unknown", static_cast<u32>(e.kind));
            return;
    }
    ThreadLockGuard lock(gui_lock());
    Context* c = selected_locked();
    if (!c) return;  // input for a window without a GUI is no error
    // Once the queue is full, the new event is dropped and the older ones stay. The flag limits
    // the report to one until apply_queued_input empties the queue.
    if (c->queue.size() >= kMaxQueuedInput) {
        if (!c->queue_full_traced) {
            c->queue_full_traced = true;
            // The failure trace takes gui_lock again while it is held here, so the lock must allow
            // the same thread to enter twice.
            fail(kSite, "more than %u input events between two GUI frames; the rest are dropped",
                 kMaxQueuedInput);
        }
        return;
    }
    c->queue.push_back(e);
}

// Replays the events in the order they arrived, so the last position or button state wins. It
// writes to the current ImGui context, which must already be the one belonging to c.
void apply_queued_input(Context& c) {
    ImGuiIO& io = ImGui::GetIO();
    for (const InputEvent& e : c.queue) {
        switch (e.kind) {
            case InputEvent::Kind::mouse_pos:
                io.MousePos = ImVec2(e.x, e.y);
                break;
            case InputEvent::Kind::mouse_button:
                io.MouseDown[e.code] = e.down;
                break;
            case InputEvent::Kind::wheel:
                // Wheel steps add up within a frame: 1 and then 0.5 scroll by 1.5.
                io.MouseWheelH += e.x;
                io.MouseWheel += e.y;
                break;
            case InputEvent::Kind::key:
                c.keys[e.code] = e.down;
                io.KeysDown[e.code] = e.down;
                break;
            case InputEvent::Kind::character:
                io.AddInputCharacter(e.code);
                break;
            case InputEvent::Kind::focus_lost:
                // Releases that happen while another window has the focus may not arrive here, so
                // everything held is let go. Events queued after this one can press keys again.
                c.keys.fill(false);
                for (bool& down : io.KeysDown) down = false;
                for (bool& down : io.MouseDown) down = false;
                break;
        }
    }
    c.queue.clear();
    c.queue_full_traced = false;
    // Worked out after the whole queue and from both sides, so releasing the left Ctrl while the
    // right one is held keeps KeyCtrl set.
    io.KeyCtrl = any_down(c.keys, kCtrl);
    io.KeyShift = any_down(c.keys, kShift);
    io.KeyAlt = any_down(c.keys, kAlt);
    io.KeySuper = any_down(c.keys, kSuper);
}

// Any nonzero down counts as a press. The state changes only at the next frame_begin, and
// post_input ignores keys the GUI does not read.
void set_key(KeyCode key, int down) {
    journal_call("set_key", "%u %d", static_cast<u32>(key), down);
    InputEvent e;
    e.kind = InputEvent::Kind::key;
    e.code = static_cast<u32>(key);
    e.down = down != 0;
    post_input(e);
}

// Takes a code point, not a key code; zero is ignored by post_input.
void add_input_char(unsigned int c) {
    journal_call("add_input_char", "%u", c);
    InputEvent e;
    e.kind = InputEvent::Kind::character;
    e.code = c;
    post_input(e);
}

}  // namespace tdc::imgui
