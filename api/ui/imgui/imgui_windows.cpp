// GUI windows, child windows and scrolling: their exports, over the core library's GUI layer.

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

namespace {

// The toolkit's flag is a bool, the caller's an int: a local flag that starts true goes in, and the
// caller's int receives what the toolkit left in it.
struct WindowFlag {
    // Stores the pointer without reading the caller's int, so a 0 in it does not reach the
    // toolkit.
    explicit WindowFlag(int* caller) : caller_(caller) {}
    // Runs when the export returns, after the toolkit's call has finished, so it sees the final
    // flag. If the toolkit leaves the flag alone, the caller's int becomes 1.
    ~WindowFlag() {
        if (caller_) *caller_ = open_ ? 1 : 0;
    }
    // A copy would write to the caller's int a second time from its own destructor, so copying is
    // ruled out.
    WindowFlag(const WindowFlag&) = delete;
    WindowFlag& operator=(const WindowFlag&) = delete;
    // Without a caller's int the toolkit gets null rather than a flag nobody reads; Dear ImGui
    // then shows no close button. The pointer is valid just as long as this object lives.
    bool* get() { return caller_ ? &open_ : nullptr; }

private:
    int* caller_;
    bool open_ = true;
};

}  // namespace

bool tdn_imgui_begin(const char* name, int width, int height, int x, int y, int flags, int condition,
                     int reserved, int* flag) {
    tdn::imgui_select_window(0);
    // A named local lives until the function returns, so the flag outlasts the toolkit's call and
    // is written back whether that call gives true or false.
    WindowFlag open(flag);
    return tdc::imgui::begin(name, width, height, x, y, flags, condition, reserved, open.get());
}

// Leaves out position and size; the caller can give them beforehand through the set_next_window
// calls.
bool tdn_imgui_begin_v2(const char* name, int flags, int* flag) {
    tdn::imgui_select_window(0);
    WindowFlag open(flag);
    return tdc::imgui::begin_v2(name, flags, open.get());
}

// In Dear ImGui a window is ended even when its begin returned false, unlike menus and popups.
void tdn_imgui_end() {
    tdn::imgui_select_window(0);
    tdc::imgui::end();
}

// Like the other set_next_window calls, this has to come before the begin it is meant for.
// Position and size are whole numbers here, but floats in the calls that name a window.
void tdn_imgui_set_next_window_pos(int x, int y, int condition) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_window_pos(x, y, condition);
}

void tdn_imgui_set_next_window_size(int width, int height, int condition) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_window_size(width, height, condition);
}

// Both minimums come first, then both maximums, so the arguments are not in width pair and height
// pair order.
void tdn_imgui_set_next_window_size_constraints(float min_width, float min_height, float max_width,
                                                float max_height) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_window_size_constraints(min_width, min_height, max_width, max_height);
}

void tdn_imgui_set_next_window_collapsed(bool collapsed, int condition) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_window_collapsed(collapsed, condition);
}

void tdn_imgui_set_next_window_focus() {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_window_focus();
}

void tdn_imgui_set_next_window_bg_alpha(float alpha) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_window_bg_alpha(alpha);
}

void tdn_imgui_set_next_window_scroll(float x, float y) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_window_scroll(x, y);
}

void tdn_imgui_set_next_window_content_size(float width, float height) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_next_window_content_size(width, height);
}

// Picks the window by name, so it does not depend on which window is being filled, unlike the
// set_next_window calls.
void tdn_imgui_set_window_pos(const char* name, float x, float y, int condition) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_window_pos(name, x, y, condition);
}

void tdn_imgui_set_window_size(const char* name, float width, float height, int condition) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_window_size(name, width, height, condition);
}

void tdn_imgui_set_window_collapsed(const char* name, bool collapsed, int condition) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_window_collapsed(name, collapsed, condition);
}

void tdn_imgui_set_window_focus(const char* name) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_window_focus(name);
}

bool tdn_imgui_is_window_hovered() {
    tdn::imgui_select_window(0);
    return tdc::imgui::is_window_hovered();
}

// Asks about the windows inside the selected GUI, not about the engine's own windows.
bool tdn_imgui_is_any_window_hovered() {
    tdn::imgui_select_window(0);
    return tdc::imgui::is_any_window_hovered();
}

float tdn_imgui_get_window_width() {
    tdn::imgui_select_window(0);
    return tdc::imgui::get_window_width();
}

float tdn_imgui_get_window_height() {
    tdn::imgui_select_window(0);
    return tdc::imgui::get_window_height();
}

// Hands back the position and size through four pointers, which are passed on without a test.
void tdn_imgui_get_window_pos_size(float* x, float* y, float* width, float* height) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_window_pos_size(x, y, width, height);
}

// Returns nothing, so the caller cannot skip the contents on its answer. Each begin still needs
// its tdn_imgui_end_child, which is also Dear ImGui's rule.
void tdn_imgui_begin_child(const char* name, float width, float height, bool border, int flags) {
    tdn::imgui_select_window(0);
    tdc::imgui::begin_child(name, width, height, border, flags);
}

// Takes a set of child flags where the first version has a single border bool; the window flags
// stay a separate argument after them.
void tdn_imgui_begin_child_v2(const char* name, float width, float height, int child_flags, int flags) {
    tdn::imgui_select_window(0);
    tdc::imgui::begin_child_v2(name, width, height, child_flags, flags);
}

void tdn_imgui_end_child() {
    tdn::imgui_select_window(0);
    tdc::imgui::end_child();
}

void tdn_imgui_get_scroll(float* x, float* y) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_scroll(x, y);
}

// Gives the upper limit for the scroll position; Dear ImGui's scroll runs from 0 to this value.
void tdn_imgui_get_scroll_max(float* x, float* y) {
    tdn::imgui_select_window(0);
    tdc::imgui::get_scroll_max(x, y);
}

void tdn_imgui_set_scroll(float x, float y) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_scroll(x, y);
}

// In Dear ImGui the ratio says where the current line ends up in the view: 0 at the top, 0.5 in
// the middle, 1 at the bottom.
void tdn_imgui_set_scroll_here_y(float ratio) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_scroll_here_y(ratio);
}

// Uses the same ratio, but for a given position inside the window instead of the current line.
void tdn_imgui_set_scroll_from_pos_y(float local_y, float ratio) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_scroll_from_pos_y(local_y, ratio);
}
