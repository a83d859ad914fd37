// Script library td_av: its registration table in registration order. Entries call the exported
// decoder family (include/tdn/av.h), of which only decoder_open, the hardware checks and the
// options load the video plugin: without it the outputs stay at their defaults. Texture entries
// work on the current window.

#include "scripting/lua/binding.h"
#include "scripting/lua_td_libs.h"
#include "tdn/av.h"
#include "tdn/video.h"

namespace {

using tdn::lua::answer;
using tdn::lua::current_window;
using tdn::lua::entry;
using tdn::lua::in_f32;
using tdn::lua::in_flag;
using tdn::lua::in_i32;
using tdn::lua::in_string;
using tdn::lua::in_truncated;
using tdn::lua::out_f32;
using tdn::lua::out_i32;
using tdn::lua::out_preset;
using tdn::lua::out_text;

using unread = tdn::lua::fixed<0>;
using out_codec_name = out_text<128>;
using out_index = out_preset<int, -1>;

// Update values: all but the last pass through 32 bits (sign-extended), the last at full width.
unsigned long long arg_narrowed_value(lua_State* L, int index) {
    // The step through long long spells out the sign extension: -1 read as 32 bits becomes
    // 0xFFFFFFFFFFFFFFFF, not 0x00000000FFFFFFFF.
    return static_cast<unsigned long long>(static_cast<long long>(tdn::lua::arg_i32(L, index)));
}
// Differs from the reader above only in skipping the 32-bit step, so a value such as 0x100000000
// keeps its high bit.
unsigned long long arg_full_value(lua_State* L, int index) {
    return static_cast<unsigned long long>(tdn::lua::arg_int(L, index));
}
using in_narrowed = tdn::lua::in_arg<arg_narrowed_value>;
using in_full = tdn::lua::in_arg<arg_full_value>;

// The id goes out whatever the open made of it.
int l_decoder_open(lua_State* L) {
    // Starts at 0, which is what the script receives when the open never writes an id.
    int id = 0;
    // The export's own result is dropped, so the id is the script's only sign of how the open
    // went. The leading 0 is a constant; the script's arguments begin with the string.
    tdn_av_decoder_open(0, tdn::lua::arg_string(L, 1), tdn::lua::arg_flag(L, 2), &id);
    tdn::lua::push_int(L, id);
    return 1;
}

// Video stream's index, then the audio stream's.
bool streams_index(int decoder, int* video, int* audio) {
    // Both calls are made whatever the first one returns, so a decoder without video can still
    // report its audio stream. The table presets both outputs to -1, and an index that no call
    // fills in stays -1.
    tdn_av_video_stream_get_index(0, decoder, video);
    tdn_av_audio_stream_get_index(0, decoder, audio);
    // True regardless of the two results. A script has to look for -1 to detect a missing stream.
    return true;
}

// Frames dropped first, then frames shown.
bool frame_stats(int decoder, int* dropped, int* shown) {
    // The export takes shown before dropped, while the script gets dropped first. Both are int
    // pointers, so swapping them here would compile and silently exchange the two numbers.
    return tdn_av_get_video_frame_stats(decoder, shown, dropped);
}

// Listed twice in the table, as video_update_texture and video_update_texture_rgb24, so a change
// here alters both script functions.
constexpr lua_CFunction update_rgb24 =
    entry<tdn_av_video_update_texture_rgb24, current_window, in_i32, in_i32>;
// Also shared by two names, with and without the rgb24 suffix. It must stay paired with the update
// above, since both work on the same texture format.
constexpr lua_CFunction init_rgb24 = entry<tdn_av_video_init_texture_rgb24, current_window, in_i32, out_i32>;

// The types after each function follow its parameters in order, so a changed export signature
// needs the matching change here. An unread type fills the first parameter with 0 and takes no
// script argument, which makes the decoder id the script's first argument. In the two planar
// updates only the closing value uses in_full; the earlier ones use in_narrowed. The null pair
// ends the table and must stay last.
const tdn::lua::LibEntry entries[] = {
    {"decoder_open", l_decoder_open},
    {"decoder_close", entry<tdn_av_decoder_close, unread, in_i32>},
    {"hw_device_check", answer<tdn_av_hw_device_check, unread, in_string>},
    {"hw_decoder_is_initialized", answer<tdn_av_hw_decoder_is_initialized, unread, in_i32, in_string>},
    {"get_codec_name", entry<tdn_av_get_codec_name, unread, in_i32, out_codec_name, out_codec_name>},
    {"get_duration", entry<tdn_av_get_duration, unread, in_i32, out_i32>},
    {"get_elapsed_time", entry<tdn_av_get_elapsed_time, unread, in_i32, out_f32>},
    {"get_num_frames", entry<tdn_av_get_num_frames, unread, in_i32, out_i32, out_i32>},
    {"get_streams_index", entry<streams_index, in_i32, out_index, out_index>},
    {"pause", entry<tdn_av_pause, unread, in_i32, in_flag>},
    {"process_frame", entry<tdn_av_process_frame, unread, in_i32, in_flag, in_flag>},
    {"reset_streams", entry<tdn_av_reset_streams, unread, in_i32>},
    {"set_volume", entry<tdn_av_audio_set_volume, unread, in_i32, in_f32>},
    {"start_audio_video_processing", entry<tdn_av_start_processing_thread, unread, in_i32, in_flag, in_flag>},
    {"stop_audio_video_processing", entry<tdn_av_stop_processing_thread, unread, in_i32>},
    {"video_get_frame_stats", entry<frame_stats, in_i32, out_i32, out_i32>},
    {"video_get_resolution", entry<tdn_av_video_get_resolution, unread, in_i32, out_i32, out_i32>},
    {"video_init_texture", init_rgb24},
    {"video_update_texture", update_rgb24},
    {"video_init_texture_rgb24", init_rgb24},
    {"video_update_texture_rgb24", update_rgb24},
    {"video_init_texture_yuv420",
     entry<tdn_av_video_init_texture_yuv420, current_window, in_i32, out_i32, out_i32, out_i32>},
    {"video_update_texture_yuv420", answer<tdn_av_video_update_texture_yuv420, current_window, in_i32, in_i32,
                                           in_narrowed, in_i32, in_narrowed, in_i32, in_full>},
    {"video_init_texture_nv12",
     entry<tdn_av_video_init_texture_nv12, current_window, in_i32, out_i32, out_i32>},
    {"video_update_texture_nv12",
     answer<tdn_av_video_update_texture_nv12, current_window, in_i32, in_i32, in_narrowed, in_i32, in_full>},
    {"set_option_1i", answer<tdn_video_set_option_1i, in_string, in_i32>},
    {"set_option_str", answer<tdn_video_set_option_str, in_string, in_string>},
    {"seek_frame_time", answer<tdn_av_seek_frame_time, unread, in_i32, in_truncated>},
    {"video_get_rotation", entry<tdn_av_get_rotation, unread, in_i32, out_f32>},
    {nullptr, nullptr},
};

}  // namespace

// The library's name is given without the td_ part, and the caller's prefix is passed on
// separately.
bool luaopen_td_av(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "av", entries);
}
