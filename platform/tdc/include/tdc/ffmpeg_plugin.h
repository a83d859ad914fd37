#pragma once
// The video plugin "FFmpeg": media decoders and video textures. Slots that the engine never calls
// (34 to 38, 41) hold their places. An operation that a plugin leaves out answers false, 0 or null.
//
// The plugin file built here (platform/plugins/ffmpeg, tordane_FFmpeg.so) works on FFmpeg 5.1:
// - It opens local files only: every open (and every nested open, such as a playlist's entries)
//   passes the protocol whitelist "file", so a name or a playlist that points at a network address
//   or another protocol is refused. Paths are used as given. There is no hardware decoding:
//   hw_device_check and hw_decoder_is_initialized answer false for every name.
// - Decoders are named by ids greater than 0 (0 for a failed open); an id the plugin does not hold
//   makes every operation answer false or 0. decoder_open's flag means "decode the audio too".
//   Decoded sound is resampled to signed 16-bit samples and queued on a PCM stream of the audio
//   plugin that set_audio_plugin handed over (the stream slots of tdc/audio_plugin.h); without one
//   the sound is dropped. set_audio_plugin(nullptr) closes every stream before it returns.
// - Frames are decoded either by the decoder's processing thread (start_processing_thread to
//   stop_processing_thread) or by process_frame on the caller's thread, into a queue of at most
//   kVideoQueuedFrames frames. The two flags of both are (loop at the end, drop frames that are
//   late); process_frame_result answers whether the last process_frame decoded a frame.
// - The init slots size the decoder's textures to the stream (one RGB24 texture; the Y, U and V
//   planes of YUV 4:2:0 at their own sizes, one channel each; NV12's Y plane and its interleaved
//   UV plane of two channels). An update uploads the next frame that is due (its presentation time
//   against the decoder's clock) through the renderer it is given, and answers false when no frame
//   is due. The values of the yuv420 and nv12 updates are each plane's row alignment, 1 to 64 (0
//   for 1); the planes are converted to that alignment before the upload.
// - Times: seek_frame_time takes milliseconds, get_duration answers milliseconds and
//   get_elapsed_time seconds. get_codec_name is the video codec's name, get_codec_name_2 the
//   audio codec's ("" without one); get_num_frames is the stream's frame count, get_num_frames_2
//   the frames decoded so far; get_video_frame_stats the frames shown, _2 the frames dropped.
//   get_rotation is the stream's display rotation in degrees. audio_set_volume takes a gain of 0 or
//   more (not a number is refused). pause stops the clock and the sound; reset_streams seeks to the
//   start.
// - Options (slots 42, 43), applied to later opens: "threads" (each decoder's own threads: 1,
//   the default, decodes on the decoding thread alone; 0 lets FFmpeg choose; up to 16), "hw_device" (accepted
//   only as "" or "none": no device is used) and "audio" (1 or 0: whether decoder_open's flag is honoured).
//   Any other name answers false.
// - Video textures: one stream per texture, decoded to RGBA8 on the caller's thread;
//   video_stream_grab_frame uploads the next frame. Mode 1 plays once (grab answers false at the
//   end), mode 2 loops. Times are milliseconds; video_seek_frame takes a frame number.
// - stop and decoder_close join every processing thread before the decoder's state is freed.

#include "tdc/audio_plugin.h"
#include "tdc/plugin_slots.h"

