#pragma once
// The zelk on-screen display of a window's renderer, exported to hosts and native plugins: a
// text overlay and a triangle drawn into one of the renderer's command lists.
//
// A window id names a window by the window-id rule (0: the calling thread's window); no window
// gives false with no renderer call. A command-list id is handed on as the renderer's object,
// none for an id it does not know; the renderer answers for that. What the integers, floats and
// font size mean is the renderer's.

#include "tdn/export.h"

// A null or empty font name is no font: the renderer gets no name and the size 0.0.
TDN_API bool tdn_renderer_zelk_osd_init(int window, int command_list_id, const char* font_name,
                                        float font_size);
TDN_API bool tdn_renderer_zelk_osd_terminate(int window);
TDN_API bool tdn_renderer_zelk_osd_text_reset(int window);
// False for a null text, with no call.
TDN_API bool tdn_renderer_zelk_osd_text2d(int window, int a, int b, float c, float d, float e, float f,
                                          const char* text);
TDN_API bool tdn_renderer_zelk_osd_draw_font(int window, int command_list_id, int a, int b);
TDN_API bool tdn_renderer_zelk_osd_draw_traingle(int window, int command_list_id);
