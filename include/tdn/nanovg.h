#pragma once
// The exported vector-graphics family: 2D paths, paints, strokes, text, widgets and demo drawings
// over the 3D view, drawn by the core library's layer (tdc/nvg.h documents its drawing model and
// each operation's arguments).
//
// init and terminate take the renderer of the current window (the window-id rule with id 0) and
// answer false without an engine or such a window, calling nothing. Every other function hands its
// arguments unchanged, in order, to the layer's operation of the same name, which works on the
// calling thread's current context (made current by init) and does nothing without one or outside
// a frame. init, load_font and render_demo answer the layer's result; text_bounds answers false
// for a null bounds pointer, calling nothing; the rest answer true. Colour arguments are four
// floats red, green, blue, alpha; a null colour reads as the operation's documented default.
//
// A frame: begin_frame(width, height, pixel ratio), drawing, end_frame, which composites the
// frame's image over the window in one textured quad.

#include "tdn/export.h"

// The current window's context; the flag turns anti-aliasing on.
TDN_API bool tdn_nanovg_init(bool antialias);
TDN_API bool tdn_nanovg_terminate(void);
// Sizes of 0 or less, images past 16,384 pixels a side and ratios that are not finite and positive
// open no frame.
TDN_API bool tdn_nanovg_begin_frame(int width, int height, float pixel_ratio);
TDN_API bool tdn_nanovg_end_frame(void);
// The whole demo for a screen of width x height, with the mouse and the time in seconds.
TDN_API bool tdn_nanovg_render_demo(int mouse_x, int mouse_y, int width, int height, float time);
// A TrueType file under a name; false when it is missing or no font.
TDN_API bool tdn_nanovg_load_font(const char* name, const char* file);
TDN_API bool tdn_nanovg_text_draw(float size, const char* face, int alignment, float x, float y, float r,
                                  float g, float b, float a, const char* text);
TDN_API bool tdn_nanovg_text_prepare(float size, const char* face, int alignment);
TDN_API bool tdn_nanovg_text_render(float x, float y, float r, float g, float b, float a, const char* text);
TDN_API bool tdn_nanovg_rounded_rect_draw_fill_color(float x, float y, float w, float h, float radius,
                                                     float r, float g, float b, float a);
TDN_API bool tdn_nanovg_rounded_rect_draw_fill_gradient(float x, float y, float w, float h, float radius,
                                                        float* top, float* bottom);
TDN_API bool tdn_nanovg_rounded_rect_draw_stroke(float x, float y, float w, float h, float radius,
                                                 float width, float r, float g, float b, float a);
TDN_API bool tdn_nanovg_circle_draw_stroke(float cx, float cy, float radius, float width, float r, float g,
                                           float b, float a);
TDN_API bool tdn_nanovg_circle_draw_fill_color(float cx, float cy, float radius, float r, float g, float b,
                                               float a);
TDN_API bool tdn_nanovg_circle_draw_fill_gradient(float cx, float cy, float radius, float* centre,
                                                  float* rim);
TDN_API bool tdn_nanovg_check_box_draw(float x, float y, float w, float h, bool checked, const char* label,
                                       float* box, float* check);
TDN_API bool tdn_nanovg_slider_draw(float value, float x, float y, float w, float h, float* colour);
TDN_API bool tdn_nanovg_label_draw(const char* text, float x, float y, float w, float h, float* colour);
TDN_API bool tdn_nanovg_button_draw(int icon, const char* label, float x, float y, float w, float h,
                                    float* colour);
TDN_API bool tdn_nanovg_window_draw(const char* title, float x, float y, float w, float h, float* body,
                                    float* title_colour);
TDN_API bool tdn_nanovg_demo_graph_draw(float x, float y, float w, float h, float time);
TDN_API bool tdn_nanovg_demo_eyes_draw(float x, float y, float w, float h, float mouse_x, float mouse_y,
                                       float time);
TDN_API bool tdn_nanovg_begin_path(void);
TDN_API bool tdn_nanovg_close_path(void);
// 1 solid, 2 hole; any other value solid.
TDN_API bool tdn_nanovg_path_winding(int winding);
TDN_API bool tdn_nanovg_move_to(float x, float y);
TDN_API bool tdn_nanovg_line_to(float x, float y);
TDN_API bool tdn_nanovg_bezier_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
// Sets the stroke and strokes the path.
TDN_API bool tdn_nanovg_stroke(float width, float r, float g, float b, float a);
// Each sets the fill paint and fills the path.
TDN_API bool tdn_nanovg_fill_color(float r, float g, float b, float a);
TDN_API bool tdn_nanovg_fill_paint_linear_gradient(float sx, float sy, float ex, float ey, float* c1,
                                                   float* c2);
TDN_API bool tdn_nanovg_fill_paint_box_gradient(float x, float y, float w, float h, float radius,
                                                float feather, float* c1, float* c2);
TDN_API bool tdn_nanovg_fill_paint_radial_gradient(float cx, float cy, float inner, float outer, float* c1,
                                                   float* c2);
TDN_API bool tdn_nanovg_circle(float cx, float cy, float radius);
TDN_API bool tdn_nanovg_ellipse(float cx, float cy, float rx, float ry);
TDN_API bool tdn_nanovg_rounded_rect(float x, float y, float w, float h, float radius);
TDN_API bool tdn_nanovg_rect(float x, float y, float w, float h);
// Size in pixels (ascent minus descent), face name, letter spacing in pixels.
TDN_API bool tdn_nanovg_font_params(float size, const char* face, float letter_spacing);
// Alignment bits (1 left, 2 centre, 4 right; 8 top, 16 middle, 32 bottom, 64 baseline), line height
// as a multiple of the size, wrap width (0: none).
TDN_API bool tdn_nanovg_text_params(int alignment, float line_height, float wrap_width);
TDN_API bool tdn_nanovg_text(float x, float y, const char* text);
// xmin, ymin, xmax, ymax of what text would draw into four floats (zeros without a font).
TDN_API bool tdn_nanovg_text_bounds(float x, float y, float* bounds, const char* text);
TDN_API bool tdn_nanovg_reset(void);
TDN_API bool tdn_nanovg_save(void);
TDN_API bool tdn_nanovg_restore(void);
TDN_API bool tdn_nanovg_reset_transform(void);
TDN_API bool tdn_nanovg_translate(float x, float y);
TDN_API bool tdn_nanovg_rotate(float angle);
TDN_API bool tdn_nanovg_scale(float x, float y);
