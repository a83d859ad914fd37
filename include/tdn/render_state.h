#pragma once
// Render state of a window's renderer, exported to hosts and native plugins: vertical sync,
// viewport and scissor, clears, depth, the rasterizer state, blending, states and barriers by name,
// buffer-object usage, multisampling and the progress bar.
//
// Windows are found by the window-id rule (tdn/renderer.h). Each function calls the renderer's
// operations with its arguments and answers true once it called them; a missing window or
// renderer, or a null pointer or text, answers false with nothing called. What a code means is the
// renderer's (tdc/render_codes.h); the engine's own codes: cull face 1 back and 2 front, polygon
// face 3 with mode 0 points, 1 lines, 2 filled. The `_ptr` forms take the renderer itself (as
// tdn_utils_renderer_getptr gives it) in place of the window and look nothing up; a null renderer
// answers false.

#include "tdn/export.h"

// Vertical sync and the swap delay need the window's render window; they answer the renderer's
// own result. get_vsync lets the renderer write the state.
TDN_API bool TDN_C_Renderer_SetVsync(int window, bool enabled);
TDN_API bool tdn_renderer_get_vsync(int window, int* state);
TDN_API bool tdn_c_renderer_delay_before_swap_nv(int window, float delay);

// Rectangles in pixels of the render window, passed on unchanged.
TDN_API bool TDN_C_Renderer_SetViewport(int window, int x, int y, int width, int height);
TDN_API bool TDN_C_Renderer_SetViewport_ptr(void* renderer, int x, int y, int width, int height);
TDN_API bool TDN_C_Renderer_SetScissor(int window, int x, int y, int width, int height);
TDN_API bool TDN_C_Renderer_SetScissor_ptr(void* renderer, int x, int y, int width, int height);
TDN_API bool TDN_C_Renderer_SetViewportScissor(int window, int x, int y, int width, int height);
TDN_API bool TDN_C_Renderer_SetViewportScissor_ptr(void* renderer, int x, int y, int width, int height);
TDN_API bool TDN_C_Renderer_SetScissorState(int window, bool enabled);

// Clears.
TDN_API bool TDN_C_Renderer_ClearColorBuffer(int window, float r, float g, float b, float a);
TDN_API bool TDN_C_Renderer_ClearColorBuffer_ptr(void* renderer, float r, float g, float b, float a);
TDN_API bool TDN_C_Renderer_ClearDepthBuffer(int window, float depth);
TDN_API bool TDN_C_Renderer_ClearDepthBuffer_ptr(void* renderer, float depth);
TDN_API bool TDN_C_Renderer_ClearColorDepthBuffers(int window, float r, float g, float b, float a,
                                                   float depth);
TDN_API bool TDN_C_Renderer_ClearColorDepthBuffers_ptr(void* renderer, float r, float g, float b, float a,
                                                       float depth);
TDN_API bool tdn_renderer_clear_stencil_buffer(int window, int value);
TDN_API bool tdn_renderer_clear_color_depth_stencil_buffers(int window, float r, float g, float b, float a,
                                                            float depth, int stencil);
TDN_API bool tdn_renderer_clear_depth_f(int window, float depth);

// Depth. Clip control compares each text whole (over at most 63 characters):
// "ORIGIN_LOWER_LEFT" 0, "ORIGIN_UPPER_LEFT" 1; "DEPTH_MODE_NEGATIVE_ONE_TO_ONE" 0,
// "DEPTH_MODE_ZERO_TO_ONE" 1; any other text 0.
TDN_API bool TDN_C_Renderer_SetDepthTestState(int window, bool enabled);
TDN_API bool TDN_C_Renderer_SetDepthTestState_ptr(void* renderer, bool enabled);
TDN_API bool tdn_renderer_set_depth_buffer_writing_state(int window, bool enabled);
TDN_API bool TDN_C_Renderer_SetDepthTestFunc(int window, int function);
TDN_API bool tdn_renderer_set_depth_range_f(int window, float near_value, float far_value);
TDN_API bool tdn_renderer_set_depth_bounds(int window, float min_depth, float max_depth);
TDN_API bool tdn_renderer_set_clip_control(int window, const char* origin, const char* depth_mode);

// The rasterizer: the setters change the renderer's pending state, apply_states makes it
// effective; the shortcuts after them apply it themselves.
TDN_API bool TDN_C_Renderer_Rasterizer_SetCullState(int window, bool enabled);
TDN_API bool TDN_C_Renderer_Rasterizer_SetCullFace(int window, int face);
TDN_API bool tdn_renderer_rasterizer_set_ccw(int window, int ccw);
TDN_API bool tdn_renderer_rasterizer_set_msaa_state(int window, bool enabled);
TDN_API bool tdn_renderer_rasterizer_set_polygon_mode(int window, int face, int mode);
TDN_API bool tdn_renderer_rasterizer_set_polygon_mode_ptr(void* renderer, int face, int mode);
TDN_API bool tdn_renderer_rasterizer_apply_states(int window);
TDN_API bool tdn_renderer_rasterizer_apply_states_ptr(void* renderer);
TDN_API bool tdn_renderer_back_face_culling(int window, int enabled);
TDN_API bool tdn_renderer_front_face_culling(int window, int enabled);
TDN_API bool tdn_renderer_set_ccw(int window, int ccw);
TDN_API bool tdn_renderer_enable_msaa(int window, bool enabled);
TDN_API bool tdn_renderer_point(int window);
TDN_API bool tdn_renderer_wireframe(int window);
TDN_API bool tdn_renderer_solid(int window);

// Blending. do_blending switches blending on, then sets the factors of the preset that the name
// begins with: the empty name and "additive" (1, 1), "multiplicative" (6, 0), "alpha1" (2, 1),
// "alpha2" (2, 5); any other name leaves the factors as they are and still answers true.
TDN_API bool TDN_C_Renderer_SetBlendingState(int window, bool enabled);
TDN_API bool TDN_C_Renderer_SetBlendingState_ptr(void* renderer, bool enabled);
TDN_API bool TDN_C_Renderer_SetBlendingFactors(int window, int source, int destination);
TDN_API bool TDN_C_Renderer_SetBlendingFactors_ptr(void* renderer, int source, int destination);
TDN_API bool tdn_renderer_set_blend_equation(int window, int equation);
// Four floats, of which the renderer gets a copy.
TDN_API bool tdn_renderer_set_blend_color(int window, float* rgba);
TDN_API bool tdn_renderer_do_blending(int window, const char* preset);
TDN_API bool tdn_renderer_blending_off(int window);

// States and barriers by the renderer's names; the engine passes them on unread.
TDN_API bool tdn_renderer_enable_state(int window, const char* name);
TDN_API bool tdn_renderer_disable_state(int window, const char* name);
TDN_API bool tdn_renderer_memory_barrier(int window, const char* name);
TDN_API bool tdn_renderer_force_buffer_object_usage(int window, unsigned int usage_a, unsigned int usage_b);
// Writes each value whose pointer is given; true also when neither is.
TDN_API bool tdn_renderer_get_msaa_samples(int window, int* samples, int* samples_2);

// Clears the window black, draws a red band 20 pixels high across `percent` of its width, centred
// vertically, and presents the frame at once. The viewport stays on the band, the scissor test off.
TDN_API bool tdn_renderer_display_progress_bar(int window, float percent);
