// GUI buttons, check boxes, radio buttons, the progress bar, sliders and colour editors: their
// exports, over the core library's GUI layer.

#include <cmath>

#include "api/ui/imgui/imgui_select.h"
#include "tdc/imgui.h"
#include "tdn/imgui.h"

// Passes button, slider and colour calls to the GUI of the current window. The functions here
// share one pattern: select the current window's GUI on the calling thread, then forward the
// arguments and hand back what the GUI returns, if anything. The selection has to come first,
// because the GUI calls take no window and act on whichever context the thread has selected. A
// missing window is not reported; the call then reaches the context selected earlier. No widget
// value is stored here, so callers keep their own between frames.
bool tdn_imgui_button(const char* label, float width, float height) {
    tdn::imgui_select_window(0);
    return tdc::imgui::button(label, width, height);
}

bool tdn_imgui_button_arrow(const char* label, int direction) {
    tdn::imgui_select_window(0);
    return tdc::imgui::button_arrow(label, direction);
}

// Gives back no press state. The caller can ask about the item straight afterwards, for example
// with tdn_imgui_is_item_clicked.
void tdn_imgui_invisible_button(const char* label, float width, float height, int flags) {
    tdn::imgui_select_window(0);
    tdc::imgui::invisible_button(label, width, height, flags);
}

// The state goes in by value, so the caller's own variable does not change; the returned bool is
// the one thing that comes back.
bool tdn_imgui_checkbox(const char* label, bool state) {
    tdn::imgui_select_window(0);
    return tdc::imgui::checkbox(label, state);
}

bool tdn_imgui_radio_button(const char* label, bool active) {
    tdn::imgui_select_window(0);
    return tdc::imgui::radio_button(label, active);
}

void tdn_imgui_progress_bar(float fraction, int width, int height, const char* overlay) {
    tdn::imgui_select_window(0);
    tdc::imgui::progress_bar(fraction, width, height, overlay);
}

// The value is passed by copy, so the caller must store the returned number and pass it in again
// on the next frame to keep a change.
int tdn_imgui_slider_1i(const char* label, int value, int min, int max, int flags) {
    tdn::imgui_select_window(0);
    return tdc::imgui::slider_1i(label, value, min, max, flags);
}

int tdn_imgui_vslider_1i(const char* label, float width, float height, int value, int min, int max,
                         int flags) {
    tdn::imgui_select_window(0);
    return tdc::imgui::vslider_1i(label, width, height, value, min, max, flags);
}

// The flags arrive as a float and are cut toward zero: 3.7 gives 3, while 3000000000 gives 0. The
// range test comes before the cast because converting a float that does not fit an int is
// undefined in C++. The bound is strict on both sides, so -2147483648 gives 0 too.
float tdn_imgui_vslider_1f(const char* label, float width, float height, float value, float min, float max,
                           float flags) {
    tdn::imgui_select_window(0);
    // The flags are an int to the GUI: a float outside its range (or NaN) gives none.
    const int f = std::isfinite(flags) && std::fabs(flags) < 2147483648.0f ? static_cast<int>(flags) : 0;
    return tdc::imgui::vslider_1f(label, width, height, value, min, max, f);
}

float tdn_imgui_slider_1f(const char* label, float value, float min, float max, float power,
                          const char* format) {
    tdn::imgui_select_window(0);
    return tdc::imgui::slider_1f(label, value, min, max, power, format);
}

// The input and the output are separate pointers, and neither is tested here before it is passed
// on.
void tdn_imgui_slider_2f(const char* label, float* result, float* values, float min, float max, float power,
                         const char* format) {
    tdn::imgui_select_window(0);
    tdc::imgui::slider_2f(label, result, values, min, max, power, format);
}

void tdn_imgui_slider_3f(const char* label, float* result, float* values, float min, float max, float power,
                         const char* format) {
    tdn::imgui_select_window(0);
    tdc::imgui::slider_3f(label, result, values, min, max, power, format);
}

void tdn_imgui_slider_4f(const char* label, float* result, float* values, float min, float max, float power,
                         const char* format) {
    tdn::imgui_select_window(0);
    tdc::imgui::slider_4f(label, result, values, min, max, power, format);
}

void tdn_imgui_color_edit_4f(const char* label, float* result, float* rgba, int flags) {
    tdn::imgui_select_window(0);
    tdc::imgui::color_edit_4f(label, result, rgba, flags);
}

void tdn_imgui_color_picker_4f(const char* label, float* result, float* rgba, int flags) {
    tdn::imgui_select_window(0);
    tdc::imgui::color_picker_4f(label, result, rgba, flags);
}
