// GUI draw lists, GUI fonts, the list clipper and mouse queries: their exports, over the core
// library's GUI layer. Font files are looked up in the demo's archives before the disk.

#include <memory>

#include "api/ui/imgui/imgui_select.h"
#include "engine/engine_state.h"
#include "scripting/demo_sources.h"
#include "tdc/imgui.h"
#include "tdc/zip.h"
#include "tdn/imgui.h"

using tdn::imgui_select_window;

// Window 0 stands for the current window. Each export in this file selects it first, because the
// core GUI calls take no window and act on the one selected. The result is mostly ignored, so the
// core call is made even when no window was found.
void tdn_imgui_select_draw_list(int index) {
    imgui_select_window(0);
    tdc::imgui::select_draw_list(index);
}

// The drawing exports name no list; the target is the state kept in the core layer, which
// tdn_imgui_select_draw_list sets. Select the list before adding shapes to it.
void tdn_imgui_add_line_to_drawlist(float x1, float y1, float x2, float y2, float* rgba, float thickness) {
    imgui_select_window(0);
    tdc::imgui::add_line_to_drawlist(x1, y1, x2, y2, rgba, thickness);
}

void tdn_imgui_add_bezier_curve_to_drawlist(float* p1, float* p2, float* p3, float* p4, float* rgba,
                                            float thickness, int segments) {
    imgui_select_window(0);
    tdc::imgui::add_bezier_curve_to_drawlist(p1, p2, p3, p4, rgba, thickness, segments);
}

// Thickness and segments are passed on even when filled is true; this layer does not choose
// between outline and fill.
void tdn_imgui_add_circle_to_drawlist(float* centre, float radius, float* rgba, float thickness, int segments,
                                      bool filled) {
    imgui_select_window(0);
    tdc::imgui::add_circle_to_drawlist(centre, radius, rgba, thickness, segments, filled);
}

void tdn_imgui_add_quad_to_drawlist(float* p1, float* p2, float* p3, float* p4, float* rgba, float thickness,
                                    bool filled) {
    imgui_select_window(0);
    tdc::imgui::add_quad_to_drawlist(p1, p2, p3, p4, rgba, thickness, filled);
}

void tdn_imgui_add_rect_to_drawlist(float* min, float* max, float* rgba, float rounding, float thickness,
                                    bool filled) {
    imgui_select_window(0);
    tdc::imgui::add_rect_to_drawlist(min, max, rgba, rounding, thickness, filled);
}

// The corner colours run clockwise from the upper left, so lower_right comes before lower_left.
// Swapping the last two would mirror the lower edge of the gradient.
void tdn_imgui_add_rect_filled_multicolor_to_drawlist(float* min, float* max, float* upper_left,
                                                      float* upper_right, float* lower_right,
                                                      float* lower_left) {
    imgui_select_window(0);
    tdc::imgui::add_rect_filled_multicolor_to_drawlist(min, max, upper_left, upper_right, lower_right,
                                                       lower_left);
}

void tdn_imgui_add_triangle_to_drawlist(float* p1, float* p2, float* p3, float* rgba, float thickness,
                                        bool filled) {
    imgui_select_window(0);
    tdc::imgui::add_triangle_to_drawlist(p1, p2, p3, rgba, thickness, filled);
}

void tdn_imgui_add_text_to_drawlist(float font_size, float* position, const char* text, float* rgba,
                                    float wrap_width) {
    imgui_select_window(0);
    tdc::imgui::add_text_to_drawlist(font_size, position, text, rgba, wrap_width);
}

void tdn_imgui_fx_drawlist_coding_party_demo(const char* title, const char* caption, int width, int height,
                                             int effect) {
    imgui_select_window(0);
    tdc::imgui::fx_drawlist_coding_party(title, caption, width, height, effect);
}

int tdn_imgui_add_font_from_file(const char* archive, const char* file_name, float size) {
    imgui_select_window(0);
    // Without an engine or a file name the archive lookup is skipped and control falls to the disk
    // path below.
    if (tdn::Kernel* k = tdn::engine_kernel(); k && file_name) {
        tdc::u64 count = 0;
        std::unique_ptr<tdc::u8, tdc::utils::ZipFree> bytes(
            tdn::demo_read_file(k, archive, file_name, &count));
        // The GUI copies the bytes, so the archive's are freed here on every path.
        if (bytes && count > 0) return tdc::imgui::add_font_from_memory(bytes.get(), count, size);
    }
    // Reached when there is no engine, no file name, no such entry or an empty one. An entry that
    // was found but that the GUI refused does not get here: its result is returned above, without
    // a second try from disk.
    return tdc::imgui::add_font_from_file(file_name, size);
}

