// GUI texts, links, bullets, tooltips and the GUI clipboard: their exports, over the core
// library's GUI layer.

#include <string>

#include "api/ui/imgui/imgui_select.h"
#include "engine/caller_text.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

// Passes texts, links, tooltips and clipboard access to the current window's GUI, which is
// selected on the calling thread before each call. Text goes to the layer as given, with no null
// test here; just the clipboard read checks its buffer.
void tdn_imgui_text(const char* text) {
    tdn::imgui_select_window(0);
    tdc::imgui::text(text);
}

void tdn_imgui_text_rgba(const char* text, float r, float g, float b, float a) {
    tdn::imgui_select_window(0);
    tdc::imgui::text_rgba(text, r, g, b, a);
}

void tdn_imgui_text_wrapped(const char* text) {
    tdn::imgui_select_window(0);
    tdc::imgui::text_wrapped(text);
}

void tdn_imgui_text_unformatted(const char* text, const char* second) {
    tdn::imgui_select_window(0);
    tdc::imgui::text_unformatted(text, second);
}

void tdn_imgui_bullet() {
    tdn::imgui_select_window(0);
    tdc::imgui::bullet();
}

bool tdn_imgui_url(const char* label, const char* address, const char* tooltip) {
    tdn::imgui_select_window(0);
    return tdc::imgui::url(label, address, tooltip);
}

void tdn_imgui_underline(float* rgba) {
    tdn::imgui_select_window(0);
    tdc::imgui::underline(rgba);
}

bool tdn_imgui_text_link(const char* label) {
    tdn::imgui_select_window(0);
    return tdc::imgui::text_link(label);
}

// Returns true whatever happens in the GUI, so the result does not tell whether the link was
// clicked; tdn_imgui_text_link passes on the GUI's own answer.
bool tdn_imgui_text_link_open_url(const char* label, const char* url) {
    tdn::imgui_select_window(0);
    tdc::imgui::text_link_open_url(label, url);
    return true;
}

void tdn_imgui_set_tooltip(const char* text) {
    tdn::imgui_select_window(0);
    tdc::imgui::set_tooltip(text);
}

void tdn_imgui_clipboard_set_text(const char* text) {
    tdn::imgui_select_window(0);
    tdc::imgui::clipboard_set_text(text);
}

void tdn_imgui_clipboard_get_text(char* buffer, size_t size) {
    tdn::imgui_select_window(0);
    // A size of 0 must stop here, since size - 1 below would wrap round to the largest size_t.
    if (!buffer || size == 0) return;
    std::string text;
    // One byte is kept for the terminator: a buffer of 64 asks for 63. When the read fails the
    // caller's buffer is left untouched.
    if (tdc::imgui::clipboard_get_text(&text, size - 1)) tdn::copy_text_to_caller(buffer, size, text, true);
}
