/*
 * Lets Lua scripts use GUI calls that write text into a caller's buffer, which a Lua string cannot
 * serve as because it is immutable. A text input copies the script's text into a fresh zeroed
 * buffer, lets the GUI edit it, and pushes the result as a new string followed by an integer
 * report. The buffer dies with the call, so the script must pass the returned text in again next
 * time. The clipboard read works the same way with no text going in.
 */
#include "api/ui/imgui/lua_imgui_widgets.h"

#include <cstring>
#include <memory>

#include "engine/failure_trace.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

namespace tdn::lua {

namespace {

// The size a script gives when it gives none.
constexpr i64 kDefaultInputBytes = 4096;
constexpr size_t kInput256Bytes = 256;
constexpr size_t kClipboardBytes = 65536;

// A zeroed buffer of `bytes` bytes holding at most `max_chars` characters of the text (null: none).
std::unique_ptr<char[]> input_buffer(size_t bytes, const char* text, size_t max_chars) {
    // The parentheses zero the array. The copy leaves out the terminator, so max_chars must stay
    // below bytes for a zero to remain at the end.
    std::unique_ptr<char[]> buffer(new char[bytes]());
    if (text) std::memcpy(buffer.get(), text, strnlen(text, max_chars));
    return buffer;
}

// Returns 2, the number of Lua results. The bounded length stops at the end of the buffer even if
// no zero is found there.
int push_edited(lua_State* L, const char* buffer, size_t bytes, int report) {
    lua_pushlstring(L, buffer, strnlen(buffer, bytes));
    push_int(L, report);
    return 2;
}

// The size of input_text or input_text_multiline: 0 is the default, and one past the GUI's limit
// (a negative one too) is refused before anything is made.
bool input_size(lua_State* L, int index, const char* entry, size_t* size) {
    const i64 asked = arg_int(L, index);
    if (asked == 0) {
        *size = kDefaultInputBytes;
        return true;
    }
    // The sign is tested before the cast, since -1 as an unsigned 64-bit number would be
    // 18446744073709551615.
    if (asked > 0 && static_cast<u64>(asked) <= tdc::imgui::kMaxInputBytes) {
        *size = static_cast<size_t>(asked);
        return true;
    }
    fail_as(CallSite::current(), entry, "a text size of %lld: 1 to %zu bytes (0: %lld)",
            static_cast<long long>(asked), tdc::imgui::kMaxInputBytes,
            static_cast<long long>(kDefaultInputBytes));
    return false;
}

// Both 256-byte entries end here; the first passes flags 0, the second reads them from argument 3.
// At most 255 bytes of text go in, so the last byte stays zero.
int input_text256(lua_State* L, int flags) {
    const char* label = arg_string(L, 1);
    auto buffer = input_buffer(kInput256Bytes, arg_string(L, 2), kInput256Bytes - 1);
    int report = 0;
    tdn_imgui_input_text256(label, buffer.get(), flags, &report);
    return push_edited(L, buffer.get(), kInput256Bytes, report);
}

}  // namespace

int imgui_input_text256(lua_State* L) { return input_text256(L, 0); }

int imgui_input_text256_v2(lua_State* L) { return input_text256(L, arg_i32(L, 3)); }

int imgui_input_text(lua_State* L) {
    const char* label = arg_string(L, 1);
    size_t capacity = 0;
    // A refused size still yields two results, an empty text and report 0, so a script that
    // unpacks both keeps working.
    if (!input_size(L, 2, "td_imgui.input_text", &capacity)) return push_edited(L, "", 1, 0);
    // Here the size counts text without its terminator: 4096 makes a buffer of 4097 bytes, while
    // the GUI is told 4096.
    auto buffer = input_buffer(capacity + 1, arg_string(L, 3), capacity);
    int report = 0;
    tdn_imgui_input_text(label, capacity, buffer.get(), arg_i32(L, 4), &report);
    return push_edited(L, buffer.get(), capacity + 1, report);
}

int imgui_input_text_multiline(lua_State* L) {
    const char* label = arg_string(L, 1);
    const char* text = arg_string(L, 2);
    size_t size = 0;
    if (!input_size(L, 3, "td_imgui.input_text_multiline", &size)) return push_edited(L, "", 1, 0);
    // Here the size includes the terminator, unlike input_text: 4096 makes 4096 bytes and takes in
    // at most 4095 of text. A size of 1 leaves room for the terminator alone.
    auto buffer = input_buffer(size, text, size - 1);
    int report = 0;
    tdn_imgui_input_text_multiline(label, buffer.get(), size, arg_float(L, 4), arg_float(L, 5), arg_i32(L, 6),
                                   &report);
    return push_edited(L, buffer.get(), size, report);
}

int imgui_clipboard_get_text_64k(lua_State* L) {
    // With no text to copy the buffer stays zeroed, so a read that writes nothing gives the script
    // an empty string.
    auto buffer = input_buffer(kClipboardBytes, nullptr, 0);
    tdn_imgui_clipboard_get_text(buffer.get(), kClipboardBytes);
    lua_pushlstring(L, buffer.get(), strnlen(buffer.get(), kClipboardBytes));
    return 1;
}

}  // namespace tdn::lua
