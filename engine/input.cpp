// The exported input family and the input hooks of the frame road.
#include "engine/input.h"

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window.h"
#include "engine/window3d.h"
#include "os/desktop.h"
#include "os/joystick.h"
#include "tdn/input.h"
#include "tdn/utils.h"

namespace tdn {

void window3d_take_wheel_delta(Kernel* kernel, Window3d* window) {
    if (!kernel || !window) return;
    // One exchange, so that a wheel event arriving meanwhile waits for the next frame.
    const i32 delta = window->wheel_delta.exchange(0, std::memory_order_relaxed);
    // The store replaces the frame's delta and does not add to it. Skipping zero means that a call
    // for a window whose wheel is still does not wipe a delta just taken from another window.
    if (delta != 0) kernel->frame_wheel_delta.store(delta, std::memory_order_relaxed);
}

void kernel_reset_frame_wheel_delta(Kernel* kernel) {
    if (kernel) kernel->frame_wheel_delta.store(0, std::memory_order_relaxed);
}

void kernel_release_joystick(Kernel* kernel) {
    if (!kernel || !kernel->joystick_device) return;
    // Unacquired while the object still exists. The reset then leaves null, so a second call, such
    // as the kernel's cleanup after a script's terminate, returns at the test above.
    kernel->joystick_device->unacquire();
    kernel->joystick_device.reset();
}

}  // namespace tdn

namespace {

using tdn::CallSite;
using tdn::Kernel;
using tdn::Window3d;

// Relaxed order is enough where each value stands alone and publishes no other data. It gives no
// pairing: an x and a y loaded one after the other may come from different mouse events.
constexpr auto relaxed = std::memory_order_relaxed;

// The window every function without an id works on; a miss is the caller's failure.
Window3d* input_window(const CallSite& site = CallSite::current()) { return tdn::window3d_or_fail(0, site); }

// The record of joystick 0 or 1 that the API reaches, while the window id 0 names a window.
const tdc::joystick_data* api_joystick(u32 joystick, const CallSite& site = CallSite::current()) {
    Kernel* k = tdn::engine_kernel();
    if (!tdn::kernel_window3d_or_fail(k, 0, site)) return nullptr;
    // The kernel has kMaxJoysticks (16) records, but the API reaches the first two. The number is
    // unsigned, so a script's -1 arrives as 4294967295 and is refused here as well.
    if (joystick > 1) {
        tdn::fail_at(site, "there is no joystick %u", joystick);
        return nullptr;
    }
    return &k->joysticks[joystick];
}

}  // namespace

// Gives the position stored in the window, without asking the desktop as
// tdn_input_mouse_get_position does. Either pointer may be null.
bool TDN_C_Input_GetMousePos(i32* x, i32* y) {
    Window3d* w = input_window();
    if (!w) return false;
    if (x) *x = w->mouse_x.load(relaxed);
    if (y) *y = w->mouse_y.load(relaxed);
    return true;
}

bool TDN_C_Input_GetMouseWheelDelta(i32* delta) {
    Kernel* k = tdn::engine_kernel();
    if (!tdn::kernel_window3d_or_fail(k, 0)) return false;
    // Read from the kernel, where window3d_take_wheel_delta put it. Reading does not use it up:
    // later readers get it too, until kernel_reset_frame_wheel_delta clears it.
    if (delta) *delta = k->frame_wheel_delta.load(relaxed);
    return true;
}

bool TDN_C_Input_GetMouseButtonState(u32 button, u32* state) {
    if (!state) return TDN_FAIL("no place for the state of button %u", button);
    Window3d* w = input_window();
    if (!w) return false;
    // Button 1 is the left and 2 the right. For other numbers the call still returns true and
    // *state keeps what the caller had in it.
    if (button == 1) *state = w->left_button_down.load(relaxed) ? 1 : 0;
    if (button == 2) *state = w->right_button_down.load(relaxed) ? 1 : 0;
    return true;
}

bool TDN_C_Input_MouseShowCursor(u32 show) {
    Window3d* w = input_window();
    if (!w) return false;
    // The window keeps the number as given, while the desktop learns only zero or not: 2 is stored
    // as 2 and shows the cursor.
    w->mouse_cursor_mode.store(show, relaxed);
    os::desktop().show_cursor(show != 0);
    return true;
}

bool tdn_input_mouse_get_position(i32* x, i32* y) {
    Window3d* w = input_window();
    if (!w) return false;
    // The desktop reports screen coordinates, which are converted to the window's client area in
    // these locals, so the caller's x and y stay untouched when either step fails.
    int px = 0, py = 0;
    os::Desktop& desktop = os::desktop();
    if (!desktop.get_cursor_position(&px, &py)) return false;
    if (!desktop.screen_to_client(tdn::window3d_native_window_handle(w), &px, &py)) return false;
    if (x) *x = px;
    if (y) *y = py;
    return true;
}

bool tdn_input_mouse_set_position(i32 x, i32 y) {
    Window3d* w = input_window();
    if (!w) return false;
    int px = x, py = y;
    os::Desktop& desktop = os::desktop();
    // The inverse of tdn_input_mouse_get_position: client coordinates come in and must become
    // screen coordinates before the cursor is moved.
    if (!desktop.client_to_screen(tdn::window3d_native_window_handle(w), &px, &py)) return false;
    return desktop.set_cursor_position(px, py);
}

