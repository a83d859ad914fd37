// The window's progress bar that the host draws, the names of files dropped on the engine, the
// check-scene-file flag and the keys the host lets through.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/caller_text.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "tdn/window_services.h"

namespace {

// The narrow copies never hold more than this, whatever the buffer's size.
constexpr unsigned long long kMaxDroppedName = 1023;

// Null when there is no kernel and also when the kernel has no app data, so callers need a single
// test. The kernel keeps ownership of what is returned.
tdn::KernelAppData* app_data() {
    tdn::Kernel* k = tdn::engine_kernel();
    return k ? k->app_data.get() : nullptr;
}

// Holds the stored percent within 0 to 100: 130 becomes 100 and -5 becomes 0. A NaN is traced to
// the caller's site and the old value stays.
void set_percent(tdn::Window3d* w, float percent, const tdn::CallSite& site) {
    // NaN passes both clamps below.
    if (std::isnan(percent)) {
        tdn::fail_at(site, "a percent that is not a number; the progress stays %g", w->progress_bar_percent);
        return;
    }
    w->progress_bar_percent = percent > 100.0f ? 100.0f : (percent < 0.0f ? 0.0f : percent);
}

// A null caption keeps the present text, so a caller can move the bar without repeating it.
void set_caption(tdn::Window3d* w, const char* caption) {
    if (caption)
        tdn::copy_text_to_caller(w->progress_bar_caption, sizeof(w->progress_bar_caption), caption, true);
}

}  // namespace

// Percent and caption are applied independently: a NaN percent is refused, yet the caption still
// changes.
void tdn_utils_progress_bar_set_params(float percent, const char* caption) {
    tdn::Window3d* w = tdn::window3d_get_by_id(0);
    if (!w) return;
    set_percent(w, percent, tdn::CallSite::current());
    set_caption(w, caption);
}

void tdn_utils_progress_bar_inc(float delta, const char* caption) {
    tdn::Window3d* w = tdn::window3d_get_by_id(0);
    if (!w) return;
    // The sum passes through the same clamp, and what is cut off is not remembered: at 95, adding
    // 10 gives 100, and a later -10 gives 90.
    set_percent(w, w->progress_bar_percent + delta, tdn::CallSite::current());
    set_caption(w, caption);
}

bool tdn_utils_set_progress_bar_percent(int window, float percent) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    set_percent(w, percent, tdn::CallSite::current());
    return true;
}

bool tdn_utils_set_progress_bar_caption(int window, const char* caption) {
    if (!caption) return TDN_FAIL("a null caption");
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdc::u32>(window));
    if (!w) return false;
    set_caption(w, caption);
    return true;
}

bool tdn_utils_drop_files_get_num_files(unsigned long long* count) {
    tdn::KernelAppData* app = app_data();
    if (!app || !count) return false;
    const size_t n = app->dropped_files.count();
    // An empty list answers false and leaves the count unwritten, so the caller must not read it
    // then.
    if (n == 0) return false;
    *count = n;
    return true;
}

bool tdn_utils_drop_files_get_file_by_index(unsigned long long index, char* name, unsigned long long size) {
    tdn::KernelAppData* app = app_data();
    if (!app || !name || size == 0) return false;
    std::string text;
    // The range test comes before the cast: where size_t has 32 bits, a larger index would wrap
    // round and pick another file.
    if (index > SIZE_MAX || !app->dropped_files.get(static_cast<size_t>(index), &text)) return false;
    // Room includes the terminator: a size of 10 stays 10, while 5000 becomes 1024. The
    // subtraction cannot wrap, because a size of 0 was refused above.
    const unsigned long long room = size - 1 < kMaxDroppedName ? size : kMaxDroppedName + 1;
    tdn::copy_text_to_caller(name, static_cast<size_t>(room), text);
    return true;
}

bool tdn_utils_drop_files_get_file_by_index_w(unsigned long long index, wchar_t* name,
                                              unsigned long long size) {
    tdn::KernelAppData* app = app_data();
    if (!app || !name || size == 0) return false;
    std::wstring text;
    if (index > SIZE_MAX || !app->dropped_files.get_w(static_cast<size_t>(index), &text)) return false;
    // The limit of the narrow form does not apply here; the size is only capped to what size_t can
    // hold.
    tdn::copy_text_to_caller(name, static_cast<size_t>(std::min<unsigned long long>(size, SIZE_MAX)), text);
    return true;
}

void tdn_utils_drag_n_drop_set_check_scene_file(bool state) {
    if (tdn::Kernel* k = tdn::engine_kernel()) k->check_scene_file = state;
}

bool tdn_utils_drag_n_drop_get_check_scene_file() {
    tdn::Kernel* k = tdn::engine_kernel();
    // Without a kernel the answer is true.
    return !k || k->check_scene_file;
}

bool tdn_utils_set_keyboard_key_enabled_state(int key, int state) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    // Tested while still signed, since a negative key cast to size_t would become a huge index.
    if (key < 0 || key > 255) {
        TDN_FAIL("key %d is outside 0 to 255; nothing stored", key);
        return true;
    }
    k->key_enabled[static_cast<size_t>(key)] = static_cast<tdc::u32>(state);
    return true;
}
