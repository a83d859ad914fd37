#pragma once
// Media decoders of the video plugin ("FFmpeg"): numbered by the plugin, decoding into one RGB24
// texture, three YUV 4:2:0 planes or two NV12 planes, on a processing thread of their own or frame
// by frame. The leading int of most functions is not read. Apart from the hardware checks and
// tdn_av_decoder_open, which load the plugin, every function answers false while it is not loaded.

#include "tdn/export.h"

TDN_API bool tdn_av_hw_device_check(int, const char* device);
TDN_API bool tdn_av_hw_decoder_is_initialized(int, int decoder, const char* device);
// Hands the loaded audio plugin (if any) to the video plugin and opens the file; the plugin's id
// goes to *decoder (when given). True when the id names a decoder (above 0).
TDN_API bool tdn_av_decoder_open(int, const char* file, bool flag, int* decoder);
TDN_API bool tdn_av_decoder_close(int, int decoder);
TDN_API bool tdn_av_start_processing_thread(int, int decoder, bool loop, bool drop_late);
TDN_API bool tdn_av_stop_processing_thread(int, int decoder);
// Decodes on the caller's thread; whether a frame was decoded.
TDN_API bool tdn_av_process_frame(int, int decoder, bool loop, bool drop_late);
// Frames shown to *first, frames dropped to *second.
TDN_API bool tdn_av_get_video_frame_stats(int decoder, int* first, int* second);

// New textures of the window for the decoder (their ids written on success only; a failed init
// leaves none), and their updates with the next frame due.
TDN_API bool tdn_av_video_init_texture_rgb24(int window, int decoder, int* texture);
TDN_API bool tdn_av_video_update_texture_rgb24(int window, int decoder, int texture);
TDN_API bool tdn_av_video_init_texture_yuv420(int window, int decoder, int* y, int* u, int* v);
TDN_API bool tdn_av_video_update_texture_yuv420(int window, int decoder, int t1, unsigned long long v1,
                                                int t2, unsigned long long v2, int t3, unsigned long long v3);
TDN_API bool tdn_av_video_init_texture_nv12(int window, int decoder, int* y, int* uv);
TDN_API bool tdn_av_video_update_texture_nv12(int window, int decoder, int t1, unsigned long long v1, int t2,
                                              unsigned long long v2);

TDN_API bool tdn_av_video_stream_get_index(int, int decoder, int* index);
TDN_API bool tdn_av_audio_stream_get_index(int, int decoder, int* index);
TDN_API bool tdn_av_audio_set_volume(int, int decoder, float volume);
TDN_API bool tdn_av_pause(int, int decoder, bool paused);
TDN_API bool tdn_av_reset_streams(int, int decoder);
// Seconds since the decoder started.
TDN_API bool tdn_av_get_elapsed_time(int, int decoder, float* time);
// Milliseconds.
TDN_API bool tdn_av_get_duration(int, int decoder, int* duration);
TDN_API bool tdn_av_video_get_resolution(int, int decoder, int* width, int* height);
// The stream's frame count to *first, the frames decoded so far to *second.
TDN_API bool tdn_av_get_num_frames(int, int decoder, int* first, int* second);
// The video and audio codec names, each copied into 128 bytes (at most 127 characters).
TDN_API bool tdn_av_get_codec_name(int, int decoder, char* first, char* second);
// Milliseconds.
TDN_API bool tdn_av_seek_frame_time(int, int decoder, int time);
TDN_API bool tdn_av_get_rotation(int, int decoder, float* angle);
