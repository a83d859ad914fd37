// A window's DPI and size through the desktop. A headless window has no native window: its render
// window is the whole window, so a resize goes straight to it.

#include <cstdint>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window.h"
#include "engine/window3d.h"
#include "os/desktop.h"
#include "tdn/system_info.h"
#include "tdn/window_services.h"

namespace {

// WS_EX_WINDOWEDGE: the extended style the outer rectangle is computed for.
constexpr unsigned kResizeExStyle = 0x40000;
// The largest framebuffer side the renderers take.
constexpr int kMaxWindowSide = 16384;

}  // namespace

bool tdn_utils_get_system_dpi(int* dpi) {
    int value = 0;
    if (!os::desktop().get_system_dpi(&value)) return false;
    if (dpi) *dpi = value;
    return true;
}

bool tdn_utils_get_dpi_for_window(int window, int* dpi) {
    const tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    int value = 0;
    if (!os::desktop().get_window_dpi(tdn::window3d_native_window_handle(w), &value)) return false;
    if (dpi) *dpi = value;
    return true;
}

bool tdn_utils_get_dpi_for_monitor(int window, int* x, int* y) {
    if (x) *x = 0;
    if (y) *y = 0;
    // An unknown window asks the desktop nothing.
    const tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    int dx = 0, dy = 0;
    void* handle = tdn::window3d_native_window_handle(w);
    if (!os::desktop().get_monitor_dpi(handle, &dx, &dy)) return false;
    if (x) *x = dx;
    if (y) *y = dy;
    return true;
}

bool tdn_utils_get_dpi_for_monitor_v2(int* x, int* y) {
    if (x) *x = 0;
    if (y) *y = 0;
    int dx = 0, dy = 0;
    if (!os::desktop().get_monitor_dpi(nullptr, &dx, &dy)) return false;
    if (x) *x = dx;
    if (y) *y = dy;
    return true;
}

bool tdn_utils_resize_window(int window, int width, int height, int outer_size, int dpi) {
    // A width of 0 reaching the window system is as bad as a height of 0.
    if (width < 1 || height < 1 || width > kMaxWindowSide || height > kMaxWindowSide)
        return TDN_FAIL("a size of %d x %d (each side 1 to %d)", width, height, kMaxWindowSide);
    if (!tdn::engine_kernel()) return false;
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    void* handle = tdn::window3d_native_window_handle(w);
    if (!handle) {
        if (!tdn::window3d_resize(w, static_cast<tdc::u32>(width), static_cast<tdc::u32>(height)))
            return TDN_FAIL("%s refused %d x %d", tdn::window3d_label(*w).c_str(), width, height);
        return true;
    }
    os::Desktop& desktop = os::desktop();
    int rect[4] = {0, 0, width, height};
    // Unknown: the client rectangle is used as it is.
    if (outer_size == 0) desktop.adjust_window_rect(rect, w->win32_style, w->menu != 0, kResizeExStyle, dpi);
    const long long outer_w = static_cast<long long>(rect[2]) - rect[0];
    const long long outer_h = static_cast<long long>(rect[3]) - rect[1];
    if (outer_w < 1 || outer_h < 1 || outer_w > INT32_MAX || outer_h > INT32_MAX)
        return TDN_FAIL("an outer size of %lld x %lld", outer_w, outer_h);
    if (!desktop.set_window_size(handle, static_cast<int>(outer_w), static_cast<int>(outer_h)))
        return TDN_FAIL("the desktop refused %lld x %lld for %s", outer_w, outer_h,
                        tdn::window3d_label(*w).c_str());
    int client_w = width, client_h = height;
    if (!desktop.get_client_size(handle, &client_w, &client_h) || client_w < 1 || client_h < 1) {
        client_w = width;
        client_h = height;
    }
    if (!tdn::window3d_resize(w, static_cast<tdc::u32>(client_w), static_cast<tdc::u32>(client_h)))
        return TDN_FAIL("%s refused %d x %d", tdn::window3d_label(*w).c_str(), client_w, client_h);
    return true;
}
