#pragma once
// Vector graphics: our own 2D drawing layer over cairo, with the drawing model of the NanoVG
// interface. Nothing outside the core library includes cairo's or FreeType's headers.
//
// Contexts. One context per renderer, made by init, which also makes it the calling thread's
// current context; every other operation works on the calling thread's current context and does
// nothing without one (before init, after terminate). Two windows on two threads each draw into
// their own context; a second init on one thread for another renderer makes that one current.
//
// Frames. begin_frame clears the context's image (premultiplied, width x ratio by height x ratio
// pixels); drawing operations outside a frame do nothing. end_frame converts the image to straight
// RGBA8 in the context's texture, uploads it (upload_to_gpu_memory) and draws it over the
// renderer's current window as one textured quad through Renderer::overlay_draw, with the frame's
// width and height as the display size.
//
// State. A stack of states (save, restore, reset), each with the transform, the fill paint, the
// stroke width and colour, the font face, size, letter spacing, alignment, line height and wrap
// width. The path is the layer's own list of sub-paths, each with its winding; cairo's context
// only ever sees device coordinates under the identity matrix, so a singular or non-finite
// transform (which draws nothing here) cannot stop its later drawing. A coordinate that is not
// finite drops its command. A frame's path holds at most kMaxPathPoints points; past that, path
// commands are dropped (traced once) until the next begin_path.
//
// Painting. fill_color and the fill_paint_* operations set the fill paint and fill the current
// path with the non-zero rule, each sub-path oriented by its winding (1 solid, 2 hole, any other
// value solid); stroke sets the stroke width and colour and strokes the current path. The path
// stays for a later fill or stroke until begin_path. Colours are four floats red, green, blue,
// alpha in 0..1; a null colour pointer reads as the operation's documented default.
//
// Test seam. While the journal (tdc/journal.h) is on, every operation records
// "nvg.<operation> <arguments>" (floats as %g, null texts and colours as "(null)", renderers by
// API type).

#include <cstdint>
#include <vector>

#include "tdc/types.h"

