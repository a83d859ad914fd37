#pragma once
// GUI draw lists, GUI fonts, the list clipper and mouse queries inside a GUI frame of the current
// window (tdn/imgui.h). Each passes its arguments to the GUI's operation of its name
// (tdc/imgui_draw.h holds what each argument means); what the GUI refuses (a coordinate that is
// not finite or past 1,000,000, a font that is none or not built yet, a clipper id that names
// nothing, a pop without a push) is dropped and traced. Points are two floats x, y; colours four
// floats red, green, blue, alpha, 0 to 1.

#include "tdn/export.h"
#include "tdn/types.h"

// ---- Draw lists ----
// 0 the current GUI window's list, 1 the background list, 2 the foreground list.
TDN_API void tdn_imgui_select_draw_list(int index);
TDN_API void tdn_imgui_add_line_to_drawlist(float x1, float y1, float x2, float y2, float* rgba,
                                            float thickness);
// Segments: 0 chosen by the GUI, at most 512.
TDN_API void tdn_imgui_add_bezier_curve_to_drawlist(float* p1, float* p2, float* p3, float* p4, float* rgba,
                                                    float thickness, int segments);
TDN_API void tdn_imgui_add_circle_to_drawlist(float* centre, float radius, float* rgba, float thickness,
                                              int segments, bool filled);
TDN_API void tdn_imgui_add_quad_to_drawlist(float* p1, float* p2, float* p3, float* p4, float* rgba,
                                            float thickness, bool filled);
TDN_API void tdn_imgui_add_rect_to_drawlist(float* min, float* max, float* rgba, float rounding,
                                            float thickness, bool filled);
// Corner colours: upper-left, upper-right, lower-right, lower-left.
TDN_API void tdn_imgui_add_rect_filled_multicolor_to_drawlist(float* min, float* max, float* upper_left,
                                                              float* upper_right, float* lower_right,
                                                              float* lower_left);
TDN_API void tdn_imgui_add_triangle_to_drawlist(float* p1, float* p2, float* p3, float* rgba, float thickness,
                                                bool filled);
// Font size 0: the current font's; wrap width 0: not wrapped.
TDN_API void tdn_imgui_add_text_to_drawlist(float font_size, float* position, const char* text, float* rgba,
                                            float wrap_width);
// A GUI window of the title and size showing animated drawing 0 to 3 with the caption over it.
TDN_API void tdn_imgui_fx_drawlist_coding_party_demo(const char* title, const char* caption, int width,
                                                     int height, int effect);

// ---- GUI fonts ----
// A font's index (from 1), or 0. The file is looked up in the archive named (null or "::zip::":
// none), the demo's zip in memory and the demo's zip file, then on disk as named.
TDN_API int tdn_imgui_add_font_from_file(const char* archive, const char* file_name, float size);
// A font from the bytes, which the caller keeps; 0 for null bytes or a count of 0.
TDN_API int tdn_imgui_add_font_from_buffer(unsigned char* bytes, unsigned long long count, float size);
// Builds the fonts again, uploaded on the current window's renderer.
TDN_API void tdn_imgui_rebuild_all_fonts();
TDN_API void tdn_imgui_kill_all_fonts();
TDN_API bool tdn_imgui_set_font_glyph_offset(int index, float x, float y);
TDN_API bool tdn_imgui_push_font(int index);
TDN_API void tdn_imgui_pop_font();
TDN_API bool tdn_imgui_set_default_font(int index);
TDN_API void tdn_imgui_reset_default_font();
TDN_API void tdn_imgui_set_font_global_scale(float scale);
TDN_API void tdn_imgui_set_cur_font_display_offset(float x, float y);
TDN_API void tdn_imgui_get_cur_font_display_offset(float* x, float* y);
TDN_API float tdn_imgui_get_font_size();
TDN_API void tdn_imgui_calc_text_size(const char* text, const char* text_end, bool hide_after_double_hash,
                                      float wrap_width, float* width, float* height);

// ---- List clipper ----
TDN_API bool tdn_imgui_list_clipper_create(int* id);
TDN_API bool tdn_imgui_list_clipper_kill(int id);
TDN_API bool tdn_imgui_list_clipper_begin(int id, int items);
// True with the visible rows [first, end) until the list is done, then false with both 0.
TDN_API bool tdn_imgui_list_clipper_step(int id, int* first, int* end);
TDN_API void tdn_imgui_list_clipper_end(int id);

// ---- Mouse ----
// Buttons 0 to 4; positions in GUI pixels.
TDN_API bool tdn_imgui_is_mouse_clicked(int button);
TDN_API void tdn_imgui_get_mouse_pos(float* x, float* y);
TDN_API void tdn_imgui_get_mouse_pos_on_opening_current_popup(float* x, float* y);
