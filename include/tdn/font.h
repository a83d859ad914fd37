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
