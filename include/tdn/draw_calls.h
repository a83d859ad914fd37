#pragma once
// Draw calls and rasterization extras, exported to hosts and native plugins. Each call finds the
// window (window-id rule), hands the renderer its arguments unchanged and answers true; only a
// missing window is false. The two values of the draws are the first vertex and the vertex count.

#include "tdn/export.h"

TDN_API bool tdn_renderer_tessellation_set_num_patch_vertices(int window, int count);
TDN_API bool tdn_renderer_draw_points(int window, unsigned int a, unsigned int b);
TDN_API bool tdn_renderer_draw_lines(int window, unsigned int a, unsigned int b);
TDN_API bool tdn_renderer_draw_lines_strip(int window, unsigned int a, unsigned int b);
TDN_API bool tdn_renderer_draw_lines_loop(int window, unsigned int a, unsigned int b);
TDN_API bool tdn_renderer_draw_triangles(int window, unsigned int a, unsigned int b);
TDN_API bool tdn_renderer_draw_primitives(int window, int type, int a, int b);
TDN_API bool tdn_renderer_draw_primitives_instancing(int window, int type, int a, int b, int instances);
TDN_API bool tdn_renderer_draw_mesh_tasks(int window, unsigned int a, unsigned int b);
TDN_API bool tdn_renderer_set_line_width(int window, float width);
TDN_API bool tdn_renderer_set_line_stipple(int window, int factor, unsigned short pattern);
TDN_API bool tdn_renderer_set_color_mask(int window, unsigned char red, unsigned char green,
                                         unsigned char blue, unsigned char alpha);
TDN_API bool tdn_renderer_conservative_rasterization_get_properties_nv(int window, int* a, int* b, int* c);
TDN_API bool tdn_renderer_conservative_rasterization_set_sub_pixel_precision_bias_nv(int window, int x_bits,
                                                                                     int y_bits);
TDN_API bool tdn_renderer_shader_thread_group_get_properties_nv(int window, int* a, int* b, int* c);
TDN_API bool tdn_renderer_gl1_draw_rgb_triangle_v1(int window);
