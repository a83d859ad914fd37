/*
 * Adapts exported functions that fill caller buffers or hand out memory to Lua's stack of results.
 * Each entry reads its arguments, calls the export with storage of its own, and pushes copies, so
 * no buffer outlives the call. Apart from the sanitizer, a refused or cancelled call still pushes
 * its usual number of results, with an empty text in place of the missing one.
 */
#include "api/utils/system/lua_os_services.h"

#include <cstring>
#include <vector>

#include "scripting/lua/binding.h"
#include "tdn/os_services.h"

namespace tdn::lua_os_services {

namespace {

using namespace tdn::lua;

constexpr size_t kRegistryTextBytes = 4096;

int dialog_results(lua_State* L, bool chosen, const char* path) {
    push_text(L, chosen ? path : "");
    push_bool(L, chosen);
    return 2;
}

}  // namespace

int win_registry_read_value_string(lua_State* L) {
    char text[kRegistryTextBytes] = {};
    // One byte less than the array is offered, so the last byte keeps its zero and the text stays
    // terminated even when the buffer is filled.
    const bool read = tdn_utils_win_registry_read_value_string(
        arg_string(L, 1), arg_string(L, 2), arg_string(L, 3), text, kRegistryTextBytes - 1);
    push_bool(L, read);
    push_text(L, read ? text : "");
    return 2;
}

int win_registry_write_value_string(lua_State* L) {
    // Kept in a variable because it is used twice: strlen must not see a null, which is passed on
    // with a count of 0. A text of 5 characters is stored as 6 bytes.
    const char* text = arg_string(L, 4);
    push_bool(L,
              tdn_utils_win_registry_write_value_string(arg_string(L, 1), arg_string(L, 2), arg_string(L, 3),
                                                        text, text ? std::strlen(text) + 1 : 0));
    return 1;
}

int clipboard_get_text(lua_State* L) {
    char* text = nullptr;
    unsigned long long length = 0;
    if (!tdn_utils_clipboard_get_text(&text, &length)) return push_values(L, "", 0);
    lua_pushlstring(L, text, length);
    // Lua has copied the text by now, so the block can go back; without this call it would stay
    // listed until the engine stops.
    tdn_utils_clipboard_free_ptr(reinterpret_cast<unsigned char*>(text));
    push_int(L, static_cast<i64>(length));
    return 2;
}

int nfd_open_dialog(lua_State* L) {
    char path[kTdnDialogPathBytes] = {};
    const bool chosen = tdn_utils_nfd_open_dialog(arg_string(L, 1), arg_string(L, 2), path);
    return dialog_results(L, chosen, path);
}

int nfd_save_dialog(lua_State* L) {
    char path[kTdnDialogPathBytes] = {};
    const bool chosen = tdn_utils_nfd_save_dialog(arg_string(L, 1), arg_string(L, 2), path);
    return dialog_results(L, chosen, path);
}

int nfd_pick_folder(lua_State* L) {
    char path[kTdnDialogPathBytes] = {};
    const bool chosen = tdn_utils_nfd_pick_folder(arg_string(L, 1), path);
    return dialog_results(L, chosen, path);
}

int sanitize_string(lua_State* L) {
    size_t length = 0;
    const char* text = nullptr;
    // The type is checked first so that other values give null; lua_tolstring turns a number into
    // a string in its stack slot.
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) text = lua_tolstring(L, 1, &length);
    const int flags = arg_i32(L, 2);
    if (!text) {
        // Called only for the failure it reports: a null text is refused before the output or size
        // is looked at.
        tdn_utils_sanitize_string(nullptr, nullptr, 0, flags);
        lua_pushnil(L);
        return 1;
    }
    if (length == 0) return 0;
    // The escaped form may double every character; the terminator takes one byte more.
    const size_t room = length * ((flags & kTdnSanitizeEscape) ? 2 : 1) + 1;
    // Three quotes with the escape flag need 3 * 2 + 1 = 7 bytes. Trimming, dropping and replacing
    // never lengthen the text, so this room is enough.
    std::vector<char> out(room, '\0');
    if (!tdn_utils_sanitize_string(text, out.data(), room, flags)) out[0] = '\0';
    push_text(L, out.data());
    return 1;
}

}  // namespace tdn::lua_os_services
