// The exported window family.
#include "engine/window.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "os/desktop.h"
#include "tdn/window.h"

namespace tdn {

void* window3d_native_window_handle(const Window3d* window) {
    if (!window || !window->native_window) return nullptr;
    // native_window holds the address of the handle, not the handle itself, hence the read through
    // it.
    return *static_cast<void* const*>(window->native_window);
}

}  // namespace tdn

namespace {

using tdn::Window3d;

constexpr auto relaxed = std::memory_order_relaxed;
constexpr u32 kLayeredStyle = 0x80000;
constexpr u32 kAlphaFlag = 2;

}  // namespace

bool tdn_window_get_no_dpi_scale_size(u32 id, u32* width, u32* height) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    // A null out pointer just skips its value, so a caller may ask for one of the two.
    if (width) *width = w->no_dpi_scale_width;
    if (height) *height = w->no_dpi_scale_height;
    return true;
}

bool tdn_window_has_focus(u32 id, u32* focused) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    // The return value tells whether the window was found; the focus itself goes to focused as 0
    // or 1.
    if (focused) *focused = w->focus_state.load(relaxed) ? 1 : 0;
    return true;
}

bool TDN_C_Window_SetBgColor(u32 id, f32 r, f32 g, f32 b, f32 a) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    w->background_color[0] = r;
    w->background_color[1] = g;
    w->background_color[2] = b;
    w->background_color[3] = a;
    return true;
}

bool tdn_window_set_alpha(u32 id, f32 alpha) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    if (!w->native_window) return TDN_FAIL("%s has no native window", tdn::window3d_label(*w).c_str());
    // Tested before the clamp, which passes a NaN through because its comparisons are false;
    // converting that to a byte would be undefined.
    if (std::isnan(alpha))
        return TDN_FAIL("%s: the opacity is not a number", tdn::window3d_label(*w).c_str());
    // Outside 0..1 the opacity byte would wrap around.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    w->alpha = alpha;
    void* handle = tdn::window3d_native_window_handle(w);
    os::Desktop& desktop = os::desktop();
    // layered_marker records that the layered style has been set, so the style is changed just
    // once. This must come before the attributes call, which needs a layered window, and the OR
    // keeps the other style bits.
    if (w->layered_marker == 0.0f) {
        w->layered_marker = 1.0f;
        desktop.set_window_ex_style(handle, desktop.get_window_ex_style(handle) | kLayeredStyle);
    }
    // The conversion cuts the fraction: 1.0 gives 255 and 0.5 gives 127.
    return desktop.set_layered_window_attributes(handle, 0, static_cast<u8>(alpha * 255.0f), kAlphaFlag);
}

bool tdn_window_update_size(u32 id, u32 width, u32 height) {
    Window3d* w = tdn::window3d_or_fail(id);
    return w && tdn::window3d_resize(w, width, height);
}

bool TDN_C_Window_GetSize(u32 id, u32* width, u32* height) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    // A window without a render window is no failure: its size reads as 0 by 0.
    const tdc::RenderWindow* rw = w->render_window;
    if (width) *width = rw ? rw->get_width() : 0;
    if (height) *height = rw ? rw->get_height() : 0;
    return true;
}

bool tdn_window_get_screen_size(u32, u32* width, u32* height) {
    if (!tdn::engine_kernel()) return false;
    // The size is that of the display, so the id is ignored. Locals take it first, and a failed
    // query leaves the caller's values untouched.
    u32 dw = 0, dh = 0;
    if (!os::desktop().get_display_size(&dw, &dh)) return false;
    if (width) *width = dw;
    if (height) *height = dh;
    return true;
}

bool tdn_window_set_position(u32, i32, i32) { return false; }

bool tdn_window3d_timer_reset(u32 id) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    w->timer.reset();
    return true;
}

bool tdn_window3d_timer_get_milliseconds(u32 id, f32* milliseconds) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    // Scaled as a double and narrowed only at the end: 1500 microseconds become 1.5.
    if (milliseconds)
        *milliseconds = static_cast<f32>(static_cast<f64>(w->timer.get_elapsed_microseconds()) * 0.001);
    return true;
}

bool tdn_window3d_timer_get_seconds(u32 id, f32* seconds) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    // Two steps of 0.001 turn 2500000 microseconds into 2500 milliseconds and then 2.5 seconds.
    if (seconds)
        *seconds = static_cast<f32>(static_cast<f64>(w->timer.get_elapsed_microseconds()) * 0.001 * 0.001);
    return true;
}

bool tdn_window3d_keyboard_update_buffer(u32 id) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    void* handle = tdn::window3d_native_window_handle(w);
    // Keys are refreshed only while this window has the focus; otherwise the call fails before it
    // reaches the keyboard. The null test comes first, so that a missing handle cannot match a
    // null focused window.
    if (!handle || os::desktop().focused_window() != handle) return false;
    return w->keyboard.update_key_buffer();
}

bool tdn_window3d_keyboard_clear_buffer(u32 id) {
    Window3d* w = tdn::window3d_or_fail(id);
    return w && w->keyboard.clear_key_buffer();
}

bool tdn_window3d_keyboard_is_key_down(u32 id, u32 key, u32* down) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    if (down) *down = w->keyboard.is_key_down(key) ? 1 : 0;
    return true;
}

bool tdn_window3d_keyboard_is_key_down_raw(u32 id, u32 key, u32* down) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    if (down) *down = w->keyboard.is_key_down_raw(key) ? 1 : 0;
    return true;
}

bool tdn_window3d_keyboard_set_key_state(u32 id, u32 key, u32 state) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    // The failure is traced only when the keyboard refuses the key, as || stops at a true left
    // side.
    return w->keyboard.set_key_state(key, state) || TDN_FAIL("there is no key %u", key);
}

bool tdn_window3d_keyboard_set_virtual_key_state(u32 id, u32 vk, u32 state) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    return w->keyboard.set_virtual_key_state(vk, state) || TDN_FAIL("virtual key %u has no key", vk);
}

u32 tdn_window3d_keyboard_convert_vk_to_kc(u32 id, u32 vk) {
    Window3d* w = tdn::window3d_or_fail(id);
    // 0 also stands for a window that was not found, as the code itself is the return value and
    // there is no separate success flag.
    return w ? w->keyboard.convert_vk_to_kc(vk) : 0;
}

u32 tdn_window3d_keyboard_convert_kc_to_vk(u32 id, u32 kc) {
    Window3d* w = tdn::window3d_or_fail(id);
    return w ? w->keyboard.convert_kc_to_vk(kc) : 0;
}

bool tdn_window3d_post_signal(u32 id, u32 value) {
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    w->signals.post(value);  // 0 is not queued, and that is no failure here
    return true;
}

bool tdn_window3d_peek_signal(u32 id, u32* value) {
    // Unlike in the getters above, a null pointer is a failure here, found before the window is
    // looked up.
    if (!value) return TDN_FAIL("no place for the signal (%s)", tdn::window3d_label(id).c_str());
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    *value = w->signals.peek();
    return true;
}

bool tdn_window3d_get_signal(u32 id, u32* value) {
    // Tested before take is called, so that a call with nowhere to put the signal does not take
    // one.
    if (!value) return TDN_FAIL("no place for the signal (%s)", tdn::window3d_label(id).c_str());
    Window3d* w = tdn::window3d_or_fail(id);
    if (!w) return false;
    *value = w->signals.take();
    return true;
}
