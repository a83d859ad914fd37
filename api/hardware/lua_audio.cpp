// Script library td_audio: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_sound_create(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_create_v3(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_create_from_zip(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_create_from_sqlite3_blob(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_create_from_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_get_duration_ms(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_get_open_state(lua_State* L) { return push_neutral(L, "ii"); }
int l_sound_get_position_ms(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_get_volume(lua_State* L) { return push_neutral(L, "n"); }
int l_sound_is_playing(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_kill(lua_State*) { return 0; }
int l_sound_play(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_set_loop_state(lua_State*) { return 0; }
int l_sound_set_paused(lua_State*) { return 0; }
int l_sound_set_volume(lua_State*) { return 0; }
int l_sound_spectrum_get_num_values(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_spectrum_get_value(lua_State* L) { return push_neutral(L, "n"); }
int l_sound_spectrum_read(lua_State*) { return 0; }
int l_sound_spectrum_read_v2(lua_State*) { return 0; }
int l_update(lua_State*) { return 0; }
int l_sound_create_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_sound_update_audio_data_params(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"sound_create", l_sound_create},
    {"sound_create_v3", l_sound_create_v3},
    {"sound_create_from_zip", l_sound_create_from_zip},
    {"sound_create_from_sqlite3_blob", l_sound_create_from_sqlite3_blob},
    {"sound_create_from_buffer", l_sound_create_from_buffer},
    {"sound_get_duration_ms", l_sound_get_duration_ms},
    {"sound_get_open_state", l_sound_get_open_state},
    {"sound_get_position_ms", l_sound_get_position_ms},
    {"sound_get_volume", l_sound_get_volume},
    {"sound_is_playing", l_sound_is_playing},
    {"sound_kill", l_sound_kill},
    {"sound_play", l_sound_play},
    {"sound_set_loop_state", l_sound_set_loop_state},
    {"sound_set_paused", l_sound_set_paused},
    {"sound_set_volume", l_sound_set_volume},
    {"sound_spectrum_get_num_values", l_sound_spectrum_get_num_values},
    {"sound_spectrum_get_value", l_sound_spectrum_get_value},
    {"sound_spectrum_read", l_sound_spectrum_read},
    {"sound_spectrum_read_v2", l_sound_spectrum_read_v2},
    {"update", l_update},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"sound_create_v2", l_sound_create_v2},
    {"sound_update_audio_data_params", l_sound_update_audio_data_params},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_audio(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "audio", entries);
}
