#pragma once
// The font object: one glyph source at a time (a TrueType range baked into an atlas, or a bitmap
// charset description with its image; the last load wins) and a list of queued strings drawn with
// it. Every text-list operation works on whichever source is loaded.
//
// What the font fixes where its callers leave meanings open:
// - narrow texts are UTF-8 (a malformed byte reads as U+FFFD), wide texts UTF-32 (UTF-16 where
//   wchar_t has 16 bits). Characters are code points: the list counts them and the edits index
//   them. A character the source lacks draws as '?' when it has that, else as a blank of the
//   space's advance;
// - 2D positions are window pixels from the top-left corner, at the start of the text's baseline;
// - the four floats of the _v2 forms are the position as fractions of the window's width and
//   height (0 to 1 from the top-left corner), a scale of the glyphs (0 or less reads as 1) and the
//   opacity of white text. The flag centres the text on that point; the two integers are a pixel
//   offset;
// - 3D text (x, y, z, r, g, b, a) goes at the point taken through the font's own transformation
//   and the renderer's current camera, its glyphs at their pixel size; a point behind the camera
//   draws nothing;
// - per-character edits: the position offset moves the glyph by its first two floats (pixels), the
//   scale scales it about its baseline origin by its first two floats, the colour multiplies the
//   string's colour. The unused floats are kept. An index outside the list changes nothing and is
//   traced;
// - the update builds the list's glyph quads into the font's own overlay batch (at most 16,384
//   glyphs a command, the atlas as each command's texture, the whole display as its clip), once
//   per update call; the render hands the last built batch to Renderer::overlay_draw, so a render
//   without a new update draws the same again and a render before any update draws nothing;
// - set_dynamic_state and map_gpu_memory_for_update are kept and journalled: nothing depends on
//   them while the overlay draw takes its vertices from the CPU;
// - the list holds at most kMaxListChars characters in all: a string past that is not added
//   (false, traced);
// - cleanup releases the atlas's GPU copy and the built batch and keeps the glyphs;
// - Windows bitmap faces are looked up by family name among the system's fonts (fontconfig; the
//   name is never read as a pattern, and null or empty asks for "sans-serif"). A name without a
//   file that loads takes the caller's fallback face. The absolute value of the size is the pixel
//   height (ascent minus descent), 1 to kMaxBitmapFontSize; characters 32 to 287 are rasterised.
//   A bitmap text is drawn at once, one overlay list a call: positions are pixels from the
//   viewport's top-left corner at the text's baseline, the viewport clips, and the text is UTF-8
//   up to its length in bytes or its first zero byte (a length past kMaxBitmapTextBytes draws
//   nothing, traced).

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tdc/font_atlas.h"
#include "tdc/node.h"
#include "tdc/renderer.h"

namespace tdc {

class Texture;
class TextureData;

// What a font hands a renderer's immediate text draws (Font::get_font_data): its glyphs, its
// atlas, its transformation and its viewport (x, y from the window's top left, width, height).
struct FontData {
    const GlyphSet* glyphs = nullptr;
    TextureData* atlas = nullptr;
    mat4 model;
    i32 viewport[4] = {0, 0, 0, 0};
};

// The window pixel of a point: through the model matrix and the camera's view and projection (none:
// the identity) into the viewport (x, y from the window's top left, width, height). False for a
// point behind the camera or one that does not project to finite pixels.
bool project_to_viewport(const CameraView* camera, const mat4& model, const i32 viewport[4],
                         const f32 point[3], f32* x, f32* y);

class Font : public Object {
public:
    static constexpr u64 kMaxListChars = u64{1} << 20;
    static constexpr u32 kGlyphsPerCommand = 16384;
    static constexpr i32 kMaxBitmapFontSize = 1024;
    static constexpr u64 kMaxBitmapTextBytes = u64{1} << 20;

    Font();
    ~Font() override;

