#pragma once
// The exported font families. Every font is a font record (a core font, node type 27) with an id;
// the first argument is a window by the window-id rule (0: the only window, else the calling
// thread's). Functions answer false without an engine, such a window or a font under the id; bad
// input is traced once per call site. The core font's text model (UTF-8 texts, the meaning of the
// _v2 floats, per-character edits, the list's limits) is documented in tdc/font.h.
//
// Creators make the record in the scene registry and, when the window has a registry copy, in that
// copy too (with the window's id); a load that fails withdraws the record, so a failed creator
// leaves the registries as they were, and writes no id. A null id pointer skips the write.

#include "tdn/export.h"
#include "tdn/types.h"

// ---- TrueType fonts ----
// Characters [first, first + count) of the file at `size` pixels (ascent minus descent) in a
// width x height atlas: at most 65,536 characters within U+10FFFF, sides of 1 to 16,384, a size
// that is finite, above 0 and at most the atlas's height.
TDN_API bool tdn_utils_stbtt_font_load(int window, int* font, const char* file, float size,
                                       unsigned long long width, unsigned long long height,
                                       unsigned long long first, unsigned long long count);
// The memory loaders rasterise characters 32 to 287; their last two arguments are ignored. The
// archive entry is read from a memory zip, a zip file, the demo's in-memory zip or the demo's zip
// file, never from a loose file; empty names read nothing. The blob is the column of the
// database's current statement, copied once. The buffer's bytes stay the caller's and are not
// checked: count bytes must be readable there.
TDN_API bool tdn_utils_stbtt_font_load_from_zip(int window, int* font, const char* archive, const char* entry,
                                                float size, unsigned long long width,
                                                unsigned long long height, unsigned long long first,
                                                unsigned long long count);
TDN_API bool tdn_utils_stbtt_font_load_from_sqlite3_blob(int window, int* font, int database, int column,
                                                         float size, unsigned long long width,
                                                         unsigned long long height, unsigned long long first,
                                                         unsigned long long count);
TDN_API bool tdn_utils_stbtt_font_load_from_buffer(int window, int* font, unsigned char* bytes,
                                                   unsigned long long byte_count, float size,
                                                   unsigned long long width, unsigned long long height,
                                                   unsigned long long first, unsigned long long count);
// One of the eight faces built into the engine, by exact name: "roboto_bold", "roboto_medium",
// "roboto_medium_italic", "technott", "hacked", "top_secret", "timeless_bold", "vcr_osd_mono1".
TDN_API bool tdn_utils_stbtt_font_load_built_in(int window, int* font, const char* name, float size,
                                                unsigned long long width, unsigned long long height);

// The atlas baked again with `value` as its horizontal oversampling (0 and 1 none, 2 to 4).
TDN_API bool tdn_utils_stbtt_font_build_texture(int window, int font, unsigned long long value);
// The atlas into that layer of a 2D-array texture of its size; a texture id that names no texture
// passes none (and the core answers false).
TDN_API bool tdn_utils_stbtt_font_update_texture_2d_array_layer(int window, int font, int texture,
                                                                unsigned long long layer);
// The atlas as a texture record (published once: a second call answers the same id).
TDN_API bool tdn_utils_stbtt_font_get_texture(int window, int font, int* texture);
// Releases the atlas's GPU copy and the built text; the record, its id and its glyphs stay.
TDN_API bool tdn_utils_stbtt_font_kill(int window, int font);

// Text: true once the font is found (a null text is false before any lookup).
TDN_API bool tdn_utils_stbtt_font_draw_text_2d(int window, int font, int x, int y, float r, float g, float b,
                                               float a, const char* text);
TDN_API bool tdn_utils_stbtt_font_draw_wtext_2d(int window, int font, int x, int y, float r, float g, float b,
                                                float a, const wchar_t* text);
TDN_API bool tdn_utils_stbtt_font_draw_text_2d_v2(int window, int font, float x, float y, float scale,
                                                  float alpha, const char* text);
