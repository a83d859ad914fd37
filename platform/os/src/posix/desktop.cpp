// Linux offers none of these services to a window it does not know: the host's windows are its
// own, and a headless process has no display. Every request is recorded and fails.
#include "os/desktop.h"

#include <atomic>
#include <cstdio>

namespace os {

namespace {

// Bounds the log, so that a process that keeps asking, for example for the cursor on each frame,
// does not grow without end.
constexpr size_t kKeptRequests = 256;

std::string pointer_text(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%p", p);
    return buffer;
}

// Null means that the recording desktop below answers. The pointer is not owned.
std::atomic<Desktop*> g_installed{nullptr};

}  // namespace

// Takes the mutex itself, so a method must not hold it when calling this. At 256 kept requests the
// oldest is dropped first, so the log holds the latest ones in order.
void RecordingDesktop::record(std::string request) {
    std::lock_guard lock(mutex_);
    if (requests_.size() == kKeptRequests) requests_.pop_front();
    requests_.push_back(std::move(request));
}

// Returns a copy made under the lock, which the caller can walk while other threads go on
// recording.
std::vector<std::string> RecordingDesktop::requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

void RecordingDesktop::clear_requests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void* RecordingDesktop::focused_window() {
    record("focused_window");
    return nullptr;
}

// Unlike the plain failures around it, this keeps a running count: a show adds one, a hide takes
// one away, and the new value is returned. Two shows and a hide leave it one higher than before.
int RecordingDesktop::show_cursor(bool show) {
    record(show ? "show_cursor 1" : "show_cursor 0");
    // The lock is taken only after record() has released it. Recording and counting are therefore
    // two steps, and calls from different threads may be logged in another order than they are
    // counted.
    std::lock_guard lock(mutex_);
    cursor_counter_ += show ? 1 : -1;
    return cursor_counter_;
}

// The output pointers are left unwritten, here and in the other queries that return false, so a
// caller must not use its variables after a failure.
bool RecordingDesktop::get_cursor_position(int*, int*) {
    record("get_cursor_position");
    return false;
}

bool RecordingDesktop::set_cursor_position(int x, int y) {
    record("set_cursor_position " + std::to_string(x) + " " + std::to_string(y));
    return false;
}

bool RecordingDesktop::screen_to_client(void* window, int*, int*) {
    record("screen_to_client " + pointer_text(window));
    return false;
}

bool RecordingDesktop::client_to_screen(void* window, int*, int*) {
    record("client_to_screen " + pointer_text(window));
    return false;
}

std::uint32_t RecordingDesktop::get_window_ex_style(void* window) {
    record("get_window_ex_style " + pointer_text(window));
    return 0;
}

// The style is logged but not kept, so a later get_window_ex_style still answers 0.
std::uint32_t RecordingDesktop::set_window_ex_style(void* window, std::uint32_t style) {
    record("set_window_ex_style " + pointer_text(window) + " " + std::to_string(style));
    return 0;
}

bool RecordingDesktop::set_layered_window_attributes(void* window, std::uint32_t color_key,
                                                     std::uint8_t alpha, std::uint32_t flags) {
    // std::to_string takes the alpha as an int, so it is logged as a number such as 255 and not as
    // a character.
    record("set_layered_window_attributes " + pointer_text(window) + " " + std::to_string(color_key) + " " +
           std::to_string(alpha) + " " + std::to_string(flags));
    return false;
}

bool RecordingDesktop::set_window_size(void* window, int width, int height) {
    record("set_window_size " + pointer_text(window) + " " + std::to_string(width) + " " +
           std::to_string(height));
    return false;
}

bool RecordingDesktop::get_display_size(std::uint32_t*, std::uint32_t*) {
    record("get_display_size");
    return false;
}

bool RecordingDesktop::get_system_dpi(int*) {
    record("get_system_dpi");
    return false;
}

bool RecordingDesktop::get_window_dpi(void* window, int*) {
    record("get_window_dpi " + pointer_text(window));
    return false;
}

bool RecordingDesktop::get_monitor_dpi(void* window, int*, int*) {
    record("get_monitor_dpi " + pointer_text(window));
    return false;
}

bool RecordingDesktop::adjust_window_rect(int rect[4], std::uint32_t style, bool menu, std::uint32_t ex_style,
                                          int dpi) {
    // Logs the rectangle's size, not its corners: {10, 20, 110, 220} is recorded as 100 200. The
    // rectangle itself is not changed.
    record("adjust_window_rect " + std::to_string(rect[2] - rect[0]) + " " +
           std::to_string(rect[3] - rect[1]) + " " + std::to_string(style) + " " +
           std::to_string(menu ? 1 : 0) + " " + std::to_string(ex_style) + " " + std::to_string(dpi));
    return false;
}

bool RecordingDesktop::get_client_size(void* window, int*, int*) {
    record("get_client_size " + pointer_text(window));
    return false;
}

int RecordingDesktop::message_box(void* owner, const std::string& body, const std::string& caption,
                                  std::uint32_t style) {
    // The log gets the caption but only the length of the body, which keeps a long text out of it.
    // The result 0 stands for no button chosen.
    record("message_box " + pointer_text(owner) + " " + std::to_string(style) + " " + caption + " (" +
           std::to_string(body.size()) + " bytes)");
    return 0;
}

bool RecordingDesktop::send_app_command(void* window, std::uint32_t command) {
    record("send_app_command " + pointer_text(window) + " " + std::to_string(command));
    return false;
}

bool RecordingDesktop::file_dialog(FileDialog kind, const std::string& filter,
                                   const std::string& default_path, std::string*) {
    const char* name = kind == FileDialog::open ? "open" : kind == FileDialog::save ? "save" : "folder";
    // The brackets keep an empty filter or path visible and mark where each text ends, since both
    // may hold blanks.
    record(std::string("file_dialog ") + name + " [" + filter + "] [" + default_path + "]");
    return false;
}

// Neither clipboard call is recorded. An offered text is dropped, and a fetch finds nothing even
// straight after an offer.
void RecordingDesktop::clipboard_offer(const std::string&) {}
bool RecordingDesktop::clipboard_fetch(std::string*) { return false; }

Desktop& desktop() {
    if (Desktop* d = g_installed.load(std::memory_order_acquire)) return *d;
    static RecordingDesktop* system = new RecordingDesktop;  // lives until the process ends
    return *system;
}

// The caller keeps the desktop alive while it is installed; null returns to the recording one.
// References that desktop() handed out earlier still point at the previous object.
void set_desktop(Desktop* d) { g_installed.store(d, std::memory_order_release); }

}  // namespace os
