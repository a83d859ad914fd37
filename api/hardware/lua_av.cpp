// Script library td_av: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

int l_decoder_open(lua_State* L) { return push_neutral(L, "i"); }
int l_decoder_close(lua_State*) { return 0; }
int l_hw_device_check(lua_State* L) { return push_neutral(L, "i"); }
int l_hw_decoder_is_initialized(lua_State* L) { return push_neutral(L, "i"); }
int l_get_codec_name(lua_State* L) { return push_neutral(L, "ss"); }
int l_get_duration(lua_State* L) { return push_neutral(L, "i"); }
int l_get_elapsed_time(lua_State* L) { return push_neutral(L, "n"); }
int l_get_num_frames(lua_State* L) { return push_neutral(L, "ii"); }
int l_get_streams_index(lua_State* L) { return push_neutral(L, "ii"); }
int l_pause(lua_State*) { return 0; }
int l_process_frame(lua_State*) { return 0; }
int l_reset_streams(lua_State*) { return 0; }
int l_set_volume(lua_State*) { return 0; }
int l_start_audio_video_processing(lua_State*) { return 0; }
int l_stop_audio_video_processing(lua_State*) { return 0; }
int l_video_get_frame_stats(lua_State* L) { return push_neutral(L, "ii"); }
int l_video_get_resolution(lua_State* L) { return push_neutral(L, "ii"); }
int l_video_init_texture(lua_State* L) { return push_neutral(L, "i"); }
int l_video_update_texture(lua_State*) { return 0; }
int l_video_init_texture_rgb24(lua_State* L) { return push_neutral(L, "i"); }
int l_video_update_texture_rgb24(lua_State*) { return 0; }
int l_video_init_texture_yuv420(lua_State* L) { return push_neutral(L, "iii"); }
int l_video_update_texture_yuv420(lua_State* L) { return push_neutral(L, "i"); }
int l_video_init_texture_nv12(lua_State* L) { return push_neutral(L, "ii"); }
int l_video_update_texture_nv12(lua_State* L) { return push_neutral(L, "i"); }
int l_set_option_1i(lua_State* L) { return push_neutral(L, "i"); }
int l_set_option_str(lua_State* L) { return push_neutral(L, "i"); }
int l_seek_frame_time(lua_State* L) { return push_neutral(L, "i"); }
int l_video_get_rotation(lua_State* L) { return push_neutral(L, "n"); }

const tdn::lua::LibEntry entries[] = {
    {"decoder_open", l_decoder_open},
    {"decoder_close", l_decoder_close},
    {"hw_device_check", l_hw_device_check},
    {"hw_decoder_is_initialized", l_hw_decoder_is_initialized},
    {"get_codec_name", l_get_codec_name},
    {"get_duration", l_get_duration},
    {"get_elapsed_time", l_get_elapsed_time},
    {"get_num_frames", l_get_num_frames},
    {"get_streams_index", l_get_streams_index},
    {"pause", l_pause},
    {"process_frame", l_process_frame},
    {"reset_streams", l_reset_streams},
    {"set_volume", l_set_volume},
    {"start_audio_video_processing", l_start_audio_video_processing},
    {"stop_audio_video_processing", l_stop_audio_video_processing},
    {"video_get_frame_stats", l_video_get_frame_stats},
    {"video_get_resolution", l_video_get_resolution},
    {"video_init_texture", l_video_init_texture},
    {"video_update_texture", l_video_update_texture},
    {"video_init_texture_rgb24", l_video_init_texture_rgb24},
    {"video_update_texture_rgb24", l_video_update_texture_rgb24},
    {"video_init_texture_yuv420", l_video_init_texture_yuv420},
    {"video_update_texture_yuv420", l_video_update_texture_yuv420},
    {"video_init_texture_nv12", l_video_init_texture_nv12},
    {"video_update_texture_nv12", l_video_update_texture_nv12},
    {"set_option_1i", l_set_option_1i},
    {"set_option_str", l_set_option_str},
    {"seek_frame_time", l_seek_frame_time},
    {"video_get_rotation", l_video_get_rotation},
    {nullptr, nullptr},
};

}  // namespace

bool luaopen_td_av(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "av", entries);
}
