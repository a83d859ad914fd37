#pragma once
// Renderer access and API identity, exported to hosts and native plugins.
//
// A window id names a window by the window-id rule: 0 is the only window while exactly one exists,
// otherwise the window created on the calling thread; any other id is the window with that id.
// Functions answer false when no window is found, the window has no renderer, or a pointer they
// need is null; out-values are written only on success (the virtual-screen getters excepted).

#include "tdn/export.h"
#include "tdn/types.h"

// The API of the window's renderer: 1 OpenGL, 2 Direct3D 12, 3 Vulkan, 0 any other.
TDN_API bool tdn_renderer_get_type(int window, int* type);
// The API's name, copied into a buffer of at least 128 bytes: exactly its first 127 bytes are
// written, at most 126 characters of the text and then zero bytes, so that the name is always
// terminated; byte 127 is left as it was.
TDN_API bool tdn_renderer_get_api_name(int window, char* name);
// Makes the renderer's GPU of that index current; false (the current GPU staying) for an index
// without a GPU.
TDN_API bool tdn_renderer_set_current_renderer_gpu(int window, unsigned long long gpu_index);
TDN_API bool tdn_renderer_get_current_renderer_gpu(int window, unsigned long long* gpu_index);
// Switches a driver workaround of the renderer by its name; the engine does not read the name.
TDN_API bool tdn_renderer_enable_gpu_bugfixes(int window, const char* name, bool enabled);
// Virtual screens are not offered: the getters write 0 where they can and every call answers false.
TDN_API bool tdn_renderer_get_num_virtual_screens(int window, int* count);
TDN_API bool tdn_renderer_get_virtual_screen(int window, int* screen);
TDN_API bool tdn_renderer_set_virtual_screen(int window, int screen);
TDN_API bool tdn_renderer_update_virtual_screen_ctx(int window);
