// The tweak bar's share of a native window's events.

#include "twbar_events.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include "tdn/twbar.h"

namespace host::twbar_events {

namespace {

// The last size seen, for a bar initialised after it came: handed over with the next event.
int last_width = 0, last_height = 0;
bool sized = false;

bool active() {
    if (!tdn_twbar_is_initialized()) {
        sized = false;
        return false;
    }
    if (!sized && last_width > 0 && last_height > 0) tdn_twbar_resize(last_width, last_height);
    sized = true;
    return true;
}

}  // namespace

void size(int width, int height) {
    last_width = width;
    last_height = height;
    if (tdn_twbar_is_initialized()) {
        tdn_twbar_resize(width, height);
        sized = true;
    }
}

void motion(int x, int y) {
    if (active()) tdn_twbar_mouse_move(x, y);
}

void button(unsigned int x_button, bool pressed, int x, int y) {
    if (x_button < Button1 || x_button > Button3 || !active()) return;
    tdn_twbar_mouse_move(x, y);
    tdn_twbar_mouse_button(pressed ? 1 : 0, static_cast<int>(x_button));
}

void key(unsigned long keysym, unsigned int x_state) {
    int code = 0;
    if (keysym == XK_plus || keysym == XK_KP_Add)
        code = '+';
    else if (keysym == XK_minus || keysym == XK_KP_Subtract)
        code = '-';
    else if (keysym >= 0x20 && keysym < 0x7F)
        code = static_cast<int>(keysym);
    if (!code || !active()) return;
    // Shift, control and alt as bits 1, 2 and 4.
    const int modifiers =
        (x_state & ShiftMask ? 1 : 0) | (x_state & ControlMask ? 2 : 0) | (x_state & Mod1Mask ? 4 : 0);
    tdn_twbar_key_pressed(code, modifiers);
}

}  // namespace host::twbar_events
