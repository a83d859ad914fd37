// The font's TrueType source: a character range baked into an atlas, rebuilt on request, copied
// into array layers, and measured.

#include <cmath>
#include <cstring>

#include "tdc/failure_report.h"
#include "tdc/file_utils.h"
#include "tdc/font.h"
#include "tdc/journal.h"
#include "tdc/texture.h"

namespace tdc {

namespace {
// What the memory loaders rasterise.
constexpr u32 kMemoryFirstChar = 32;
// With the first character at 32 this covers U+0020 to U+011F.
constexpr u32 kMemoryCharCount = 256;
}  // namespace

// Copies the content into the vector so that the file buffer can go back through its own free
// function at once. On failure `bytes` is left as it was.
bool Font::read_file(const char* operation, const char* file, std::vector<u8>* bytes) {
    if (!file || !*file) return TDC_FAIL("%s: no file name", operation);
    u64 size = 0;
    std::string error;
    u8* content = utils::file_content_read(file, &size, &error);
    if (!content) return TDC_FAIL("%s: %s: %s", operation, file, error.c_str());
    bytes->assign(content, content + size);
    utils::file_content_free(content);
    return true;
}

// Checks and bakes into locals first and changes the font only after both have succeeded, so a
// failed load leaves the previous font usable.
bool Font::load_truetype(Renderer* renderer, std::vector<u8> bytes, f32 size, u64 width, u64 height,
                         u64 first, u64 count, const char* operation, const char* source) {
    // The sides are tested as 64-bit values because they are cast to u32 below, where 4294967808
    // would pass for 512.
    if (width == 0 || height == 0 || width > kTextureMaxSide || height > kTextureMaxSide)
        return TDC_FAIL("%s: %s: an atlas of %llu x %llu is past the texture limits (1 to %llu a side)",
                        operation, source, static_cast<unsigned long long>(width),
                        static_cast<unsigned long long>(height),
                        static_cast<unsigned long long>(kTextureMaxSide));
    // `first` is bounded before the subtraction, which would otherwise wrap. Starting at the last
    // code point, a count of 1 is accepted and 2 is not.
    if (count == 0 || count > kMaxFontRangeChars || first > kMaxCodePoint ||
        count > kMaxCodePoint + 1 - first)
        return TDC_FAIL("%s: %s: characters %llu + %llu are not 1 to 65,536 characters within U+10FFFF",
                        operation, source, static_cast<unsigned long long>(first),
                        static_cast<unsigned long long>(count));
    if (!std::isfinite(size) || size <= 0.0f || size > static_cast<f32>(height))
        return TDC_FAIL("%s: %s: a size of %g is not finite, not above 0 or above the atlas's height %llu",
                        operation, source, static_cast<double>(size),
                        static_cast<unsigned long long>(height));
    GlyphSet set;
    std::string error;
    if (!bake_font_range(bytes.data(), bytes.size(), size, static_cast<u32>(width), static_cast<u32>(height),
                         static_cast<u32>(first), static_cast<u32>(count), 1, &set, &error))
        return TDC_FAIL("%s: %s: %s", operation, source, error.c_str());
    // Done before the pixels change: the old GPU copy and the quads built for the old layout go
    // together, and render_vb uploads again when it finds no GPU memory.
    drop_gpu_copy(renderer);
    truetype_ = true;
    // The font file's bytes stay with the object, since a later rebake() reads them again.
    font_bytes_ = std::move(bytes);
    size_ = size;
    first_ = static_cast<u32>(first);
    count_ = static_cast<u32>(count);
    oversample_ = 1;
    glyphs_ = std::move(set);
    image_file_.clear();
    image_loaded_ = false;
    set_atlas_from_coverage();
    return true;
}

void Font::set_atlas_from_coverage() {
    // White in each colour channel with coverage as alpha, so a quad's tint comes from its vertex
    // colour. A coverage of 128 becomes 255, 255, 255, 128.
    std::vector<u8> rgba(glyphs_.coverage.size() * 4, 255);
    for (size_t i = 0; i < glyphs_.coverage.size(); ++i) rgba[i * 4 + 3] = glyphs_.coverage[i];
    // The texture object is created once and then refilled, so pointers to it survive further
    // loads. The deleter calls release() in place of delete.
    if (!atlas_) {
        atlas_ = std::shared_ptr<Texture>(new Texture, [](Texture* t) { t->release(); });
        atlas_->set_name("font atlas");
    }
    atlas_->set_rgba8_image(glyphs_.width, glyphs_.height, std::move(rgba));
    // The glyph quads keep the positions; the coverage lives on in the texture.
    std::vector<u8>().swap(glyphs_.coverage);
}

bool Font::stbttf_load_font_texture_v2(Renderer* renderer, const char* file, f32 size, u64 width, u64 height,
                                       u64 first, u64 count) {
    // A null name is spelled out for the journal only; read_file refuses it before it is used as a
    // path.
    journal("font.stbttf_load_font_texture_v2 " + std::string(file ? file : "(null)"));
    std::vector<u8> bytes;
    if (!read_file("stbttf_load_font_texture_v2", file, &bytes)) return false;
    return load_truetype(renderer, std::move(bytes), size, width, height, first, count,
                         "stbttf_load_font_texture_v2", file);
}

bool Font::stbttf_load_font_texture_from_memory(Renderer* renderer, const u8* bytes, u64 byte_count, f32 size,
                                                u64 width, u64 height) {
    journal("font.stbttf_load_font_texture_from_memory " + std::to_string(byte_count));
    if (!bytes || byte_count == 0) return TDC_FAIL("stbttf_load_font_texture_from_memory: no bytes");
    // The width and height checks come first: nothing is copied for an atlas that cannot be.
    if (width == 0 || height == 0 || width > kTextureMaxSide || height > kTextureMaxSide)
        return TDC_FAIL(
            "stbttf_load_font_texture_from_memory: an atlas of %llu x %llu is past the texture "
            "limits",
            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
    // Bakes from a copy, so the caller may free its buffer once this returns.
    return load_truetype(renderer, std::vector<u8>(bytes, bytes + byte_count), size, width, height,
                         kMemoryFirstChar, kMemoryCharCount, "stbttf_load_font_texture_from_memory",
                         "memory");
}

// Repeats the bake with the stored bytes, size and range and the present atlas dimensions,
// changing only the oversampling. If it fails, the glyphs and the atlas are untouched.
bool Font::rebake(u32 oversample, std::string* error) {
    GlyphSet set;
    if (!bake_font_range(font_bytes_.data(), font_bytes_.size(), size_, glyphs_.width, glyphs_.height, first_,
                         count_, oversample, &set, error))
        return false;
    glyphs_ = std::move(set);
    oversample_ = oversample;
    set_atlas_from_coverage();
    return true;
}

// Takes 0 to 4, with 0 treated as 1. It works from the stored font bytes, so a TrueType load must
// have come first.
bool Font::stbttf_build_font_texture(Renderer* renderer, u64 value) {
    journal("font.stbttf_build_font_texture " + std::to_string(value));
    if (!truetype_) return TDC_FAIL("stbttf_build_font_texture: no TrueType font is loaded");
    if (value > 4)
        return TDC_FAIL("stbttf_build_font_texture: an oversampling of %llu is past 4",
                        static_cast<unsigned long long>(value));
    std::string error;
    const u32 previous = oversample_;
    if (!rebake(value < 1 ? 1 : static_cast<u32>(value), &error)) {
        // What was baked before stays: its atlas is in the texture still.
        rebake(previous, nullptr);
        return TDC_FAIL("stbttf_build_font_texture: %s", error.c_str());
    }
    // The new bake may have moved glyphs within the atlas, so quads built earlier would point at
    // the wrong texels. update_vb has to run again before the next render_vb.
    drop_gpu_copy(renderer);
    // With no renderer the upload is left to render_vb. If the upload fails, the new bake remains
    // in place.
    if (renderer && !renderer->upload_to_gpu_memory(nullptr, atlas_->get_data_ptr(), 0))
        return TDC_FAIL("stbttf_build_font_texture: the atlas does not upload");
    return true;
}

bool Font::stbttf_add_layer_to_texture_2d_array(Renderer* renderer, Texture* texture, u64 layer) {
    journal("font.stbttf_add_layer_to_texture_2d_array " + std::to_string(layer));
    Texture* atlas = stbttf_get_texture();
    if (!atlas) return TDC_FAIL("stbttf_add_layer_to_texture_2d_array: no TrueType font is loaded");
    if (!texture) return TDC_FAIL("stbttf_add_layer_to_texture_2d_array: no texture");
    // The sizes must match exactly because the copy below goes texel by texel, without scaling.
    if (texture->get_kind() != TEXTURE_KIND_2D_ARRAY || texture->get_width() != atlas->get_width() ||
        texture->get_height() != atlas->get_height())
        return TDC_FAIL("stbttf_add_layer_to_texture_2d_array: the texture is no 2D array of %u x %u",
                        atlas->get_width(), atlas->get_height());
    if (layer >= texture->get_depth())
        return TDC_FAIL("stbttf_add_layer_to_texture_2d_array: layer %llu of an array of %u",
                        static_cast<unsigned long long>(layer), texture->get_depth());
    u8* dst = texture->get_layer_pixels(static_cast<u32>(layer));
    const u8* src = atlas->get_pixels();
    if (!dst || !src || texture->has_float_channels())
        return TDC_FAIL("stbttf_add_layer_to_texture_2d_array: the array has no byte image to copy into");
    // Coverage goes into every channel the array has.
    const u32 channels = texture->get_channels();
    // Widened before the multiplication, so the product is formed in size_t.
    const size_t texels = static_cast<size_t>(atlas->get_width()) * atlas->get_height();
    // Byte 3 of each atlas texel is its coverage. For an array with 2 channels, texel 5 reads
    // src[23] and writes dst[10] and dst[11].
    for (size_t i = 0; i < texels; ++i)
        for (u32 c = 0; c < channels; ++c) dst[i * channels + c] = src[i * 4 + 3];
    (void)renderer;
    // Only the array's pixels in memory change here; nothing is sent to the GPU.
    return true;
}

// Rounds up so that the text fits the width given: 41.2 becomes 42. The font's scale is included,
// but not the scale of a single queued string. Null or empty text and a negative or non-finite
// result give 0, which also keeps the cast to u64 away from NaN and infinity.
u64 Font::stbttf_get_string_width_v1(const char* text) const {
    if (!text) return 0;
    std::vector<u32> chars;
    utf8_decode(text, std::strlen(text), &chars);
    const f32 w = advance_of(chars) * scale_;
    return w > 0.0f && std::isfinite(w) ? static_cast<u64>(std::ceil(w)) : 0;
}

// The same measure for wide text. Surrogate pairs are joined first, so a pair counts as one
// character and not two.
u64 Font::stbttf_get_string_width_w1(const wchar_t* text) const {
    if (!text) return 0;
    std::vector<u32> chars;
    wide_decode(text, &chars);
    const f32 w = advance_of(chars) * scale_;
    return w > 0.0f && std::isfinite(w) ? static_cast<u64>(std::ceil(w)) : 0;
}

}  // namespace tdc