namespace tdc {

class Renderer;
class Texture;

// Decoded video frames that a decoder holds ahead of its updates.
inline constexpr int kVideoQueuedFrames = 8;

// clang-format off
#define TDC_PLUGIN_SLOTS_FFmpeg(OP, RESERVED)                                                              \
    OP(9, int, decoder_open, (const char*, file, 0), (bool, flag, 0))                                      \
    OP(10, bool, decoder_close, (int, decoder, 0))                                                         \
    OP(11, bool, start_processing_thread, (int, decoder, 0), (bool, loop, 0), (bool, drop_late, 0))        \
    OP(12, bool, stop_processing_thread, (int, decoder, 0))                                                \
    OP(13, bool, video_init_texture_rgb24, (int, decoder, 0), (::tdc::Renderer*, renderer, 0),             \
       (::tdc::Texture*, texture, 0))                                                                      \
    OP(14, bool, video_update_texture_rgb24, (int, decoder, 0), (::tdc::Renderer*, renderer, 0),           \
       (::tdc::Texture*, texture, 0))                                                                      \
    OP(15, bool, video_init_texture_yuv420, (int, decoder, 0), (::tdc::Renderer*, renderer, 0),            \
       (::tdc::Texture**, textures, 3))                                                                    \
    OP(16, bool, video_update_texture_yuv420, (int, decoder, 0), (::tdc::Renderer*, renderer, 0),          \
       (::tdc::Texture**, textures, 3), (const unsigned long long*, values, 3))                           \
    OP(17, bool, video_init_texture_nv12, (int, decoder, 0), (::tdc::Renderer*, renderer, 0),              \
       (::tdc::Texture**, textures, 2))                                                                    \
    OP(18, bool, video_update_texture_nv12, (int, decoder, 0), (::tdc::Renderer*, renderer, 0),            \
       (::tdc::Texture**, textures, 2), (const unsigned long long*, values, 2))                           \
    OP(19, float, get_rotation, (int, decoder, 0))                                                         \
    OP(20, bool, process_frame_result, (int, decoder, 0))                                                  \
    OP(21, void, process_frame, (int, decoder, 0), (bool, loop, 0), (bool, drop_late, 0))                  \
    OP(22, int, video_stream_get_index, (int, decoder, 0))                                                 \
    OP(23, int, audio_stream_get_index, (int, decoder, 0))                                                 \
    OP(24, void, pause, (int, decoder, 0), (bool, paused, 0))                                              \
    OP(25, void, reset_streams, (int, decoder, 0))                                                         \
    OP(26, float, get_elapsed_time, (int, decoder, 0))                                                     \
    OP(27, void, audio_set_volume, (int, decoder, 0), (float, volume, 0))                                  \
    OP(28, int, get_duration, (int, decoder, 0))                                                           \
    OP(29, bool, video_get_resolution, (int, decoder, 0), (int*, width, 1), (int*, height, 1))             \
    OP(30, const char*, get_codec_name, (int, decoder, 0))                                                 \
    OP(31, const char*, get_codec_name_2, (int, decoder, 0))                                               \
    OP(32, int, get_num_frames, (int, decoder, 0))                                                         \
    OP(33, int, get_num_frames_2, (int, decoder, 0))                                                       \
    RESERVED(34)                                                                                           \
    RESERVED(35)                                                                                           \
    RESERVED(36)                                                                                           \
    RESERVED(37)                                                                                           \
    RESERVED(38)                                                                                           \
    OP(39, bool, seek_frame_time, (int, decoder, 0), (int, time, 0))                                       \
    OP(40, void, set_audio_plugin, (::tdc::FmodPlugin*, audio, 0))                                         \
    RESERVED(41)                                                                                           \
    OP(42, bool, set_option_1i, (const char*, name, 0), (int, value, 0))                                   \
    OP(43, bool, set_option_str, (const char*, name, 0), (const char*, value, 0))                          \
    OP(44, int, get_video_frame_stats, (int, decoder, 0))                                                  \
    OP(45, int, get_video_frame_stats_2, (int, decoder, 0))                                                \
    OP(46, bool, hw_device_check, (const char*, device, 0))                                                \
    OP(47, bool, hw_decoder_is_initialized, (int, decoder, 0), (const char*, device, 0))                   \
    OP(48, bool, video_stream_open, (::tdc::Renderer*, renderer, 0), (::tdc::Texture*, texture, 0),        \
       (const char*, path, 0), (int, mode, 0))                                                             \
    OP(49, bool, video_stream_grab_frame, (::tdc::Renderer*, renderer, 0), (::tdc::Texture*, texture, 0))  \
    OP(50, int, video_get_duration, (::tdc::Texture*, texture, 0))                                         \
    OP(51, double, video_get_framerate, (::tdc::Texture*, texture, 0))                                     \
    OP(52, int, video_convert_frame_time_to_frame_number, (::tdc::Texture*, texture, 0), (int, time, 0))   \
    OP(53, bool, video_seek_frame_time, (::tdc::Texture*, texture, 0), (int, time, 0))                     \
    OP(54, bool, video_seek_frame, (::tdc::Texture*, texture, 0), (int, frame, 0))                         \
    OP(55, void, video_stream_close, (::tdc::Texture*, texture, 0))
// clang-format on

TDC_PLUGIN_INTERFACE(FfmpegPlugin, FFmpeg, PLUGIN_TYPE_VIDEO, TDC_PLUGIN_SLOTS_FFmpeg)

}  // namespace tdc
