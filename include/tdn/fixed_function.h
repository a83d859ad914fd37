#pragma once
// Fixed-function lighting, matrices and shadow-map passes of a window's renderer, exported to hosts
// and native plugins.
//
// Windows are found by the window-id rule (tdn/renderer.h); a missing window or renderer, or a
// null vector, answers false with nothing called. Cameras, objects, programs and render targets
// named by ids that name nothing (or a node of another kind) are left out, not refused: a missing
// render target reaches the renderer as none, a missing camera as identity matrices.

#include "tdn/export.h"

// Lights by the renderer's number, colours and positions as four floats of which the renderer gets
// a copy; material faces are the renderer's (the engine's: 1 back, 2 front, 3 both).
TDN_API bool tdn_renderer_light_set_ambient(int window, unsigned int light, float* rgba);
TDN_API bool tdn_renderer_light_set_diffuse(int window, unsigned int light, float* rgba);
TDN_API bool tdn_renderer_light_set_specular(int window, unsigned int light, float* rgba);
TDN_API bool tdn_renderer_light_set_position(int window, unsigned int light, float* xyzw);
TDN_API bool tdn_renderer_light_model_double_side(int window, bool enabled);
TDN_API bool tdn_renderer_material_set_ambient(int window, float* rgba, int face);
TDN_API bool tdn_renderer_material_set_diffuse(int window, float* rgba, int face);
TDN_API bool tdn_renderer_material_set_specular(int window, float* rgba, int face);
TDN_API bool tdn_renderer_material_set_shininess(int window, float shininess);
TDN_API bool tdn_renderer_set_texture2d_state(int window, bool enabled);
TDN_API bool tdn_renderer_set_texture2d_state_ptr(void* renderer, bool enabled);

// Loads the fixed-function projection and modelview of a camera and an object of the scene (ids
// looked up in the kernel's scene registry): the projection when `projection` holds, the camera's
// view when `view` holds; with an object of the 3D-object family the modelview is that view times
// the object's absolute transform, or the transform alone without a view. A camera id that names
// no camera loads neither of its matrices. It always works on the calling thread's window, whatever
// `window` says; false when the thread created none. The `_ptr` form takes the renderer, camera and
// object (each may be null) and tests no types.
TDN_API bool tdn_renderer_update_fixed_mvp_matrices(int window, int camera, bool projection, bool view,
                                                    int object);
TDN_API bool tdn_renderer_update_fixed_mvp_matrices_ptr(void* renderer, void* camera, bool projection,
                                                        bool view, void* object);

// Depth bias: what the two factors mean is the renderer's (the OpenGL renderer: the polygon
// offset's factor and units).
TDN_API bool tdn_renderer_set_depth_bias_factors(int window, float first_factor, float second_factor);
TDN_API bool tdn_renderer_set_depth_bias_state(int window, bool enabled);

// A depth pass from a light into a render target of the renderer (by id), with the projection and
// view of the camera node (identity for none) and the program node (none for none), both looked
// up in the window's registry copy; `value` is the renderer's (the OpenGL renderer clears the
// target's depth when it is not 0). Finish hands the window's framebuffer back; false without a
// window or renderer.
TDN_API bool tdn_renderer_shadow_mapping_prepare_light_pass(int window, int render_target, unsigned int value,
                                                            int camera, int program);
TDN_API bool tdn_renderer_shadow_mapping_finish_light_pass(int window, int render_target, unsigned int value);
// Depth-only drawing and back; the _v2 value is the renderer's (the OpenGL renderer: polygon-offset
// units).
TDN_API bool tdn_renderer_shadow_mapping_enable_zpass_states(int window);
TDN_API bool tdn_renderer_shadow_mapping_disable_zpass_states(int window);
TDN_API bool tdn_renderer_shadow_mapping_enable_zpass_states_v2(int window, int value);
TDN_API bool tdn_renderer_shadow_mapping_disable_zpass_states_v2(int window, int value);
