#pragma once
// The exported VR family: the "OpenVR" plugin (tdc/vr.h) with the windows' renderers, render
// targets, cameras and objects. Every function obtains the plugin, loading the file registered for
// the kind while none is loaded (a failed load is tried again on the next call), and answers false
// without one, without the engine, or without the window (window-id rule). Cameras are nodes of type
// 26 of the window; objects and parents any 3D object (family 5).

#include "tdn/export.h"
#include "tdn/types.h"

// Whether the plugin could be obtained.
TDN_API bool tdn_openvr_load_plugin();
// Whether the plugin found its headset (tdc::Plugin::is_initialized).
TDN_API bool tdn_openvr_is_initialized();
// The first argument is not read. The plugin's answer; the sizes as it left them.
TDN_API bool tdn_openvr_get_recommended_render_target_size(int unused, u32* width, u32* height);
// Hands the window's two eye render targets to the plugin; each id must name a render target of the
// window's renderer.
TDN_API bool tdn_openvr_compose(u32 window, int left_render_target, int right_render_target);
// The number of controllers into *count; a null count asks nothing and answers true.
TDN_API bool tdn_openvr_get_num_controllers(u64* count);
TDN_API bool tdn_openvr_update_controllers_state();
TDN_API bool tdn_openvr_get_controller_button_state(u64 controller, int* first, int* second);
// Draws the controllers with the window's renderer for the object.
TDN_API bool tdn_openvr_draw_controllers(u32 window, int object);
// Places the object at the controller's pose under the parent's absolute transform; a parent id that
// names no 3D object (0 among them) places it without one.
TDN_API bool tdn_openvr_update_controller_transform(u32 window, u64 controller, int object, int parent);
// Sets both eye cameras' projections (from the left camera's near and far planes) and views from
// the headset. False, the cameras as they were, while the plugin has no headset
// (tdn_openvr_is_initialized).
TDN_API bool tdn_openvr_update_cameras(u32 window, int left_camera, int right_camera);
// The same, the views under the absolute transform of the base object; a base id that names no 3D
// object gives the views without one.
TDN_API bool tdn_openvr_update_cameras_v2(u32 window, int left_camera, int right_camera, int base);
