#pragma once
// Texture samplers made by the window's renderer and named by ids, and the Direct3D 12 extras:
// the sampler root binding, a graphics root constant, a command list's framebuffer and the text
// facility (fonts by id, texts queued per font, text counters). Window ids follow the window-id
// rule; without a window every function answers false and calls nothing.

#include "tdn/export.h"

// Filter "NONE" 1, "TRILINEAR" 3, anything else 2; address "CLAMP" 2, "MIRROR" 3, anything else
// 1 (whole, case-sensitive texts). The id is written when `sampler_id` is given.
TDN_API bool tdn_renderer_texture_sampler_create(int window, int* sampler_id, const char* filter,
                                                 const char* address, float extra_float,
                                                 unsigned long long extra_u64);
// An id the renderer does not know reaches it as no sampler; the answer is the renderer's.
TDN_API bool tdn_renderer_texture_sampler_kill(int window, int sampler_id);
TDN_API bool tdn_renderer_texture_sampler_bind(int window, int sampler_id);
TDN_API bool tdn_renderer_texture_sampler_d3d12_bind_root(int window);
TDN_API bool tdn_renderer_d3d12_set_graphics_root_constant_u32(int window, unsigned int index,
                                                               unsigned int value);
TDN_API bool tdn_renderer_d3d12_bind_framebuffer(int window, int command_list_id);
TDN_API bool tdn_renderer_d3d12_font_create(int window, int* font_id, const char* font_name, float size,
                                            const char* text_a, const char* text_b,
                                            unsigned long long number);
// A null text is refused without a call.
TDN_API bool tdn_renderer_d3d12_add_text(int window, int font_id, float f1, float f2, float f3, float f4,
                                         float f5, float f6, const char* text);
TDN_API bool tdn_renderer_d3d12_font_reset_all_text_counters(int window);
TDN_API bool tdn_renderer_d3d12_font_reset_text_counter(int window, int font_id);
