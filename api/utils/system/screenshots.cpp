// Screenshot requests: the window, its renderer and render window, the file name and the fixed
// format of the older forms; the texture manager reads the frame and writes the file.

#include <string>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/window3d.h"
#include "os/files.h"
#include "tdc/resource.h"
#include "tdn/screenshot.h"

namespace {

// Passes screenshot requests on to the one texture manager, after a shared helper has resolved the
// window id and confirmed that the window can be captured. The first three forms use the fixed
// format and options below, while the later ones take both from the caller. The last functions
// stop the manager's saving thread and read or reset its figures, so they concern no particular
// window.
constexpr const char* kOldFormat = "jpg";
constexpr const char* kOldOptions = "quality_80";

// The default site is evaluated where the helper is called, so a failure can be traced to the
// entry point and not to this helper.
tdn::Window3d* screenshot_window(int id, const tdn::CallSite& site = tdn::CallSite::current()) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<tdn::u32>(id), site);
    // Both pointers are handed to the texture manager by the callers, so a window lacking either
    // one is refused with the same message.
    if (w && (!w->renderer || !w->render_window)) {
        tdn::fail_at(site, "window %d has no renderer", id);
        return nullptr;
    }
    return w;
}

}  // namespace

bool tdn_do_screenshot(int window, const char* file_name, bool absolute) {
    if (!file_name) return TDN_FAIL("no file name");
    tdn::Kernel* k = tdn::engine_kernel();
    tdn::Window3d* w = screenshot_window(window);
    // The app data is required even for an absolute name, although only a relative one uses it.
    if (!w || !k || !k->app_data) return false;
    // A relative name is placed under the demo's directory: "shot.jpg" with "/demos/a" gives
    // "/demos/a/shot.jpg".
    const std::string path =
        absolute ? std::string(file_name) : os::join_path(k->app_data->demo_dir, file_name);
    // The path is a local string whose characters last only until this function returns; this form
    // asks for an unthreaded save.
    return tdc::TextureMgr::get().do_screenshot(w->renderer, w->render_window, path.c_str(), false,
                                                kOldFormat, kOldOptions);
}

bool tdn_do_screenshot_v2(int window, const char* file_name, bool threaded) {
    // An empty name is refused as well as a null one. Unlike the first form, the name is passed on
    // as given, with no demo directory put before it.
    if (!file_name || !*file_name) return TDN_FAIL("no file name");
    tdn::Window3d* w = screenshot_window(window);
    return w && tdc::TextureMgr::get().do_screenshot(w->renderer, w->render_window, file_name, threaded,
                                                     kOldFormat, kOldOptions);
}

bool tdn_do_screenshot_v3(int window, const char* file_name, int x, int y, int width, int height,
                          bool threaded) {
    tdn::Window3d* w = screenshot_window(window);
    return w && tdc::TextureMgr::get().do_screenshot_v2(w->renderer, w->render_window, file_name, x, y, width,
                                                        height, threaded, kOldFormat, kOldOptions);
}

bool tdn_do_screenshot_v4(int window, const char* file_name, int x, int y, int width, int height,
                          bool threaded, const char* format, const char* options) {
    tdn::Window3d* w = screenshot_window(window);
    return w && tdc::TextureMgr::get().do_screenshot_v2(w->renderer, w->render_window, file_name, x, y, width,
                                                        height, threaded, format, options);
}

// Directory and file name travel separately to the texture manager; nothing is joined here.
bool tdn_do_screenshot_v5(int window, const char* directory, const char* file_name, int x, int y, int width,
                          int height, bool threaded, const char* format, const char* options) {
    tdn::Window3d* w = screenshot_window(window);
    return w && tdc::TextureMgr::get().do_screenshot_v3(w->renderer, w->render_window, directory, file_name,
                                                        x, y, width, height, threaded, format, options);
}

// Takes the same arguments as the form above and differs only in the texture manager call it
// makes.
bool tdn_do_screenshot_v6(int window, const char* directory, const char* file_name, int x, int y, int width,
                          int height, bool threaded, const char* format, const char* options) {
    tdn::Window3d* w = screenshot_window(window);
    return w && tdc::TextureMgr::get().do_screenshot_v4(w->renderer, w->render_window, directory, file_name,
                                                        x, y, width, height, threaded, format, options);
}

// The window id is ignored because the saving thread belongs to the shared texture manager, so a
// stop requested for one window affects the others too.
bool tdn_screenshot_stop_image_saving_thread(int) {
    tdc::TextureMgr::get().screenshot_stop_image_saving_thread();
    return true;
}

// Either pointer may be null when that figure is not wanted. The two are read by separate calls,
// so they need not describe the same moment while images are being saved.
bool tdn_screenshot_threaded_get_stats(unsigned long long* saved, unsigned long long* waiting) {
    tdc::TextureMgr& m = tdc::TextureMgr::get();
    if (saved) *saved = m.screenshot_get_num_image_saved();
    if (waiting) *waiting = m.screenshot_get_image_queue_size();
    return true;
}

bool tdn_screenshot_reset_num_image_saved_counter() {
    tdc::TextureMgr::get().screenshot_reset_num_image_saved_counter();
    return true;
}
