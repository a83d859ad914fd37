#pragma once
// Video textures, played by the video plugin ("FFmpeg"), and its options.

#include "tdn/export.h"

// Loads the video plugin when it is not loaded yet (true when it is there).
TDN_API bool tdn_ffmpeg_load_plugin();
// Loads the video plugin and starts it (once more); answers start's result.
TDN_API bool tdn_video_init();
// Options of the video plugin (loading it); the plugin's answer.
TDN_API bool tdn_video_set_option_1i(const char* name, int value);
TDN_API bool tdn_video_set_option_str(const char* name, const char* value);

// Loads the video plugin when it is not loaded yet, makes a texture record in the window and opens
// the file's stream into it (mode 2, or 1 for any other value). Relative names are joined to the
// demo directory unless absolute_path is set. On success the texture's id goes to texture_id (when
// given). A failed open answers false and leaves no record.
TDN_API bool tdn_video_stream_open(int window, int* texture_id, const char* file, int absolute_path,
                                   int mode);

// The video texture of an id in the window; false while the plugin is not loaded, or for an id
// that names no texture. The getters answer false for a null out-pointer.
TDN_API bool tdn_video_stream_grab_frame(int window, int texture);
TDN_API bool tdn_video_stream_close(int window, int texture);
TDN_API bool tdn_video_get_framerate(int window, int texture, double* fps);
TDN_API bool tdn_video_get_duration(int window, int texture, int* duration);
TDN_API bool tdn_video_convert_frame_time_to_frame_number(int window, int texture, int time, int* frame);
TDN_API bool tdn_video_seek_frame(int window, int texture, int frame);
TDN_API bool tdn_video_seek_frame_time(int window, int texture, int time);