namespace tdc {

class Renderer;
class TextureData;

namespace nvg {

// Sides of the frame's image (the texture family's limit) and points of a frame's path.
inline constexpr int kMaxImageSide = 16384;
inline constexpr u32 kMaxPathPoints = 1048576;

// Alignment bits of text_params, text_draw and text_prepare.
enum Align : int {
    ALIGN_LEFT = 1,
    ALIGN_CENTER = 2,
    ALIGN_RIGHT = 4,
    ALIGN_TOP = 8,
    ALIGN_MIDDLE = 16,
    ALIGN_BOTTOM = 32,
    ALIGN_BASELINE = 64,
};

// Path windings of path_winding.
enum Winding : int { WINDING_SOLID = 1, WINDING_HOLE = 2 };

// ---- Context and frame ----

// Makes (or finds) the context of the renderer and makes it current on the calling thread;
// `antialias` turns anti-aliasing on or off for it. False for a null renderer.
bool init(Renderer* renderer, bool antialias);
// Drops the context of the renderer (its texture's GPU copy unloaded); a thread whose current
// context it was has none afterwards.
void terminate(Renderer* renderer);
// Whether the renderer has a context (not journalled: the window's teardown asks).
bool has_context(Renderer* renderer);
// Opens a frame of width x height display pixels at `pixel_ratio` image pixels per display pixel.
// Sizes of 0 or less, images past kMaxImageSide a side and ratios that are not finite and positive
// are refused (false, traced) before anything is allocated.
bool begin_frame(int width, int height, float pixel_ratio);
// Composites the frame (see above) and closes it; false when there is none or the draw failed.
bool end_frame();

// ---- Paths ----

void begin_path();
void close_path();
void path_winding(int winding);
void move_to(float x, float y);
void line_to(float x, float y);
void bezier_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
void rect(float x, float y, float w, float h);
void rounded_rect(float x, float y, float w, float h, float radius);
void circle(float cx, float cy, float radius);
void ellipse(float cx, float cy, float rx, float ry);

// ---- Paints ----

void fill_color(float r, float g, float b, float a);
// From colour 1 at (sx, sy) to colour 2 at (ex, ey); null colours: opaque white and transparent.
void fill_paint_linear_gradient(float sx, float sy, float ex, float ey, const float* c1, const float* c2);
// The rounded rectangle (x, y, w, h, radius) in colour 1, feathered over `feather` into colour 2.
void fill_paint_box_gradient(float x, float y, float w, float h, float radius, float feather, const float* c1,
                             const float* c2);
// Colour 1 inside `inner`, colour 2 from `outer` on, around (cx, cy).
void fill_paint_radial_gradient(float cx, float cy, float inner, float outer, const float* c1,
                                const float* c2);
void stroke(float width, float r, float g, float b, float a);

// ---- State and transforms ----

void reset();
void save();
// The stack holds at most 64 states: a save past that is refused (traced). Without a save,
// restore is ignored.
void restore();
void reset_transform();
void translate(float x, float y);
void rotate(float angle);  // radians, clockwise on the screen
void scale(float x, float y);

// ---- Text ----

// Loads a TrueType file under `name` (a second load under a name replaces it); false when the file
// is missing, is no font or has glyphs that do not load.
bool load_font(const char* name, const char* file);
// Size in pixels (ascent minus descent), the face's name, letter spacing in pixels.
void font_params(float size, const char* face, float letter_spacing);
// Alignment bits, line height as a multiple of the size, wrap width (0: none).
void text_params(int alignment, float line_height, float wrap_width);
// UTF-8 text at (x, y) in the fill colour, wrapped when a wrap width is set.
void text(float x, float y, const char* text);
// Writes xmin, ymin, xmax, ymax of what text would draw at (x, y); zeros without a font.
void text_bounds(float x, float y, float* bounds, const char* text);
// text_prepare (size, face, alignment) then text_render (fill colour, then text) in one call.
void text_draw(float size, const char* face, int alignment, float x, float y, float r, float g, float b,
               float a, const char* text);
void text_prepare(float size, const char* face, int alignment);
void text_render(float x, float y, float r, float g, float b, float a, const char* text);

// ---- One-call shapes ----

void rounded_rect_draw_fill_color(float x, float y, float w, float h, float radius, float r, float g, float b,
                                  float a);
// A vertical gradient from colour 1 at the top to colour 2 at the bottom (null: white, grey).
void rounded_rect_draw_fill_gradient(float x, float y, float w, float h, float radius, const float* c1,
                                     const float* c2);
void rounded_rect_draw_stroke(float x, float y, float w, float h, float radius, float width, float r, float g,
                              float b, float a);
void circle_draw_stroke(float cx, float cy, float radius, float width, float r, float g, float b, float a);
void circle_draw_fill_color(float cx, float cy, float radius, float r, float g, float b, float a);
// A radial gradient from colour 1 at the centre to colour 2 at the rim (null: white, grey).
void circle_draw_fill_gradient(float cx, float cy, float radius, const float* c1, const float* c2);

// ---- Widgets and demo drawings ----
// Widget colours, when null: box grey (0.3, 0.3, 0.3, 1), check and accent blue
// (0.2, 0.5, 0.9, 1), label white; window body dark grey (0.16, 0.17, 0.19, 0.94) and title blue
// (0.16, 0.29, 0.48, 1). Labels use the font "sans" when loaded (no text otherwise).

void check_box_draw(float x, float y, float w, float h, bool checked, const char* label, const float* box,
                    const float* check);
// icon: 0 none, 1 check mark, 2 cross, 3 plus, 4 arrow right, 5 circle; any other none.
void button_draw(int icon, const char* label, float x, float y, float w, float h, const float* colour);
// value held to 0..1.
void slider_draw(float value, float x, float y, float w, float h, const float* colour);
void label_draw(const char* text, float x, float y, float w, float h, const float* colour);
void window_draw(const char* title, float x, float y, float w, float h, const float* body,
                 const float* title_colour);
// Two eyes in the rectangle that follow the mouse (mx, my) and blink with time t (seconds).
void demo_eyes_draw(float x, float y, float w, float h, float mx, float my, float t);
// An animated line graph with its filled area and dots.
void demo_graph_draw(float x, float y, float w, float h, float t);
// A screen of width x height with the eyes, the graph, widgets, gradients, text and a spinner;
// false without a context or an open frame.
bool render_demo(int mx, int my, int width, int height, float t);

// ---- Test seams ----

// The calling thread's current context's frame image as straight RGBA8, rows from the top (what
// end_frame would upload); false without a context or a frame.
bool image_rgba8(std::vector<u8>* rgba, int* width, int* height);
// The size of the image the current context keeps between frames (0 x 0 before its first frame);
// false without a context.
bool image_size(int* width, int* height);
// The current context's texture (null without one).
TextureData* texture();

}  // namespace nvg
}  // namespace tdc
