// The clock and frame counters of the calling thread's window, the engine's uptime, and times
// split into hours, minutes and seconds.

#include <cstdio>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdc/system_info.h"
#include "tdn/system_info.h"

namespace {

// Id 0 selects the calling thread's window. Null means there is none, which the getters below turn
// into false or 0.
const tdn::Window3d* current_window() { return tdn::window3d_get_by_id(0); }

}  // namespace

// Either output may be null. `hms` needs room for three ints and `text` for 12 characters. Parts
// 1, 2 and 3 print as 01:02:03, while hours above 99 simply widen the text.
bool tdn_utils_time_to_hour_min_sec(float seconds, int* hms, char* text) {
    int h = 0, m = 0, s = 0;
    if (!tdc::utils::time_to_hour_min_sec(seconds, &h, &m, &s)) return false;
    if (hms) {
        hms[0] = h;
        hms[1] = m;
        hms[2] = s;
    }
    // At most 99999 hours: 11 characters and the terminator.
    if (text) std::snprintf(text, 12, "%.2d:%.2d:%.2d", h, m, s);
    return true;
}

bool tdn_utils_get_uptime(float* seconds) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k || !seconds) return false;
    *seconds = k->uptime;
    return true;
}

bool tdn_utils_get_time(float* seconds) {
    const tdn::Window3d* w = current_window();
    if (!w || !seconds) return false;
    // The whole 64-bit count: a 32-bit one would start again after 71.6 minutes.
    *seconds = static_cast<float>(static_cast<double>(w->timer.get_elapsed_microseconds()) * 0.000001);
    return true;
}

// A double holds whole counts exactly up to 2^53, while the float seconds of tdn_utils_get_time
// move in steps of about 1 ms once past 8192 s.
bool tdn_utils_get_time_microseconds(double* microseconds) {
    const tdn::Window3d* w = current_window();
    if (!w || !microseconds) return false;
    *microseconds = static_cast<double>(w->timer.get_elapsed_microseconds());
    return true;
}

// Reads the value stored in the window, not the running timer, so repeated calls agree until that
// field is next updated.
bool TDN_C_Utils_GetElapsedTime(float* seconds) {
    const tdn::Window3d* w = current_window();
    if (!w || !seconds) return false;
    *seconds = w->elapsed_time;
    return true;
}

bool tdn_utils_get_time_step(float* seconds) {
    const tdn::Window3d* w = current_window();
    if (!w || !seconds) return false;
    *seconds = w->frame_time;
    return true;
}

// A result of 0 means either no window or a count still at 0.
unsigned long long tdn_utils_get_frame_counter() {
    const tdn::Window3d* w = current_window();
    return w ? w->frame_count : 0;
}

// The cast drops the fraction: an average of 59.9 reads as 59.
int tdn_utils_get_fps_avg() {
    const tdn::Window3d* w = current_window();
    return w ? static_cast<int>(w->average_frame_rate) : 0;
}

int tdn_utils_get_fps_cur() {
    const tdn::Window3d* w = current_window();
    return w ? static_cast<int>(w->frame_rate) : 0;
}
