#pragma once
// GUI draw lists, GUI fonts, the list clipper and mouse queries: operations of the GUI layer
// (tdc/imgui.h, which includes this), each on the calling thread's selected context. Drawing, the
// font stack, measuring, the clipper and the mouse need its open frame; a call outside one, or one
// that would make ImGui assert, is dropped with its failure value and one failure trace under the
// operation's name. Every operation journals "imgui.<operation> <arguments>".
//
// Coordinates are GUI screen pixels, origin top left. Coordinates, lengths, thicknesses, radii and
// sizes must pass coord_ok (finite, at most 1,000,000 in magnitude): a shape given another draws
// nothing, traced. Colours are four floats 0 to 1, each held to that range (not finite: 0, traced),
// turned into ImGui's 32-bit colour; a null point or colour draws nothing, traced.

#include <cstddef>

#include "tdc/types.h"

namespace tdc {

class Renderer;

namespace imgui {

// ---- Draw lists ----

// The list the shapes go into: 0 the current GUI window's (the default of a new context), 1 the
// background list under every window, 2 the foreground list over them. Kept until changed; other
// values are refused, traced, and the selection stays.
void select_draw_list(int index);
int selected_draw_list();

// The most segments a curve or circle is cut into; more are taken as this, traced. 0 or fewer
// leaves the choice to ImGui.
inline constexpr int kMaxSegments = 512;

// A line of that thickness.
void add_line_to_drawlist(float x1, float y1, float x2, float y2, const float* rgba, float thickness);
// A cubic Bezier curve from p1 to p4 with the control points p2 and p3.
void add_bezier_curve_to_drawlist(const float* p1, const float* p2, const float* p3, const float* p4,
                                  const float* rgba, float thickness, int segments);
// A circle's outline of that thickness, or the disc when `filled`.
void add_circle_to_drawlist(const float* centre, float radius, const float* rgba, float thickness,
                            int segments, bool filled);
void add_quad_to_drawlist(const float* p1, const float* p2, const float* p3, const float* p4,
                          const float* rgba, float thickness, bool filled);
// A rectangle from its upper-left to its lower-right corner with corners rounded by `rounding`.
void add_rect_to_drawlist(const float* min, const float* max, const float* rgba, float rounding,
                          float thickness, bool filled);
// A filled rectangle whose corners take the four colours: upper-left, upper-right, lower-right,
// lower-left.
void add_rect_filled_multicolor_to_drawlist(const float* min, const float* max, const float* upper_left,
                                            const float* upper_right, const float* lower_right,
                                            const float* lower_left);
void add_triangle_to_drawlist(const float* p1, const float* p2, const float* p3, const float* rgba,
                              float thickness, bool filled);
// A text at the position in the current font at `font_size` pixels (0: the font's size), wrapped
// at `wrap_width` pixels (0: not wrapped). Shown up to 16,383 bytes, as the widgets' texts.
void add_text_to_drawlist(float font_size, const float* position, const char* text, const float* rgba,
                          float wrap_width);

// A GUI window of the title and size (each side 16 to 2,048, else 320 by 180) in which one of four
// animated drawings (0 to 3; another number: 0) runs on the GUI clock, the caption over it (null:
// none).
void fx_drawlist_coding_party(const char* title, const char* caption, int width, int height, int effect);

// ---- GUI fonts ----
// Fonts added to a context live in its own table: indices from 1 (0 is the failure value), at most
// kMaxFonts. ImGui's atlas is locked during a frame: an add, rebuild or kill_all_fonts made inside
// one is applied at the next frame begin (an add's index is given at once, and pushing it before
// then answers false); an atlas not built when a frame begins is built then.

inline constexpr u32 kMaxFonts = 64;
inline constexpr size_t kMaxFontFileBytes = size_t{64} << 20;
inline constexpr float kMaxFontPixels = 256.0f;

// A TrueType font from a copy of the bytes (the caller keeps its own), checked before ImGui reads
// them: a single font whose tables and the glyphs of the characters 32 to 255 lie within the bytes,
// at most kMaxFontFileBytes, a pixel size above 0 and at most kMaxFontPixels. Its index, or 0
// (traced) without a context, for bytes that are no such font, a size out of range or a full table.
int add_font_from_memory(const void* bytes, size_t count, float size);
// The same from a file on disk (the name as given); 0 for a file that cannot be read.
int add_font_from_file(const char* file_name, float size);
// Builds the atlas again (after glyph offsets changed) and uploads it at the next render on the
// renderer; false without a context or renderer. Inside a frame it is done at the next frame begin.
bool rebuild_all_fonts(Renderer* renderer);
// Drops every added font; the context's default font stays, so the GUI always has one.
void kill_all_fonts();
// The font's glyph offset in pixels, used from its next build on; false for an index not listed
// or an offset that fails coord_ok.
bool set_font_glyph_offset(int index, float x, float y);
// Pushes a built font; false for an index not listed or not built yet. The pushes of a frame are
// counted: a pop without one does nothing (traced), and pushes left at frame end are popped.
bool push_font(int index);
void pop_font();
// The font later frames start with; reset goes back to the context's default.
bool set_default_font(int index);
void reset_default_font();
// Scales every font; finite values above 0 and at most 16 only.
void set_font_global_scale(float scale);
// The current font's display offset: every glyph quad of it moved by that many pixels (our own:
// ImGui 1.86 has none), at once and after every rebuild; (0, 0) until set.
void set_cur_font_display_offset(float x, float y);
void get_cur_font_display_offset(float* x, float* y);
// The current font size in pixels; 0 outside a frame.
float get_font_size();
// The size of the text (up to `text_end`, null: its end) in the current font; with
// `hide_after_double_hash` the part from "##" is not counted; wrapped at `wrap_width` (below 0:
// not wrapped). A null text measures (0, 0); outputs left null are skipped.
void calc_text_size(const char* text, const char* text_end, bool hide_after_double_hash, float wrap_width,
                    float* width, float* height);

// ---- List clipper ----
// Clippers of a context, ids from 1, at most kMaxClippers alive. Rows are taken as one text line
// with its spacing high. Clippers nest: only the innermost begun one steps, and ending an outer one
// ends those begun inside it first. One left begun at frame end, or killed, is ended first.

inline constexpr u32 kMaxClippers = 1024;

bool list_clipper_create(int* id);
bool list_clipper_kill(int id);
// Begins the clipper over `items` rows (0 or more).
bool list_clipper_begin(int id, int items);
// True with the visible rows [first, end) until the list is done; then false with both 0.
bool list_clipper_step(int id, int* first, int* end);
void list_clipper_end(int id);

// ---- Mouse ----

// Whether the button (0 to 4; others answer false) was clicked in this frame.
bool is_mouse_clicked(int button);
// The mouse, and the mouse when the current popup opened, in GUI pixels; outputs left null are
// skipped.
void get_mouse_pos(float* x, float* y);
void get_mouse_pos_on_opening_current_popup(float* x, float* y);

}  // namespace imgui
}  // namespace tdc
