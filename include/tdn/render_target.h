#pragma once
// Render targets, exported to hosts and native plugins.

#include "tdn/export.h"

// The window created on the calling thread offers the render target with this id for texture
// sharing (the window argument is not used). An id that names no render target of the window's
// renderer offers none. False without a kernel or a window of the calling thread.
TDN_API bool tdn_gpu_render_target_use_with_syphon(int window, int render_target_id);
