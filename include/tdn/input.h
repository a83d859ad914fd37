#pragma once
// The exported input family: the mouse state the host forwarded, the keyboard of the window, the
// joysticks and the joystick read directly from the system.
//
// Every function works on the window that id 0 names (the only window, or else the calling
// thread's window) unless it takes an id, and answers false without an engine or such a window.
// Null outputs are skipped unless a function says otherwise.

#include "tdn/export.h"
#include "tdn/types.h"

// The stored client position of the last mouse event.
TDN_API bool TDN_C_Input_GetMousePos(i32* x, i32* y);
// The wheel delta of the frame being rendered: a wheel event is seen during exactly one frame.
TDN_API bool TDN_C_Input_GetMouseWheelDelta(i32* delta);
// Button 1 (left) or 2 (right) as 0 or 1; any other button answers true and leaves the output as
// it is. False for a null output.
TDN_API bool TDN_C_Input_GetMouseButtonState(u32 button, u32* state);
// Keeps show as the window's cursor mode and shows (non-zero) or hides the system's cursor.
TDN_API bool TDN_C_Input_MouseShowCursor(u32 show);
// The system's cursor position in the window's client coordinates; false, outputs untouched, when
// the system cannot tell it.
TDN_API bool tdn_input_mouse_get_position(i32* x, i32* y);
// Moves the system's cursor to a client position of the window; false when the system refuses.
TDN_API bool tdn_input_mouse_set_position(i32 x, i32 y);
TDN_API bool tdn_input_mouse_get_position_delta(i32* dx, i32* dy);
TDN_API bool tdn_input_mouse_reset_position_delta();

// By the core library's key code (tdc/keyboard.h), as 0 or 1.
TDN_API bool tdn_input_keyboard_is_key_down(u32 key, u32* down);
TDN_API bool tdn_input_keyboard_clear_key_buffer();

// Joysticks 0 and 1 of the engine's records; other joysticks, and buttons above 3, answer false.
TDN_API u32 tdn_input_joystick_get_num();
TDN_API bool tdn_input_joystick_get_status(u32 joystick, u32* state);
TDN_API bool tdn_input_joystick_get_button_state(u32 joystick, u32 button, u32* state);
// x, y and z into xyz[0..2].
TDN_API bool tdn_input_joystick_get_position(u32 joystick, f32* xyz);
// Do nothing: false.
TDN_API bool tdn_input_joystick_initialize(u32 joystick);
TDN_API bool tdn_input_joystick_terminate(u32 joystick);

// The joystick read from the system into record 0. Init opens the first joystick for the window's
// native window (the window is optional) and makes it joystick 0; false when there is none.
// Poll reads it: false without a device or when its state cannot be read; a device that has to
// be acquired again answers true without a reading. Terminate lets it go; false only without an
// engine.
TDN_API bool tdn_input_dxi_joystick_init(u32 window_id);
TDN_API bool tdn_input_dxi_joystick_terminate(u32 window_id);
TDN_API bool tdn_input_dxi_joystick_poll(u32 window_id);
