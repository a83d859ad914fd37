// The facade's input events, the joystick records, the signal queues, dropped files and the
// host's resize.
#include "engine/engine_state.h"
#include "engine/input.h"
#include "engine/window3d.h"
#include "tdn/app_engine.h"
#include "tdn/input.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

// Each field written with this order stands alone. The stores are atomic but publish nothing else,
// so a reader must not conclude from one new value that the others are new as well.
constexpr auto relaxed = std::memory_order_relaxed;

// A joystick record the host may write; null (traced) for an index outside the records.
tdc::joystick_data* host_joystick(Kernel* kernel, u32 joystick, const char* call) {
    // The index is unsigned, so one comparison covers the whole range, and a negative number from
    // the host arrives as a large one and is refused.
    if (joystick < kMaxJoysticks) return &kernel->joysticks[joystick];
    Utils::tracef_warning("%s: there is no joystick %u (0 to %u).", call, joystick, kMaxJoysticks - 1);
    return nullptr;
}

// These are three separate stores: a thread reading in between can see the new x with the old y.
void store_mouse(Window3d* w, int x, int y, u32 flags) {
    w->mouse_x.store(x, relaxed);
    w->mouse_y.store(y, relaxed);
    w->mouse_flags.store(flags, relaxed);
}

// Button 1 is the left one and 2 the right one. Another number changes neither state, though the
// callers still store the position and flags.
void set_button(Window3d* w, u32 button, u8 down) {
    if (button == 1) w->left_button_down.store(down, relaxed);
    if (button == 2) w->right_button_down.store(down, relaxed);
}

}  // namespace

bool AppEngine::core3d_event_mouse_down(int window_id, u32 button, int x, int y, u32 flags) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    if (Window3d* w = kernel_get_window3d(k, static_cast<u32>(window_id))) {
        set_button(w, button, 1);
        store_mouse(w, x, y, flags);
    }
    // An unknown window is ignored and still gives true; false means only that there is no kernel.
    // The other mouse events and the resize follow the same rule.
    return true;
}

bool AppEngine::core3d_event_mouse_up(int window_id, u32 button, int x, int y, u32 flags) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    if (Window3d* w = kernel_get_window3d(k, static_cast<u32>(window_id))) {
        // The release writes 0 over the 1 from the press, so a press and release that both arrive
        // between two reads leave no trace in the button state.
        set_button(w, button, 0);
        store_mouse(w, x, y, flags);
    }
    return true;
}

bool AppEngine::core3d_event_mouse_move(int window_id, int x, int y, u32 flags) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    if (Window3d* w = kernel_get_window3d(k, static_cast<u32>(window_id))) store_mouse(w, x, y, flags);
    return true;
}

bool AppEngine::core3d_event_mouse_move_with_delta(int window_id, int x, int y, u32 flags, int dx, int dy) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    if (Window3d* w = kernel_get_window3d(k, static_cast<u32>(window_id))) {
        // The deltas replace the earlier ones and are not summed: moves of 3 and then 4 before the
        // next read leave 4.
        w->mouse_dx.store(dx, relaxed);
        w->mouse_dy.store(dy, relaxed);
        store_mouse(w, x, y, flags);
    }
    return true;
}

// The wheel event's position is ignored, so x and y keep the values of the last mouse event that
// stored them. As with the move deltas, a new wheel delta overwrites an unread one.
bool AppEngine::core3d_event_mouse_wheel(int window_id, int, int, int delta, u32 flags) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    if (Window3d* w = kernel_get_window3d(k, static_cast<u32>(window_id))) {
        w->wheel_delta.store(delta, relaxed);
        w->mouse_flags.store(flags, relaxed);
    }
    return true;
}

bool AppEngine::core3d_window3d_get_mouse_cursor_mode(int window_id, u32* mode) {
    Window3d* w = window3d_get_by_id(static_cast<u32>(window_id));
    // On failure *mode is left untouched, so a caller should look at the result before using it.
    if (!w || !mode) return false;
    *mode = w->mouse_cursor_mode.load(relaxed);
    return true;
}

bool AppEngine::core3d_window3d_enable_mouse_control(int window_id, int on) {
    Window3d* w = window3d_get_by_id(static_cast<u32>(window_id));
    if (!w) return false;
    // Any non-zero value is stored as 1, so readers meet only 0 or 1; -1 from the host also turns
    // control on.
    w->mouse_control.store(on != 0 ? 1 : 0, relaxed);
    return true;
}

bool AppEngine::core3d_window3d_set_focus_state(int window_id, bool focused) {
    Window3d* w = window3d_get_by_id(static_cast<u32>(window_id));
    if (!w) return false;
    w->focus_state.store(focused ? 1 : 0, relaxed);
    return true;
}

