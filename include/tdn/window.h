#pragma once
// The exported window family: sizes, focus, background colour, opacity, the window timer, and the
// window's keyboard and signal queue.
//
// Window ids follow the window-id rule (0: the only window, or else the calling thread's window).
// Every function answers false (or 0) without an engine or such a window unless it says
// otherwise; null outputs are skipped unless a function says otherwise.

#include "tdn/export.h"
#include "tdn/types.h"

// The size the host gave without DPI scaling.
TDN_API bool tdn_window_get_no_dpi_scale_size(u32 id, u32* width, u32* height);
TDN_API bool tdn_window_has_focus(u32 id, u32* focused);
// The colour the black-screen state clears the window with.
TDN_API bool TDN_C_Window_SetBgColor(u32 id, f32 r, f32 g, f32 b, f32 a);
// Opacity of the native window, alpha clamped to 0..1; the window becomes a layered window on the
// first call. False without native window data, for an alpha that is not a number, or when the
// system refuses the opacity.
TDN_API bool tdn_window_set_alpha(u32 id, f32 alpha);
// Resizes the render window; the SIZE scripts do not run (the host's resize runs them).
TDN_API bool tdn_window_update_size(u32 id, u32 width, u32 height);
// The render window's size; 0 x 0 without a render window.
TDN_API bool TDN_C_Window_GetSize(u32 id, u32* width, u32* height);
// The primary display's current size; needs no window (the id is not used). False, outputs
// untouched, when the system cannot tell it.
TDN_API bool tdn_window_get_screen_size(u32 id, u32* width, u32* height);
// Does nothing: false.
TDN_API bool tdn_window_set_position(u32 id, i32 x, i32 y);

TDN_API bool tdn_window3d_timer_reset(u32 id);
TDN_API bool tdn_window3d_timer_get_milliseconds(u32 id, f32* milliseconds);
TDN_API bool tdn_window3d_timer_get_seconds(u32 id, f32* seconds);

// The window's keyboard (key codes of tdc/keyboard.h, raw keys as Windows virtual-key codes).
// The update reads the system's keyboard only while the window's native window has the focus;
// otherwise it answers false.
TDN_API bool tdn_window3d_keyboard_update_buffer(u32 id);
TDN_API bool tdn_window3d_keyboard_clear_buffer(u32 id);
TDN_API bool tdn_window3d_keyboard_is_key_down(u32 id, u32 key, u32* down);
TDN_API bool tdn_window3d_keyboard_is_key_down_raw(u32 id, u32 key, u32* down);
TDN_API bool tdn_window3d_keyboard_set_key_state(u32 id, u32 key, u32 state);
TDN_API bool tdn_window3d_keyboard_set_virtual_key_state(u32 id, u32 vk, u32 state);
// 0 without a window or without a counterpart.
TDN_API u32 tdn_window3d_keyboard_convert_vk_to_kc(u32 id, u32 vk);
TDN_API u32 tdn_window3d_keyboard_convert_kc_to_vk(u32 id, u32 kc);

// The window's signal queue. Posting 0 answers true and queues nothing. Peek and get answer false
// for a null output and give 0 for an empty queue.
TDN_API bool tdn_window3d_post_signal(u32 id, u32 value);
TDN_API bool tdn_window3d_peek_signal(u32 id, u32* value);
TDN_API bool tdn_window3d_get_signal(u32 id, u32* value);
