// Modal message boxes through the desktop: the application name as caption, the current window as
// owner. A box the desktop cannot show still answers true, as a closed one does.

#include <string>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/window.h"
#include "engine/window3d.h"
#include "os/desktop.h"
#include "tdn/window_services.h"

namespace {

constexpr unsigned kStyleInfo = 0x00;
constexpr unsigned kStyleError = 0x10;
constexpr unsigned kStyleQuestion = 0x20;
constexpr unsigned kStyleWarning = 0x30;

// The box's answer: the id of the button pressed, 0 when none was shown; -1 when nothing could be
// asked (null text or no kernel).
int show_box(const char* text, unsigned style, const tdn::CallSite& site) {
    if (!text) return tdn::fail_at(site, "a null text"), -1;
    if (!tdn::engine_kernel()) return tdn::fail_at(site, "the engine is not started"), -1;
    std::string body = "========================\n\r\n\r";
    body += text;
    body += "\n\r\n\r========================";
    void* owner = tdn::window3d_native_window_handle(tdn::window3d_get_by_id(0));
    return os::desktop().message_box(owner, body, tdn::engine_state_get()->naming->app_name, style);
}

}  // namespace

bool tdn_utils_messagebox_info(const char* text) {
    return show_box(text, kStyleInfo, tdn::CallSite::current()) >= 0;
}

bool tdn_utils_messagebox_warning(const char* text) {
    return show_box(text, kStyleWarning, tdn::CallSite::current()) >= 0;
}

bool tdn_utils_messagebox_error(const char* text) {
    return show_box(text, kStyleError, tdn::CallSite::current()) >= 0;
}

bool tdn_utils_messagebox_question(const char* text, int* button) {
    const int pressed = show_box(text, kStyleQuestion, tdn::CallSite::current());
    if (pressed < 0) return false;
    if (button) *button = pressed;
    return true;
}
