#pragma once
// The demo library (kind "DemoLib", tdc/demolib.h): the drennix GPU stress test and the Julia 4D
// fractal, drawn and computed by the plugin for a window. Windows follow the window-id rule (0: the
// only window, else the calling thread's); camera ids name a camera (node type 26) and texture ids
// a texture (node type 3) of the window, anything else passes none to the plugin.
//
// tdn_demolib_drennix_init and the three julia4d init forms load the plugin on first use; every
// other function reads the loaded plugin only and answers false (or does nothing) until one of
// them has loaded it. A missing window answers false without calling the plugin.

#include "tdn/export.h"
#include "tdn/types.h"

// The stress test. Init runs the plugin's sequence: callbacks, configuration (cfg1 to cfg5), the
// path of a program file (joined to the demo directory unless absolute; skipped when null), the
// two builds with 0.5 and 0.3 of `weight`, finalisation and the run values (run1 to run3); the
// progress bar of the current window advances by 0.1 x weight before and after the builds and by
// 10 at the end ("Drennix - initialization done"). The first step the plugin refuses ends it: false.
TDN_API bool tdn_demolib_drennix_init(int window, u64 cfg1, u64 cfg2, int cfg3, int cfg4, float cfg5,
                                      const char* path, bool path_is_absolute, float run1, float run2,
                                      int run3, float weight);
// One frame with the camera (or none); true whatever the plugin does.
TDN_API bool tdn_demolib_drennix_render(int window, float value, int camera_id);
TDN_API bool tdn_demolib_drennix_cleanup(int window);

// The fractal. Init from memory: the kernel text of `size` bytes (not null, size above 0), the
// platform checked against the plugin's count, the per-platform device list initialised with every
// device when it is empty, one texture of width x height (pixel format 3) per listed device when
// `texture_id` names no texture, the progress bar advanced by 0.2 x weight ("Julia4D -
// initializing..."), then the plugin's init with 0.8 x weight: its answer.
TDN_API bool tdn_demolib_julia4d_init_from_memory(int window, u64 platform, u64 width, u64 height,
                                                  const char* kernel, u64 size, int flag, int texture_id,
                                                  float weight);
// The kernel text from a file (joined to the demo directory unless `absolute`), at most 16 MiB; an
// empty, unreadable or larger file answers false before the plugin is called.
TDN_API bool tdn_demolib_julia4d_init_from_file(int window, u64 platform, u64 width, u64 height,
                                                const char* file_name, int absolute, int flag, int texture_id,
                                                float weight);
// The kernel text from a data library (data_get_buffer_size, data_get_buffer of `data_name`),
// joined to the demo directory unless `absolute`. A library without both functions is released;
// once its size is asked for it stays loaded, so the text it gave stays valid for the plugin.
TDN_API bool tdn_demolib_julia4d_init_from_dynlib(int window, u64 platform, u64 width, u64 height,
                                                  const char* library, bool absolute, const char* data_name,
                                                  int flag, int texture_id, float weight);
TDN_API bool tdn_demolib_julia4d_cleanup(int window);
// The plugin's answer.
TDN_API bool tdn_demolib_julia4d_compute(int window, float value, int texture_id);

// Queries: the first int is ignored; the plugin's answer. Out-pointers and buffers go to the plugin
// as given; names are written into 128 bytes (at most 127 characters and a terminator).
TDN_API bool tdn_demolib_julia4d_get_num_cl_platforms(int, u64* count);
TDN_API bool tdn_demolib_julia4d_get_cl_platform_name(int, u64 platform, char* name);
TDN_API bool tdn_demolib_julia4d_get_num_cl_devices(int, u64 platform, u64* count);
TDN_API bool tdn_demolib_julia4d_cl_get_num_devices_by_type(int, u64 platform, int type, u64* count);
TDN_API bool tdn_demolib_julia4d_cl_get_device_type(int, u64 platform, u64 device, int* type);
TDN_API bool tdn_demolib_julia4d_get_cl_device_name(int, u64 platform, u64 device, char* name);
TDN_API bool tdn_demolib_julia4d_get_cl_device_config(int, u64 platform, u64 device, u64* a, u64* b);
TDN_API bool tdn_demolib_julia4d_get_cl_device_texture_id(int, u64 platform, u64 device, int* texture_id);
TDN_API bool tdn_demolib_julia4d_cl_device_indices_init(int, u64 platform, u64 count);
TDN_API bool tdn_demolib_julia4d_cl_device_indices_set_value(int, u64 platform, u64 position, u64 device);
TDN_API bool tdn_demolib_julia4d_cl_device_indices_get_value(int, u64 platform, u64 position, u64* device);

// Parameters, handed to the plugin as given (arrays of 4, 3, 3 and 3, 4 floats); true with a plugin.
TDN_API bool tdn_demolib_julia4d_set_current_cl_platform(u64 platform);
TDN_API bool tdn_demolib_julia4d_update_render_params(int a, int b, int c, int d, float e, int f);
TDN_API bool tdn_demolib_julia4d_update_global_params(int a, int b);
TDN_API bool tdn_demolib_julia4d_update_device_params(u64 device, float* values, float value);
TDN_API bool tdn_demolib_julia4d_update_light_params(float* light);
TDN_API bool tdn_demolib_julia4d_update_camera_params(float* position, float* target);
TDN_API bool tdn_demolib_julia4d_update_mu_params(float* mu);