TDN_API bool tdn_utils_stbtt_font_draw_wtext_2d_v2(int window, int font, float x, float y, float scale,
                                                   float alpha, const wchar_t* text);
TDN_API bool tdn_utils_stbtt_font_draw_reset(int window, int font);
// The vertex build (flag 1 is true) and the draw over the window's frame.
TDN_API bool tdn_utils_stbtt_font_update(int window, int font, int flag);
TDN_API bool tdn_utils_stbtt_font_render(int window, int font);
// Switches kept by the core font and journalled; nothing else depends on them.
TDN_API bool tdn_utils_stbttf_set_dynamic_state(int window, int font, int state);
TDN_API bool tdn_utils_font_map_gpu_memory_for_update(int window, int font, int state);
// Pixels, rounded up; a null width answers true and measures nothing.
TDN_API bool tdn_utils_stbttf_get_string_width(int window, int font, const char* text,
                                               unsigned long long* width);
TDN_API bool tdn_utils_stbttf_get_string_width_w(int window, int font, const wchar_t* text,
                                                 unsigned long long* width);

// ---- Bitmap charset fonts (BMFont text descriptions) ----
// The description at `directory` + `file` (joined as they are: a directory is a prefix), under the
// demo directory unless `absolute`; then its page-0 image from the same directory. An image that
// does not load leaves a font without texture (true, with a warning).
TDN_API bool tdn_utils_bm_font_create(int window, int* font, const char* file, const char* directory,
                                      bool absolute);
// The description and image from a data library (data_get_buffer_size, data_get_buffer): the
// block named `name`, then the block named by the description's image; the library is open only
// for the call.
TDN_API bool tdn_utils_bm_font_create_from_dynlib(int window, const char* library, bool absolute,
                                                  const char* name, int* font);
TDN_API bool tdn_utils_bm_font_draw_text_2d(int window, int font, int x, int y, float r, float g, float b,
                                            float a, const char* text);
// At the point (x, y, z) through the font's transformation and the camera, colour r, g, b, a.
TDN_API bool tdn_utils_bm_font_draw_text_3d(int window, int font, float x, float y, float z, float r, float g,
                                            float b, float a, const char* text);
TDN_API bool tdn_utils_bm_font_get_charset_texture(int window, int font, int* texture);
TDN_API bool tdn_utils_bm_font_set_scale(int window, int font, float scale);
TDN_API bool tdn_utils_bm_font_draw_reset(int window, int font);
TDN_API bool tdn_utils_bm_font_update(int window, int font, int flag);
TDN_API bool tdn_utils_bm_font_render(int window, int font);
TDN_API bool tdn_utils_bm_font_get_num_strings(int window, int font, unsigned long long* count);
TDN_API bool tdn_utils_bm_font_get_string_num_chars(int window, int font, unsigned long long string,
                                                    unsigned long long* count);
// Per-character edits: true once the font is found; an index outside the list changes nothing
// (traced).
TDN_API bool tdn_utils_bm_font_set_string_char_position_offset(int window, int font,
                                                               unsigned long long string,
                                                               unsigned long long character, float x, float y,
                                                               float z, float w);
TDN_API bool tdn_utils_bm_font_set_string_char_scale(int window, int font, unsigned long long string,
                                                     unsigned long long character, float x, float y, float z,
                                                     float w);
TDN_API bool tdn_utils_bm_font_set_string_char_color(int window, int font, unsigned long long string,
                                                     unsigned long long character, float r, float g, float b,
                                                     float a);