    // ---- TrueType ----
    // The file's characters [first, first + count) at `size` pixels (ascent minus descent) in a
    // width x height atlas (tdc/font_atlas.h gives the limits); false, with a trace, leaves the
    // font as it was.
    bool stbttf_load_font_texture_v2(Renderer* renderer, const char* file, f32 size, u64 width, u64 height,
                                     u64 first, u64 count);
    // Characters 32 to 287 of the bytes, which are copied.
    bool stbttf_load_font_texture_from_memory(Renderer* renderer, const u8* bytes, u64 byte_count, f32 size,
                                              u64 width, u64 height);
    // The atlas baked again with `value` as its horizontal oversampling (0 and 1 none, 2 to 4), and
    // uploaded again; a larger value, or no TrueType font, answers false.
    bool stbttf_build_font_texture(Renderer* renderer, u64 value);
    // The atlas's coverage into that layer of a 2D-array texture of the atlas's size.
    bool stbttf_add_layer_to_texture_2d_array(Renderer* renderer, Texture* texture, u64 layer);
    // The atlas; null before a TrueType load.
    Texture* stbttf_get_texture() const { return truetype_ ? atlas_.get() : nullptr; }
    // Pixels: advances and kerning at the loaded size times the font's scale, rounded up.
    u64 stbttf_get_string_width_v1(const char* text) const;
    u64 stbttf_get_string_width_w1(const wchar_t* text) const;

    // ---- Bitmap charsets (the text form of BMFont descriptions) ----
    bool bm_load_charset(const char* file);
    // At most `size` bytes of the description are read; a zero ends it sooner.
    bool bm_load_charset_from_memory(const char* text, u64 size);
    // The image of page 0 as the description names it; null when none is loaded.
    const char* bm_get_charset_image_filename() const;
    bool bm_load_charset_texture(Renderer* renderer, const char* file);
    bool bm_load_charset_texture_from_memory(Renderer* renderer, const void* data, u64 size);
    // The charset image; null while it has none.
    Texture* bm_get_charset_texture() const { return !truetype_ && image_loaded_ ? atlas_.get() : nullptr; }

    // ---- Windows bitmap faces ----
    // The face by family name at |size| pixels; the fallback bytes (which must outlive the call)
    // stand in when the system has no file for the name, or its file does not load.
    bool bitmap_font_win32_create(Renderer* renderer, RenderWindow* window, const char* face, i32 size,
                                  const u8* fallback = nullptr, u64 fallback_size = 0);
    bool bitmap_font_win32_render(Renderer* renderer, RenderWindow* window, i32 x, i32 y, f32 r, f32 g, f32 b,
                                  f32 a, const char* text, u64 length);
    void set_viewport_info(i32 x, i32 y, i32 width, i32 height);
    void get_viewport_info(i32 out[4]) const { std::copy(viewport_, viewport_ + 4, out); }
    // The glyphs, atlas, transformation and viewport as they are now; valid until the font changes.
    const FontData* get_font_data();
    // The text drawn at once at (x, y) in display pixels on its baseline, clipped by the data's
    // viewport, through the renderer's overlay draw; false (traced) when nothing can be drawn.
    static bool draw_text_now(Renderer* renderer, RenderWindow* window, const FontData& data, f32 x, f32 y,
                              const f32 colour[4], const char* text, u64 length, const char* operation);

    // ---- The text list ----
    bool bm_draw_text_2d(i32 x, i32 y, f32 r, f32 g, f32 b, f32 a, const char* text);
    bool bm_draw_wtext_2d(i32 x, i32 y, f32 r, f32 g, f32 b, f32 a, const wchar_t* text);
    bool bm_draw_text_2d_v2(i32 dx, i32 dy, f32 x, f32 y, f32 scale, f32 alpha, bool centre,
                            const char* text);
    bool bm_draw_wtext_2d_v2(i32 dx, i32 dy, f32 x, f32 y, f32 scale, f32 alpha, bool centre,
                             const wchar_t* text);
    bool bm_draw_text_3d(f32 x, f32 y, f32 z, f32 r, f32 g, f32 b, f32 a, const char* text);
    u64 bm_get_num_strings() const { return strings_.size(); }
    // 0 for an index past the list.
    u64 bm_get_string_num_chars(u64 string) const;
    // The string's characters as UTF-8; empty past the list.
    std::string bm_get_string_text(u64 string) const;
    bool bm_set_string_char_position_offset(u64 string, u64 character, f32 x, f32 y, f32 z, f32 w);
    bool bm_set_string_char_scale(u64 string, u64 character, f32 x, f32 y, f32 z, f32 w);
    bool bm_set_string_char_color(u64 string, u64 character, f32 r, f32 g, f32 b, f32 a);
    void bm_draw_reset();
    void bm_set_scale(f32 scale);
    f32 bm_get_scale() const { return scale_; }

