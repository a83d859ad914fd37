// Script library td_audio: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

int l_update(lua_State*) { return 0; }

const tdn::lua::LibEntry entries[] = {
    {"sound_create", neutral<"i">},
    {"sound_create_v3", neutral<"i">},
    {"sound_create_from_zip", neutral<"i">},
    {"sound_create_from_sqlite3_blob", neutral<"i">},
    {"sound_create_from_buffer", neutral<"i">},
    {"sound_get_duration_ms", neutral<"i">},
    {"sound_get_open_state", neutral<"ii">},
    {"sound_get_position_ms", neutral<"i">},
    {"sound_get_volume", neutral<"n">},
    {"sound_is_playing", neutral<"i">},
    {"sound_kill", nothing},
    {"sound_play", neutral<"i">},
    {"sound_set_loop_state", nothing},
    {"sound_set_paused", nothing},
    {"sound_set_volume", nothing},
    {"sound_spectrum_get_num_values", neutral<"i">},
    {"sound_spectrum_get_value", neutral<"n">},
    {"sound_spectrum_read", nothing},
    {"sound_spectrum_read_v2", nothing},
    {"update", l_update},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"sound_create_v2", neutral<"i">},
    {"sound_update_audio_data_params", nothing},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_audio(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "audio", entries);
}