bool tdn_input_mouse_get_position_delta(i32* dx, i32* dy) {
    Window3d* w = input_window();
    if (!w) return false;
    // Reading leaves the deltas as they are; tdn_input_mouse_reset_position_delta is what sets
    // them to zero.
    if (dx) *dx = w->mouse_dx.load(relaxed);
    if (dy) *dy = w->mouse_dy.load(relaxed);
    return true;
}

bool tdn_input_mouse_reset_position_delta() {
    Window3d* w = input_window();
    if (!w) return false;
    w->mouse_dx.store(0, relaxed);
    w->mouse_dy.store(0, relaxed);
    return true;
}

bool tdn_input_keyboard_is_key_down(u32 key, u32* down) {
    Window3d* w = input_window();
    if (!w) return false;
    if (down) *down = w->keyboard.is_key_down(key) ? 1 : 0;
    return true;
}

bool tdn_input_keyboard_clear_key_buffer() {
    Window3d* w = input_window();
    return w && w->keyboard.clear_key_buffer();
}

u32 tdn_input_joystick_get_num() {
    Kernel* k = tdn::engine_kernel();
    return k ? k->joystick_count.load(relaxed) : 0;
}

bool tdn_input_joystick_get_status(u32 joystick, u32* state) {
    const tdc::joystick_data* j = api_joystick(joystick);
    if (!j) return false;
    // The answer is in *state, not in the return value: a joystick that was never initialized
    // gives true with the record's 0.
    if (state) *state = tdn::record_load(j->initialized);
    return true;
}

bool tdn_input_joystick_get_button_state(u32 joystick, u32 button, u32* state) {
    const tdc::joystick_data* j = api_joystick(joystick);
    if (!j) return false;
    // The poll fills 32 buttons of a record, but this call serves the first four, 0 to 3.
    if (button > 3) return TDN_FAIL("joystick %u has no button %u", joystick, button);
    if (state) *state = tdn::record_load(j->buttons[button]);
    return true;
}

bool tdn_input_joystick_get_position(u32 joystick, f32* xyz) {
    const tdc::joystick_data* j = api_joystick(joystick);
    if (!j) return false;
    if (xyz) {
        xyz[0] = tdn::record_load(j->x);
        xyz[1] = tdn::record_load(j->y);
        xyz[2] = tdn::record_load(j->z);
    }
    return true;
}

bool tdn_input_joystick_initialize(u32) { return false; }

bool tdn_input_joystick_terminate(u32) { return false; }

bool tdn_input_dxi_joystick_init(u32 window_id) {
    Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    void* handle = tdn::window3d_native_window_handle(tdn::kernel_get_window3d(k, window_id));
    // The earlier device is let go before another is opened, so the kernel holds one at most. If
    // none is found below, the kernel is left without a device.
    tdn_input_dxi_joystick_terminate(window_id);
    std::unique_ptr<os::JoystickDevice> device = os::joystick_source().open_first(handle);
    if (!device) {
        tdn::Utils::tracef_debug("tdn_input_dxi_joystick_init: no joystick.");
        return false;
    }
    // One device is opened at a time, so the count is 1 and its record is number 0, the same one
    // the poll writes.
    k->joystick_count.store(1, relaxed);
    tdn::record_store(k->joysticks[0].initialized, 1u);
    k->joystick_device = std::move(device);
    // The result is not tested here: the poll acquires again whenever the device does not answer
    // ok.
    k->joystick_device->acquire();
    return true;
}

bool tdn_input_dxi_joystick_terminate(u32) {
    Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::kernel_release_joystick(k);
    return true;
}

bool tdn_input_dxi_joystick_poll(u32) {
    Kernel* k = tdn::engine_kernel();
    if (!k || !k->joystick_device) return false;
    os::JoystickDevice& device = *k->joystick_device;
    const os::JoystickStatus polled = device.poll();
    if (polled != os::JoystickStatus::ok) {
        // A lost device is asked back a few times, never without end: it may be gone for good.
        os::JoystickStatus acquired = device.acquire();
        // The acquire above is attempt 0, so with kJoystickAcquireAttempts at 4 this loop adds at
        // most three more. A status other than input_lost, success or not, ends it at once.
        for (u32 attempt = 1;
             acquired == os::JoystickStatus::input_lost && attempt < tdn::kJoystickAcquireAttempts; ++attempt)
            acquired = device.acquire();
        // No state is read in this call even if the device came back: the record keeps its last
        // values until a later poll succeeds, and the caller still gets true.
        return true;
    }
    os::JoystickState state;
    if (!device.get_state(&state)) return false;
    tdc::joystick_data& j = k->joysticks[0];
    tdn::record_store(j.x, static_cast<f32>(state.x));
    tdn::record_store(j.y, static_cast<f32>(state.y));
    tdn::record_store(j.z, static_cast<f32>(state.z));
    // Bit 7 of the device's byte means pressed, and the record holds plain 1 or 0: 0x80 gives 1,
    // 0x7F gives 0.
    for (size_t i = 0; i < 32; ++i) tdn::record_store(j.buttons[i], (state.buttons[i] & 0x80) ? 1u : 0u);
    return true;
}
