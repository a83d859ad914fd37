#pragma once
// The tweak bar's share of a native window's events: while a script or the host has initialised
// the bar, pointer moves, the three buttons, keys and sizes go to it before the engine's own
// handling (which still gets them).

namespace host::twbar_events {

// A window's new size; also the size the bar first sees when it was initialised after it came.
void size(int width, int height);
void motion(int x, int y);
// X buttons 1 left, 2 middle and 3 right, as the bar numbers them; others are not the bar's.
void button(unsigned int x_button, bool pressed, int x, int y);
// A pressed key: its X key symbol and modifier state.
void key(unsigned long keysym, unsigned int x_state);

}  // namespace host::twbar_events