bool AppEngine::core3d_joystick_set_initialized_state(u32 joystick, u32 state) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    tdc::joystick_data* j = host_joystick(k, joystick, "core3d_joystick_set_initialized_state");
    if (!j) return false;
    // Only this field of the record changes; the joystick count is set separately by
    // core3d_set_num_joysticks.
    record_store(j->initialized, state);
    return true;
}

bool AppEngine::core3d_set_num_joysticks(u32 count) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    // Stores the count the host reports and touches no joystick record.
    k->joystick_count.store(count, relaxed);
    return true;
}

u32 AppEngine::core3d_get_num_joysticks() { return tdn_input_joystick_get_num(); }

tdc::joystick_data* AppEngine::core3d_get_joystick_data(u32 joystick) {
    Kernel* k = engine_kernel();
    if (!k) return nullptr;
    // An index above 1 falls back to the first record instead of giving null: 5 returns joystick
    // 0. The writing methods differ, as they trace and refuse an index outside the records. The
    // pointer leads into the Kernel's own array, so it must not be used after the Kernel is gone.
    return &k->joysticks[joystick <= 1 ? joystick : 0];
}

// The window id is ignored, because joystick records belong to the Kernel and are shared by all
// windows.
bool AppEngine::core3d_event_joystick_button_state(int, u32 joystick, u32 button, u32 state) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    tdc::joystick_data* j = host_joystick(k, joystick, "core3d_event_joystick_button_state");
    if (!j) return false;
    // Buttons 0 to 31 have a slot in the record; a higher number is traced and refused before it
    // can index past them.
    if (button >= 32) {
        Utils::tracef_warning("core3d_event_joystick_button_state: there is no button %u (0 to 31).", button);
        return false;
    }
    record_store(j->buttons[button], state);
    return true;
}

bool AppEngine::core3d_event_joystick_move(int, u32 joystick, f32 x, f32 y) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    tdc::joystick_data* j = host_joystick(k, joystick, "core3d_event_joystick_move");
    if (!j) return false;
    // The two axes are stored one after the other, and z is left alone because
    // core3d_event_joystick_zmove writes it.
    record_store(j->x, x);
    record_store(j->y, y);
    return true;
}

bool AppEngine::core3d_event_joystick_zmove(int, u32 joystick, f32 z) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    tdc::joystick_data* j = host_joystick(k, joystick, "core3d_event_joystick_zmove");
    if (!j) return false;
    record_store(j->z, z);
    return true;
}

bool AppEngine::keyboard_clear_key_buffer_current_wind3d() { return tdn_input_keyboard_clear_key_buffer(); }

bool AppEngine::keyboard_set_virtual_key_state_current_wind3d(u32 vk, u32 state) {
    // The current window is taken to be the one with id 0, whichever window has the focus.
    Window3d* w = window3d_get_by_id(0);
    return w && w->keyboard.set_virtual_key_state(vk, state);
}

bool AppEngine::core3d_post_signal(u32 value) {
    Kernel* k = engine_kernel();
    // This queue belongs to the application data and core3d_get_signal takes from it. The win3d
    // methods read a separate queue in each window, so a signal posted here does not go into
    // those.
    return k && k->app_data->signals.post(value);
}

u32 AppEngine::core3d_get_signal() {
    Kernel* k = engine_kernel();
    // Zero is also the answer without a Kernel, so zero does not work as a signal value a host
    // wants to recognise.
    return k ? k->app_data->signals.take() : 0;
}

u32 AppEngine::core3d_peek_signal_win3d(int window_id) {
    Window3d* w = window3d_get_by_id(static_cast<u32>(window_id));
    return w ? w->signals.peek() : 0;
}

u32 AppEngine::core3d_get_signal_win3d(int window_id) {
    Window3d* w = window3d_get_by_id(static_cast<u32>(window_id));
    return w ? w->signals.take() : 0;
}

bool AppEngine::core3d_drop_files_add(const char* name) {
    Kernel* k = engine_kernel();
    // Adding a name does not notify by itself: a host adds the names of one drop first and then
    // calls core3d_drop_files_notify once.
    return k && k->app_data->dropped_files.add(name);
}

bool AppEngine::core3d_drop_files_add_w(const wchar_t* name) {
    Kernel* k = engine_kernel();
    return k && k->app_data->dropped_files.add_w(name);
}

bool AppEngine::core3d_drop_files_notify() {
    Kernel* k = engine_kernel();
    if (!k) return false;
    k->app_data->dropped_files.notify();
    return true;
}

bool AppEngine::core3d_update_window_size(int window_id, u32 width, u32 height) {
    Kernel* k = engine_kernel();
    if (!k) return false;
    if (Window3d* w = kernel_get_window3d(k, static_cast<u32>(window_id))) {
        window3d_resize(w, width, height);
        // Set after the resize, so the size scripts are asked for once the new size has been
        // handed over. It is a flag and not a counter: three resizes before the next size step
        // lead to one run of the scripts.
        w->size_pending = 1;
    }
    return true;
}

}  // namespace tdn
