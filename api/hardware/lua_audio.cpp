// Script library td_audio: its registration table in registration order. Entries call the exported
// audio family (include/tdn/audio.h), which loads the plugin only in the creators: without it the
// outputs stay at their defaults. Playback handles are read as numbers into 64 bits (as integers
// by sound_spectrum_read_v2) and pushed as integers; the per-instance setters take the handle
// second, where the exported functions take it last.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/audio.h"

namespace {

using tdn::lua::answer;
using tdn::lua::entry;
using tdn::lua::fixed;
using tdn::lua::in_count;
using tdn::lua::in_f32;
using tdn::lua::in_flag;
using tdn::lua::in_i32;
using tdn::lua::in_string;
using tdn::lua::out;
using tdn::lua::out_f32;
using tdn::lua::out_i32;
using tdn::lua::out_u32;

using in_handle = in_count;
// A handle read by the integer rule.
inline unsigned long long arg_handle_int(lua_State* L, int index) {
    return static_cast<unsigned long long>(tdn::lua::arg_int(L, index));
}
using in_handle_int = tdn::lua::in_arg<arg_handle_int>;
using out_handle = out<unsigned long long, long long>;
using out_count = out<unsigned long long, long long>;
using no_option = fixed<static_cast<const char*>(nullptr)>;

// The exported functions in the order of the script arguments.
bool set_paused(int sound, unsigned long long handle, bool paused) {
    return tdn_audio_sound_set_paused(sound, paused, handle);
}
bool set_volume(int sound, unsigned long long handle, float volume) {
    return tdn_audio_sound_set_volume(sound, volume, handle);
}
bool get_value(int sound, unsigned long long handle, unsigned long long index, float* value) {
    return tdn_audio_sound_spectrum_get_value(sound, index, value, handle);
}
bool get_position(int sound, unsigned long long handle, unsigned int* ms) {
    return tdn_audio_sound_get_position_ms(sound, ms, handle);
}
bool get_volume(int sound, unsigned long long handle, float* volume) {
    return tdn_audio_sound_get_volume(sound, volume, handle);
}
bool is_playing(int sound, unsigned long long handle, bool* playing) {
    return tdn_audio_sound_is_playing(sound, playing, handle);
}
bool get_num_values(int sound, unsigned long long handle, unsigned long long* count) {
    return tdn_audio_sound_spectrum_get_num_values(sound, count, handle);
}

// Without the plugin the state is -1.
int l_sound_get_open_state(lua_State* L) {
    int state = -1;
    unsigned int value = 0;
    tdn_audio_sound_get_open_state(tdn::lua::arg_i32(L, 1), &state, &value);
    return tdn::lua::push_values(L, state, value);
}

// Pointer, size, flag. A full userdata's block or a data buffer bounds the size; nothing is read
// past it.
int l_sound_create_from_buffer(lua_State* L) {
    constexpr const char* name = "td_audio.sound_create_from_buffer";
    int id = 0;
    auto* bytes = static_cast<unsigned char*>(tdn::lua::arg_pointer(L, 1));
    unsigned long long size = 0;
    if (tdn::lua::arg_size_of(L, 2, name, &size) && tdn::lua::pointer_holds(L, 1, size, name))
        tdn_audio_sound_create_from_buffer(bytes, size, tdn::lua::arg_flag(L, 3), &id);
    tdn::lua::push_int(L, id);
    return 1;
}

const tdn::lua::LibEntry entries[] = {
    {"sound_create", entry<tdn_audio_sound_create, in_string, in_flag, in_flag, out_i32>},
    {"sound_create_v3", entry<tdn_audio_sound_create, in_string, fixed<1>, in_flag, out_i32>},
    {"sound_create_from_zip", entry<tdn_audio_sound_create_from_zip, in_string, in_string, in_flag, out_i32>},
    {"sound_create_from_sqlite3_blob",
     entry<tdn_audio_sound_create_from_sqlite3_blob, in_i32, in_i32, in_flag, out_i32>},
    {"sound_create_from_buffer", l_sound_create_from_buffer},
    {"sound_get_duration_ms", entry<tdn_audio_sound_get_duration_ms, in_i32, out_u32>},
    {"sound_get_open_state", l_sound_get_open_state},
    {"sound_get_position_ms", entry<get_position, in_i32, in_handle, out_u32>},
    {"sound_get_volume", entry<get_volume, in_i32, in_handle, out_f32>},
    {"sound_is_playing", entry<is_playing, in_i32, in_handle, out<bool>>},
    {"sound_kill", entry<tdn_audio_sound_kill, in_i32>},
    {"sound_play", entry<tdn_audio_sound_play, in_i32, out_handle>},
    {"sound_set_loop_state", entry<tdn_audio_sound_set_loop_state, in_i32, in_flag>},
    {"sound_set_paused", entry<set_paused, in_i32, in_handle, in_flag>},
    {"sound_set_volume", entry<set_volume, in_i32, in_handle, in_f32>},
    {"sound_spectrum_get_num_values", entry<get_num_values, in_i32, in_handle, out_count>},
    {"sound_spectrum_get_value", entry<get_value, in_i32, in_handle, in_count, out_f32>},
    {"sound_spectrum_read", entry<tdn_audio_sound_spectrum_read, in_i32, in_handle, no_option>},
    {"sound_spectrum_read_v2", entry<tdn_audio_sound_spectrum_read, in_i32, in_handle_int, in_string>},
    {"update", entry<tdn_audio_update>},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"sound_create_v2", entry<tdn_audio_sound_create_v2, in_i32, in_i32, in_i32, in_i32, in_i32, in_i32,
                              in_f32, in_f32, out_i32>},
    {"sound_update_audio_data_params", entry<tdn_audio_sound_update_audio_data_params, in_i32, in_i32, in_i32,
                                             in_i32, in_i32, in_i32, in_i32, in_f32, in_f32>},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_audio(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "audio", entries);
}
