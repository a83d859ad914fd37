// Script library td_window: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_getsize(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_size(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_size_xml(lua_State* L) { return push_neutral(L, "ii"); }
int l_set_alpha(lua_State*) { return 0; }
int l_set_bgcolor(lua_State*) { return 0; }
int l_update_size(lua_State*) { return 0; }
int l_set_position(lua_State*) { return 0; }
int l_get_position(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_screen_size(lua_State* L) { return push_neutral(L, "ii"); }
int l_has_focus(lua_State* L) { return push_neutral(L, "i"); }
int l_timer_reset(lua_State*) { return 0; }
int l_timer_get_milliseconds(lua_State* L) { return push_neutral(L, "n"); }
int l_timer_get_seconds(lua_State* L) { return push_neutral(L, "n"); }
int l_post_signal(lua_State*) { return 0; }
int l_peek_signal(lua_State* L) { return push_neutral(L, "i"); }
int l_get_signal(lua_State* L) { return push_neutral(L, "i"); }
int l_keyboard_update_buffer(lua_State*) { return 0; }
int l_keyboard_clear_buffer(lua_State*) { return 0; }
int l_keyboard_is_key_down(lua_State* L) { return push_neutral(L, "i"); }
int l_keyboard_is_key_down_raw(lua_State* L) { return push_neutral(L, "i"); }

const tdn::lua::LibEntry entries[] = {
    {"getsize", l_getsize},
    {"get_size", l_get_size},
    {"get_size_xml", l_get_size_xml},
    {"set_alpha", l_set_alpha},
    {"set_bgcolor", l_set_bgcolor},
    {"update_size", l_update_size},
    {"set_position", l_set_position},
    {"get_position", l_get_position},
    {"get_screen_size", l_get_screen_size},
    {"has_focus", l_has_focus},
    {"timer_reset", l_timer_reset},
    {"timer_get_milliseconds", l_timer_get_milliseconds},
    {"timer_get_seconds", l_timer_get_seconds},
    {"post_signal", l_post_signal},
    {"peek_signal", l_peek_signal},
    {"get_signal", l_get_signal},
    {"keyboard_update_buffer", l_keyboard_update_buffer},
    {"keyboard_clear_buffer", l_keyboard_clear_buffer},
    {"keyboard_is_key_down", l_keyboard_is_key_down},
    {"keyboard_is_key_down_raw", l_keyboard_is_key_down_raw},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_window(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "window", entries);
}
