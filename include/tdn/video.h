#pragma once
// Video textures, played by the video plugin ("FFmpeg").

#include "tdn/export.h"

// Loads the video plugin when it is not loaded yet, makes a texture record in the window and opens
// the file's stream into it (mode 2, or 1 for any other value). Relative names are joined to the
// demo directory unless absolute_path is set. On success the texture's id goes to texture_id (when
// given). A failed open answers false and leaves the new, empty texture registered.
TDN_API bool tdn_video_stream_open(int window, int* texture_id, const char* file, int absolute_path,
                                   int mode);