    // The vertex build and the draw, for either source; `window` gives the display size (null:
    // the renderer's current one, whose size the font does not know, so 2D text needs it).
    bool stbtt_update_vb(Renderer* renderer, bool flag, RenderWindow* window = nullptr) {
        return update_vb(renderer, flag, window);
    }
    bool stbtt_render_vb(Renderer* renderer, RenderWindow* window = nullptr) {
        return render_vb(renderer, window);
    }
    bool bm_update_vb(Renderer* renderer, bool flag, RenderWindow* window = nullptr) {
        return update_vb(renderer, flag, window);
    }
    bool bm_render_vb(Renderer* renderer, RenderWindow* window = nullptr) {
        return render_vb(renderer, window);
    }
    // The last built batch; null before the first update (and after cleanup).
    const OverlayBatch* built_batch() const { return batch_.get(); }

    void set_dynamic_state(bool state);
    void map_gpu_memory_for_update(bool state);
    bool get_dynamic_state() const { return dynamic_; }
    bool get_map_gpu_memory_for_update() const { return map_gpu_memory_; }

    void cleanup(Renderer* renderer) override;

private:
    struct CharEdit {
        f32 offset[4] = {0, 0, 0, 0};
        f32 scale[4] = {1, 1, 1, 1};
        f32 colour[4] = {1, 1, 1, 1};
    };
    enum class Placement : u8 { PIXELS, FRACTIONS, POINT_3D };
    struct String {
        std::vector<u32> chars;
        std::vector<CharEdit> edits;  // empty until the first edit, then one per character
        Placement placement = Placement::PIXELS;
        f32 x = 0, y = 0, z = 0;
        i32 dx = 0, dy = 0;
        f32 glyph_scale = 1;
        bool centre = false;
        f32 colour[4] = {1, 1, 1, 1};
    };

    // One charset character as its description gives it.
    struct CharsetChar {
        u32 id = 0;
        i64 x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
    };
    struct CharsetKerning {
        u32 first = 0, second = 0;
        i64 amount = 0;
    };

    // The file's bytes; false, traced under `operation`, when it cannot be read.
    static bool read_file(const char* operation, const char* file, std::vector<u8>* bytes);
    static void utf8_decode(const char* text, size_t size, std::vector<u32>* out);
    static void wide_decode(const wchar_t* text, std::vector<u32>* out);
    bool add_string(String s, const char* operation);
    bool load_truetype(Renderer* renderer, std::vector<u8> bytes, f32 size, u64 width, u64 height, u64 first,
                       u64 count, const char* operation, const char* source);
    bool rebake(u32 oversample, std::string* error);
    void set_atlas_from_coverage();
    bool parse_charset(const char* text, size_t size, std::string* error);
    bool set_charset_image(Renderer* renderer, const Texture& image, const char* operation,
                           const char* source);
    const FontGlyph* glyph_of(u32 cp) const;
    // The unscaled advance of the characters with kerning.
    f32 advance_of(const std::vector<u32>& chars) const;
    CharEdit* edit_of(u64 string, u64 character, const char* operation);
    bool update_vb(Renderer* renderer, bool flag, RenderWindow* window);
    bool render_vb(Renderer* renderer, RenderWindow* window);
    void drop_gpu_copy(Renderer* renderer);

    // The glyph source.
    bool truetype_ = false;
    std::vector<u8> font_bytes_;
    f32 size_ = 0;
    u32 first_ = 0, count_ = 0, oversample_ = 1;
    GlyphSet glyphs_;
    std::string image_file_;
    std::vector<CharsetChar> charset_chars_;
    std::vector<CharsetKerning> charset_kerning_;
    i64 charset_base_ = 0, charset_line_height_ = 0;
    void build_charset_glyphs();
    bool image_loaded_ = false;
    std::shared_ptr<Texture> atlas_;
    i32 viewport_[4] = {0, 0, 0, 0};
    FontData data_;

    std::vector<String> strings_;
    u64 list_chars_ = 0;
    f32 scale_ = 1.0f;
    bool dynamic_ = false;
    bool map_gpu_memory_ = false;
    std::unique_ptr<OverlayBatch> batch_;
};

}  // namespace tdc
