#pragma once
// The GPU-monitor plugin's data overlay in a 3D window (kind "GpuMonitor", tdc/gpu_monitor.h says
// what the plugin file built here draws): started and ended per window, its viewport and colours,
// five drawings, the monitor's dynamic data and GPU count, and the driver's vertical-synchronisation
// setting.
//
// - Only tdn_gpu_monitor_init loads the plugin (a failed load is tried again on the next call);
//   every other function answers false while none is loaded.
// - A window id names a window by the window-id rule (0: the only window, else the calling thread's);
//   one that names none answers false with no plugin call. set_viewport and the two
//   vertical-synchronisation functions ignore their window.
// - Font, GPU-program and camera ids name nodes of the window's scene (a font, a GPU program, a
//   camera); the drawings v2 to v4 pass a missing node, or one of another kind, as none and still
//   draw; the simplified drawing refuses them.
// Each failure is traced as a warning naming the function.

#include "tdn/export.h"
#include "tdn/types.h"

// Data sources of init: 0 or less leaves the plugin's source; 1 the "MAHM" tool, 2 the "ZKHM" tool,
// 3 or more none (tdn/rt.h names both).
TDN_API bool tdn_gpu_monitor_init(u32 window, int data_source);
TDN_API bool tdn_gpu_monitor_cleanup(u32 window);
TDN_API bool tdn_gpu_monitor_get_num_gpus(u64* count);  // required
TDN_API bool tdn_gpu_monitor_update_dynamic_data();
// The background quad's rectangle, in window pixels from the top left.
TDN_API bool tdn_gpu_monitor_set_viewport(u32 window, int x, int y, int width, int height);

// The layout integers are x, y, width and height of the panel in window pixels from the top left
// (the simplified drawing's three are x, y and width).
TDN_API bool tdn_gpu_monitor_draw_gpu_info_simplified(u32 window, u32 font, int x, int y, int width);
TDN_API bool tdn_gpu_monitor_draw_gpu_data_v1(u32 window, int x, int y, int width, int height);
TDN_API bool tdn_gpu_monitor_draw_gpu_data_v2(u32 window, int x, int y, int width, int height, u32 font);
TDN_API bool tdn_gpu_monitor_draw_gpu_data_v3(u32 window, int x, int y, int width, int height, u32 font,
                                              u32 gpu_program, u32 camera, float scale, int a, int b, int c);
// Also needs the FreeType-GL plugin (loaded on first use): false without it, before the GPU monitor
// is called. The font is a FreeType-GL text object, which the labels are written into.
TDN_API bool tdn_gpu_monitor_draw_gpu_data_v4(u32 window, int x, int y, int width, int height, u32 font,
                                              u32 gpu_program, u32 camera, float scale, int a, int b, int c);

// The colour setters need the window to exist; the plugin gets no window.
TDN_API bool tdn_gpu_monitor_set_gpu_data_color(u32 window, u64 index, float r, float g, float b, float a);
TDN_API bool tdn_gpu_monitor_set_bkg_quad_color(u32 window, float r, float g, float b, float a);
TDN_API bool tdn_gpu_monitor_set_bkg_quad_vertex_color(u32 window, u64 vertex, float r, float g, float b,
                                                       float a);

// The plugin's answers; `status` is handed on as it is.
TDN_API bool tdn_gpu_monitor_driver_settings_get_vsync_status(u32 window, int* status);
TDN_API bool tdn_gpu_monitor_driver_settings_set_vsync_status(u32 window, int status);
