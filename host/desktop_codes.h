#pragma once
// The Windows codes the engine takes, for what X11 reports: virtual keys for key symbols, the
// mouse buttons and the mouse-event flags.

#include <string>
#include <string_view>

#include "tdn/types.h"

namespace host {

// The Windows virtual-key code of an X key symbol; 0 for keys without one.
u32 virtual_key_of(unsigned long keysym);

// The engine's button code of an X button (1 left, 2 right, 3 middle); 0 for the wheel and others.
u32 mouse_button_of(unsigned int x_button);

// The flags of a Windows mouse message (MK_LBUTTON, MK_SHIFT, ...) for an X modifier and button
// state; `pressed` and `released` are X buttons changing with the event (0 for none), since X
// reports the state before the event.
u32 mouse_flags_of(unsigned int x_state, unsigned int pressed = 0, unsigned int released = 0);

// The code points of a typed character's UTF-8 bytes; a malformed or cut sequence gives U+FFFD.
std::u32string code_points_of(std::string_view utf8);

// A wheel notch as Windows reports it (WHEEL_DELTA), up positive.
inline constexpr int kWheelNotch = 120;

}  // namespace host