int tdn_imgui_add_font_from_buffer(unsigned char* bytes, unsigned long long count, float size) {
    imgui_select_window(0);
    // Returns 0 for a null or empty buffer without calling the GUI. Otherwise the result is the
    // same kind of value as from tdn_imgui_add_font_from_file, since both end in
    // add_font_from_memory.
    if (!bytes || count == 0) return 0;
    return tdc::imgui::add_font_from_memory(bytes, count, size);
}

void tdn_imgui_rebuild_all_fonts() {
    // The selected window is needed here for its renderer, so without a window nothing is rebuilt.
    tdn::Window3d* w = imgui_select_window(0);
    if (w) tdc::imgui::rebuild_all_fonts(w->renderer);
}

void tdn_imgui_kill_all_fonts() {
    imgui_select_window(0);
    tdc::imgui::kill_all_fonts();
}

bool tdn_imgui_set_font_glyph_offset(int index, float x, float y) {
    imgui_select_window(0);
    return tdc::imgui::set_font_glyph_offset(index, x, y);
}

// Pushes and pops have to balance in the GUI's font stack. The result tells the caller whether the
// push was taken; tdn_imgui_pop_font reports nothing.
bool tdn_imgui_push_font(int index) {
    imgui_select_window(0);
    return tdc::imgui::push_font(index);
}

void tdn_imgui_pop_font() {
    imgui_select_window(0);
    tdc::imgui::pop_font();
}

bool tdn_imgui_set_default_font(int index) {
    imgui_select_window(0);
    return tdc::imgui::set_default_font(index);
}

void tdn_imgui_reset_default_font() {
    imgui_select_window(0);
    tdc::imgui::reset_default_font();
}

void tdn_imgui_set_font_global_scale(float scale) {
    imgui_select_window(0);
    tdc::imgui::set_font_global_scale(scale);
}

void tdn_imgui_set_cur_font_display_offset(float x, float y) {
    imgui_select_window(0);
    tdc::imgui::set_cur_font_display_offset(x, y);
}

void tdn_imgui_get_cur_font_display_offset(float* x, float* y) {
    imgui_select_window(0);
    tdc::imgui::get_cur_font_display_offset(x, y);
}

float tdn_imgui_get_font_size() {
    imgui_select_window(0);
    return tdc::imgui::get_font_size();
}

// With hide_after_double_hash set, text from "##" on is not measured: "Save##1" is as wide as
// "Save". That matches how the GUI shows labels whose tail serves only as an id.
void tdn_imgui_calc_text_size(const char* text, const char* text_end, bool hide_after_double_hash,
                              float wrap_width, float* width, float* height) {
    imgui_select_window(0);
    tdc::imgui::calc_text_size(text, text_end, hide_after_double_hash, wrap_width, width, height);
}

// A clipper lives across calls by its id: create it once, then for each list call begin with the
// item count, step until it returns false, and end; kill it when it is no longer needed.
bool tdn_imgui_list_clipper_create(int* id) {
    imgui_select_window(0);
    return tdc::imgui::list_clipper_create(id);
}

bool tdn_imgui_list_clipper_kill(int id) {
    imgui_select_window(0);
    return tdc::imgui::list_clipper_kill(id);
}

bool tdn_imgui_list_clipper_begin(int id, int items) {
    imgui_select_window(0);
    return tdc::imgui::list_clipper_begin(id, items);
}

// Each true result gives a range of rows to draw, with end excluded: first = 20 and end = 35 means
// rows 20 to 34. The caller draws just those rows and steps again.
bool tdn_imgui_list_clipper_step(int id, int* first, int* end) {
    imgui_select_window(0);
    return tdc::imgui::list_clipper_step(id, first, end);
}

void tdn_imgui_list_clipper_end(int id) {
    imgui_select_window(0);
    tdc::imgui::list_clipper_end(id);
}

// Buttons are numbered as in the GUI: 0 is left, 1 right and 2 middle.
bool tdn_imgui_is_mouse_clicked(int button) {
    imgui_select_window(0);
    return tdc::imgui::is_mouse_clicked(button);
}

void tdn_imgui_get_mouse_pos(float* x, float* y) {
    imgui_select_window(0);
    tdc::imgui::get_mouse_pos(x, y);
}

// Gives the position stored when the popup opened, not the live one, so a menu can act on the spot
// that was clicked even after the mouse has moved.
void tdn_imgui_get_mouse_pos_on_opening_current_popup(float* x, float* y) {
    imgui_select_window(0);
    tdc::imgui::get_mouse_pos_on_opening_current_popup(x, y);
}
