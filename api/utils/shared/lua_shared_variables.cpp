// The shared-variable entries of td_utils that copy texts: each text is copied out of the variable
// while the list's lock is held (never through the exported getters, whose pointers another thread
// may invalidate), and pushed to Lua after. Wide texts go to and from UTF-8 on the way.

#include <string>

#include "api/utils/shared/lua_shared.h"
#include "api/utils/shared/shared_variable_access.h"
#include "scripting/lua/binding.h"
#include "tdc/text.h"
#include "tdn/shared_variables.h"

namespace tdn::lua_shared {

namespace {

using namespace tdn::lua;

// Wide texts from scripts hold at most this many characters; UTF-8 to scripts at most this many bytes.
constexpr size_t kWideTextMax = 2047;
constexpr size_t kUtf8TextMax = 4095;

// The variable's key in the first argument: a name by the name rule, an id by the integer rule.
struct ByName {
    static const char* read(lua_State* L) { return arg_name(L, 1); }
};
struct ById {
    static int read(lua_State* L) { return arg_i32(L, 1); }
};

// Failures trace under the entry's own name.
template <Literal Entry>
CallSite entry_site() {
    return CallSite{__FILE__, Entry.text, __LINE__};
}

// UTF-8 of a wide text, cut at a character boundary to at most kUtf8TextMax bytes.
std::string to_utf8(const std::wstring& wide) {
    std::string text = tdc::utils::wide_to_utf8(wide);
    if (text.size() <= kUtf8TextMax) return text;
    size_t end = kUtf8TextMax;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// The wide text of a UTF-8 argument; no text gives the empty one.
std::wstring wide_arg(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &length) : nullptr;
    return text ? tdc::utils::utf8_to_wide(std::string_view(text, length), kWideTextMax) : std::wstring();
}

void push_string(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

template <class K, Literal Entry>
int l_get_value_4i(lua_State* L) {
    int abcd[4] = {};
    with_shared_variable(
        K::read(L),
        [&](const SharedVariable& v) {
            for (int i = 0; i < 4; ++i) abcd[i] = v.vec4i[i];
        },
        entry_site<Entry>());
    for (int value : abcd) lua_pushinteger(L, value);
    return 4;
}

// The text, nil when the variable is not found.
template <class K, Literal Entry>
int l_get_value_str(lua_State* L) {
    std::string text;
    if (!with_shared_variable(
            K::read(L), [&](const SharedVariable& v) { text = v.text; }, entry_site<Entry>()))
        lua_pushnil(L);
    else
        push_string(L, text);
    return 1;
}

template <class K, Literal Entry>
int l_set_value_wstr(lua_State* L) {
    const std::wstring wide = wide_arg(L, 2);
    with_shared_variable(
        K::read(L),
        [&](SharedVariable& v) {
            v.wide_text = wide;
            v.text.clear();
        },
        entry_site<Entry>());
    return 0;
}

// The wide text as UTF-8, empty when the variable is not found.
template <class K, Literal Entry>
int l_get_value_wstr(lua_State* L) {
    std::wstring wide;
    with_shared_variable(
        K::read(L), [&](const SharedVariable& v) { wide = v.wide_text; }, entry_site<Entry>());
    push_string(L, to_utf8(wide));
    return 1;
}

// The element, the empty text when it is missing, nil when the variable is not found.
template <class K, Literal Entry>
int l_get_array_value_str(lua_State* L) {
    const u64 index = arg_count(L, 2);
    std::string text;
    const bool found = with_shared_variable(
        K::read(L),
        [&](SharedVariable& v) {
            if (const std::string* e = v.element<std::string>(index)) text = *e;
        },
        entry_site<Entry>());
    if (!found)
        lua_pushnil(L);
    else
        push_string(L, text);
    return 1;
}

template <class K, Literal Entry>
int l_set_array_value_wstr(lua_State* L) {
    const u64 index = arg_count(L, 2);
    const std::wstring wide = wide_arg(L, 3);
    with_shared_variable(
        K::read(L),
        [&](SharedVariable& v) {
            if (std::wstring* e = v.element<std::wstring>(index)) *e = wide;
        },
        entry_site<Entry>());
    return 0;
}

template <class K, Literal Entry>
int l_get_array_value_wstr(lua_State* L) {
    const u64 index = arg_count(L, 2);
    std::wstring wide;
    with_shared_variable(
        K::read(L),
        [&](SharedVariable& v) {
            if (const std::wstring* e = v.element<std::wstring>(index)) wide = *e;
        },
        entry_site<Entry>());
    push_string(L, to_utf8(wide));
    return 1;
}

}  // namespace

int get_value_4i(lua_State* L) { return l_get_value_4i<ByName, "td_utils.shared_variable_get_value_4i">(L); }
int get_value_4i_v2(lua_State* L) {
    return l_get_value_4i<ById, "td_utils.shared_variable_get_value_4i_v2">(L);
}
int get_value_str(lua_State* L) {
    return l_get_value_str<ByName, "td_utils.shared_variable_get_value_str">(L);
}
int get_value_str_v2(lua_State* L) {
    return l_get_value_str<ById, "td_utils.shared_variable_get_value_str_v2">(L);
}
int set_value_wstr(lua_State* L) {
    return l_set_value_wstr<ByName, "td_utils.shared_variable_set_value_wstr">(L);
}
int set_value_wstr_v2(lua_State* L) {
    return l_set_value_wstr<ById, "td_utils.shared_variable_set_value_wstr_v2">(L);
}
int get_value_wstr(lua_State* L) {
    return l_get_value_wstr<ByName, "td_utils.shared_variable_get_value_wstr">(L);
}
int get_value_wstr_v2(lua_State* L) {
    return l_get_value_wstr<ById, "td_utils.shared_variable_get_value_wstr_v2">(L);
}
int get_array_value_str(lua_State* L) {
    return l_get_array_value_str<ByName, "td_utils.shared_variable_get_array_value_str">(L);
}
int get_array_value_str_v2(lua_State* L) {
    return l_get_array_value_str<ById, "td_utils.shared_variable_get_array_value_str_v2">(L);
}
int set_array_value_wstr(lua_State* L) {
    return l_set_array_value_wstr<ByName, "td_utils.shared_variable_set_array_value_wstr">(L);
}
int set_array_value_wstr_v2(lua_State* L) {
    return l_set_array_value_wstr<ById, "td_utils.shared_variable_set_array_value_wstr_v2">(L);
}
int get_array_value_wstr(lua_State* L) {
    return l_get_array_value_wstr<ByName, "td_utils.shared_variable_get_array_value_wstr">(L);
}
int get_array_value_wstr_v2(lua_State* L) {
    return l_get_array_value_wstr<ById, "td_utils.shared_variable_get_array_value_wstr_v2">(L);
}

}  // namespace tdn::lua_shared
