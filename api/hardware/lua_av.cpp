// Script library td_av: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::neutral;
using tdn::lua::nothing;

const tdn::lua::LibEntry entries[] = {
    {"decoder_open", neutral<"i">},
    {"decoder_close", nothing},
    {"hw_device_check", neutral<"i">},
    {"hw_decoder_is_initialized", neutral<"i">},
    {"get_codec_name", neutral<"ss">},
    {"get_duration", neutral<"i">},
    {"get_elapsed_time", neutral<"n">},
    {"get_num_frames", neutral<"ii">},
    {"get_streams_index", neutral<"ii">},
    {"pause", nothing},
    {"process_frame", nothing},
    {"reset_streams", nothing},
    {"set_volume", nothing},
    {"start_audio_video_processing", nothing},
    {"stop_audio_video_processing", nothing},
    {"video_get_frame_stats", neutral<"ii">},
    {"video_get_resolution", neutral<"ii">},
    {"video_init_texture", neutral<"i">},
    {"video_update_texture", nothing},
    {"video_init_texture_rgb24", neutral<"i">},
    {"video_update_texture_rgb24", nothing},
    {"video_init_texture_yuv420", neutral<"iii">},
    {"video_update_texture_yuv420", neutral<"i">},
    {"video_init_texture_nv12", neutral<"ii">},
    {"video_update_texture_nv12", neutral<"i">},
    {"set_option_1i", neutral<"i">},
    {"set_option_str", neutral<"i">},
    {"seek_frame_time", neutral<"i">},
    {"video_get_rotation", neutral<"n">},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_av(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "av", entries);
}