// ---- Windows bitmap fonts ----
// The face is a family name looked up among the system's fonts ("Arial" gives Liberation Sans,
// null or empty "sans-serif"; a name without a file takes the built-in face "roboto_medium"); the
// absolute value of the size is the pixel height, 1 to 1,024. The font's viewport starts as the
// window's render window (0, 0, width, height; all 0 without one). A face that does not load
// withdraws the record and answers false.
TDN_API bool TDN_C_Utils_BitmapFontCreate(int window, int* font, const char* face, int size);
TDN_API bool TDN_C_Utils_BitmapFontSetViewportInfo(int window, int font, int x, int y, int width, int height);
// The pointer forms take core objects as they are (TDN_C_Utils_GetFontPtr, the renderer and
// render-window getters) and check only that they are not null.
TDN_API bool TDN_C_Utils_BitmapFontSetViewportInfo_ptr(void* font, int x, int y, int width, int height);
// The text drawn at once, at x, y pixels from the viewport's top left on its baseline, clipped by
// the viewport: UTF-8 up to `length` bytes or the first zero byte (past 1,048,576 bytes nothing is
// drawn). The current GPU program is set aside for the draw and made current again afterwards.
TDN_API bool TDN_C_Utils_BitmapFontRender(int window, int font, int x, int y, float r, float g, float b,
                                          float a, const char* text, unsigned long long length);
TDN_API bool TDN_C_Utils_BitmapFontRender_Ptr(void* font, void* renderer, void* render_window, int x, int y,
                                              float r, float g, float b, float a, const char* text,
                                              unsigned long long length);
// The same at the point x, y, z through the font's transformation and the current camera, in
// colour r, g, b, a (the seven floats in that order).
TDN_API bool tdn_utils_bitmap_font_render_3d(int window, int font, float x, float y, float z, float r,
                                             float g, float b, float a, const char* text,
                                             unsigned long long length);
TDN_API bool tdn_utils_bitmap_font_render_3d_ptr(void* renderer, void* font, float x, float y, float z,
                                                 float r, float g, float b, float a, const char* text,
                                                 unsigned long long length);
// The core font of any font record (scene lookup); an id that names no font writes null, answers
// true and is traced.
TDN_API bool TDN_C_Utils_GetFontPtr(int font, void** out);

// ---- FreeType-GL text objects (the FreeTypeGL plugin, tdc/freetypegl_plugin.h) ----
// Font textures are the plugin's own ids; text objects are font records. Every function works on
// the current window and answers false without the plugin, an engine or a current window. The
// loading ones (font_load, text2d_init, demo_start) load the registered plugin file on first use;
// the others answer false until it is loaded. A text-object id that names no font, and a program
// id that names no GPU program, pass none to the plugin.
// The plugin's id through `font` (as it comes, 0 and negative values included); true above 0.
TDN_API bool tdn_utils_ftgl_font_load(int* font, const char* file, float size, unsigned long long width,
                                      unsigned long long height, int mode, float thickness);
TDN_API bool tdn_utils_ftgl_font_kill(int font);
TDN_API bool tdn_utils_ftgl_font_killall(void);
// A text object on the font texture; a font of 0, or one the plugin refuses, makes none (0 through
// `object`, false).
TDN_API bool tdn_utils_ftgl_text2d_init(int* object, int font, const char* text);
TDN_API bool tdn_utils_ftgl_text2d_cleanup(int object);
// x, y (window pixels, baseline), r, g, b, a.
TDN_API bool tdn_utils_ftgl_text2d_add(int object, float x, float y, float r, float g, float b, float a,
                                       const char* text);
// x, y, z, r, g, b, a: placed as a 3D bitmap text is.
TDN_API bool tdn_utils_ftgl_text3d_add(int object, float x, float y, float z, float r, float g, float b,
                                       float a, const char* text);
TDN_API bool tdn_utils_ftgl_text2d_render(int object);
TDN_API bool tdn_utils_ftgl_text2d_clear(int object);
TDN_API bool tdn_utils_ftgl_text2d_render_setup(int program);
TDN_API bool tdn_utils_ftgl_text2d_render_draw(int object, int program);
TDN_API bool tdn_utils_ftgl_text2d_render_finish(void);
TDN_API bool tdn_utils_ftgl_demo_start(const char* file);
TDN_API bool tdn_utils_ftgl_demo_stop(void);
TDN_API bool tdn_utils_ftgl_demo_render(void);
