// The recording renderer's GPU copies of textures: host copies of the images, by texture id.

#include <algorithm>
#include <cstring>

#include "null_journal.h"
#include "null_renderer.h"
#include "tdc/log.h"
#include "tdc/texture.h"

namespace tdc {

using null_journal::append;

// One texture's image as the GPU would hold it. Rows and layers are packed without padding, with 4
// bytes per channel for floats and 1 otherwise, so 2x2 texels of 3 float channels take 48 bytes.
// render_target is nonzero for a copy made by texture_share_render_target.
struct NullRenderer::HostTexture {
    u32 width = 0, height = 0, depth = 1;
    u32 channels = 4;
    bool floats = false;
    i32 format = 0;
    std::vector<u8> bytes;  // empty for a render target's colour buffer
    u32 render_target = 0;
};

namespace {

std::string words_of(const Texture* t) {
    std::string w;
    append(w, t->getid());
    return w;
}

// The index counts channels and not bytes, so channel 5 of a float image starts at byte 20. Byte
// channels are scaled to 0..1, which gives convert one common range. memcpy is used because a byte
// buffer may not be read through a float pointer.
float texel_value(const u8* bytes, size_t i, bool floats) {
    if (floats) {
        float f = 0.0f;
        std::memcpy(&f, bytes + i * 4, 4);
        return f;
    }
    return static_cast<float>(bytes[i]) / 255.0f;
}

// The image in other channels: a missing alpha reads 1, a missing colour 0.
std::vector<u8> convert(const std::vector<u8>& src, size_t texels, u32 src_ch, bool src_f, u32 dst_ch, bool dst_f) {
    // Four output bytes per float channel, one otherwise. The caller must pass at least texels *
    // src_ch source channels, since the reads below are not checked.
    std::vector<u8> out(texels * dst_ch * (dst_f ? 4 : 1));
    for (size_t t = 0; t < texels; ++t)
        for (u32 c = 0; c < dst_ch; ++c) {
            // Channel 3 is alpha. A one-channel source turned into four gives its value, 0, 0, 1.
            const float v = c < src_ch ? texel_value(src.data(), t * src_ch + c, src_f) : (c == 3 ? 1.0f : 0.0f);
            const size_t at = t * dst_ch + c;
            // Floats are written unclamped. For bytes the value is held to 0..1 and rounded by
            // adding a half: 0.5 becomes 128 and 2.0 becomes 255. A byte that goes through
            // unchanged channels comes back as the same byte.
            if (dst_f)
                std::memcpy(out.data() + at * 4, &v, 4);
            else
                out[at] = static_cast<u8>(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f);
        }
    return out;
}

}  // namespace

// Describes the texture for the journal, then replaces its host copy with the CPU image. With no
// texture or no pixels it returns false and leaves an earlier copy as it was.
bool NullRenderer::upload_to_gpu_memory(RendererGpu*, TextureData* data, u64 value) {
    Texture* t = data ? data->get_texture() : nullptr;
    std::string words = "none";
    if (t) {
        words = words_of(t);
        words += ' ';
        append(words, static_cast<u32>(t->get_kind()));
        words += ' ';
        append(words, t->get_width());
        words += 'x';
        append(words, t->get_height());
        words += 'x';
        append(words, t->get_depth());
        words += " pf";
        append(words, t->get_pixel_format());
        words += t->get_mipmaps() ? " mipmaps" : "";
        words += data->get_s3tc_compression_state() ? " s3tc" : "";
        if (!t->get_compression_format().empty()) words += " " + t->get_compression_format();
        words += ' ';
        append(words, value);
    }
    if (!journal_call("upload_to_gpu_memory", words) || !t || !t->get_layer_pixels(0)) return false;
    // The copy is filled before the lock is taken, so other threads never find a half-filled one
    // in the table.
    auto copy = std::make_shared<HostTexture>();
    copy->width = t->get_width();
    copy->height = t->get_height();
    copy->depth = t->get_depth();
    copy->channels = t->get_channels();
    copy->floats = t->has_float_channels();
    copy->format = t->get_pixel_format();
    // Takes all layers as one run starting at layer 0, so they must lie one after another in
    // memory. Six layers of 64 bytes give 384 bytes.
    copy->bytes.assign(t->get_layer_pixels(0), t->get_layer_pixels(0) + t->get_layer_size() * t->get_depth());
    data->set_gpu_memory_size(copy->bytes.size());
    std::lock_guard lock(mutex_);
    // Replaces the pointer and does not write into the old image, so a read_back still holding the
    // old copy finishes with consistent data.
    gpu_textures_[t->getid()] = std::move(copy);
    return true;
}

// Journals only: no host copy is made, so has_gpu_texture and read_back do not see this upload.
bool NullRenderer::d3d12_upload_to_gpu_memory(RendererGpu*, TextureData* data, u64 value, bool flag) {
    Texture* t = data ? data->get_texture() : nullptr;
    std::string words = t ? words_of(t) : "none";
    words += ' ';
    append(words, value);
    words += flag ? " 1" : " 0";
    return journal_call("d3d12_upload_to_gpu_memory", words) && t;
}

bool NullRenderer::texture_unload(TextureData* data) {
    Texture* t = data ? data->get_texture() : nullptr;
    if (!journal_call("texture_unload", t ? words_of(t) : "none") || !t) return false;
    std::lock_guard lock(mutex_);
    // With no copy in the table the result is false and the recorded memory size is left alone.
    if (!gpu_textures_.erase(t->getid())) return false;
    data->set_gpu_memory_size(0);
    return true;
}

bool NullRenderer::has_gpu_texture(u32 id) const {
    std::lock_guard lock(mutex_);
    return gpu_textures_.count(id) != 0;
}

// Copies a rectangle of the source's GPU copy to the top left corner of the destination's. The CPU
// images are not touched, and the lock is held from the lookup to the last row.
bool NullRenderer::copy_sub_texture(TextureData* source, TextureData* destination, i32 x, i32 y, i32 width,
                                    i32 height) {
    Texture* s = source ? source->get_texture() : nullptr;
    Texture* d = destination ? destination->get_texture() : nullptr;
    std::string words = s ? words_of(s) : "none";
    words += ' ';
    words += d ? words_of(d) : "none";
    for (const i32 v : {x, y, width, height}) {
        words += ' ';
        append(words, v);
    }
    if (!journal_call("copy_sub_texture", words) || !s || !d) return false;
    if (!sub_texture_rect_fits(*s, *d, x, y, width, height, nullptr)) return false;
    std::lock_guard lock(mutex_);
    const auto from = gpu_textures_.find(s->getid());
    // A copy that stands for a render target has no bytes, so it cannot serve as a source.
    if (from == gpu_textures_.end() || from->second->bytes.empty()) return false;
    const HostTexture& src = *from->second;
    // A destination with a shape of its own must have its GPU copy: its CPU image is not replaced.
    if (d->get_width() != 0 && !gpu_textures_.count(d->getid())) return false;
    std::shared_ptr<HostTexture>& dst = gpu_textures_[d->getid()];
    // A destination without a width takes its shape from the rectangle and its channels from the
    // source. For 16x8 texels of four byte channels that is 512 bytes, zeroed first.
    if (!dst || d->get_width() == 0) {
        dst = std::make_shared<HostTexture>();
        dst->width = static_cast<u32>(width);
        dst->height = static_cast<u32>(height);
        dst->channels = src.channels;
        dst->floats = src.floats;
        dst->format = src.format;
        dst->bytes.assign(static_cast<size_t>(width) * height * src.channels * (src.floats ? 4 : 1), 0);
        // Tells the destination its new shape, so a later copy into it finds a nonzero width and
        // writes into this image instead of starting a new one.
        d->set_gpu_shape(dst->width, dst->height, src.format);
        destination->set_gpu_memory_size(dst->bytes.size());
    }
    // The rows are copied as raw bytes with no conversion, so both images need the same channel
    // count and type.
    if (dst->channels != src.channels || dst->floats != src.floats || dst->bytes.empty()) return false;
    const size_t texel = src.channels * (src.floats ? 4 : 1);
    // The source row starts at (y + row) * width + x. With x 2, y 3, a source 64 wide and 4-byte
    // texels, row 0 is read from byte (3 * 64 + 2) * 4 = 776 and written to byte 0.
    for (i32 row = 0; row < height; ++row)
        std::memcpy(dst->bytes.data() + static_cast<size_t>(row) * dst->width * texel,
                    src.bytes.data() + (static_cast<size_t>(y + row) * src.width + static_cast<size_t>(x)) * texel,
                    static_cast<size_t>(width) * texel);
    return true;
}

// Turns the GPU copy back into the texture's CPU image. The caller chooses bytes or floats, and
// the texture's own pixel format chooses three or four channels.
bool NullRenderer::read_back(const char* operation, TextureData* data, bool floats) {
    Texture* t = data ? data->get_texture() : nullptr;
    if (!journal_call(operation, t ? words_of(t) : "none") || !t) return false;
    std::shared_ptr<HostTexture> copy;
    {
        std::lock_guard lock(mutex_);
        const auto it = gpu_textures_.find(t->getid());
        if (it == gpu_textures_.end()) return false;
        // Sharing ownership keeps the image alive if texture_unload drops it from the table
        // meanwhile, so the conversion and set_image can run without the lock.
        copy = it->second;
    }
    const i32 pf = t->get_pixel_format();
    const u32 channels = pf == PF_R8G8B8 || pf == PF_R32G32B32F ? 3 : 4;
    const size_t texels = static_cast<size_t>(copy->width) * copy->height * copy->depth;
    // A render target's copy has a size but no pixels, so it reads back as zeros, alpha included.
    if (copy->bytes.empty()) return t->set_image(channels, floats, std::vector<u8>(texels * channels * (floats ? 4 : 1)));
    return t->set_image(channels, floats, convert(copy->bytes, texels, copy->channels, copy->floats, channels, floats));
}

// Reads back as byte channels; the pf34 form below reads back as floats.
bool NullRenderer::gpu_mem_to_cpu_mem_pf12(TextureData* data) { return read_back("gpu_mem_to_cpu_mem_pf12", data, false); }
bool NullRenderer::gpu_mem_to_cpu_mem_pf34(TextureData* data) { return read_back("gpu_mem_to_cpu_mem_pf34", data, true); }

namespace {

std::string rect_words(const Texture* t, i32 x, i32 y, i32 width, i32 height) {
    std::string words = t ? words_of(t) : "none";
    for (const i32 v : {x, y, width, height}) {
        words += ' ';
        append(words, v);
    }
    return words;
}

}  // namespace

// Writes a rectangle into an existing GPU copy, converting to that copy's channels. t must not be
// null. row_texels is the distance between source rows, which may exceed the rectangle's width
// when bytes points into a larger image.
bool NullRenderer::write_rect(const char* operation, Texture* t, i32 x, i32 y, i32 width, i32 height,
                              const u8* bytes, u32 channels, bool floats, size_t row_texels) {
    std::string why;
    if (!texture_rect_inside(*t, x, y, width, height, &why)) {
        LogMgr::get().tracef_debug("null renderer: %s: texture %u: %s", operation, t->getid(), why.c_str());
        return false;
    }
    std::lock_guard lock(mutex_);
    const auto it = gpu_textures_.find(t->getid());
    // The copy must have pixels, a single layer and the texture's present size. The rectangle was
    // checked against the texture, so a copy of another size could be written past its end.
    if (it == gpu_textures_.end() || it->second->bytes.empty() || it->second->depth != 1 ||
        it->second->width != t->get_width() || it->second->height != t->get_height())
        return false;
    HostTexture& copy = *it->second;
    const size_t src_texel = channels * (floats ? 4 : 1), dst_texel = copy.channels * (copy.floats ? 4 : 1);
    for (i32 row = 0; row < height; ++row) {
        const u8* from = bytes + static_cast<size_t>(row) * row_texels * src_texel;
        // convert takes a whole vector, so each row is cut out first. This also leaves out the
        // source texels between the end of the rectangle and the next row.
        const std::vector<u8> line(from, from + static_cast<size_t>(width) * src_texel);
        const std::vector<u8> converted =
            convert(line, static_cast<size_t>(width), channels, floats, copy.channels, copy.floats);
        std::memcpy(copy.bytes.data() + (static_cast<size_t>(y + row) * copy.width + static_cast<size_t>(x)) * dst_texel,
                    converted.data(), converted.size());
    }
    return true;
}

// Sends part of the CPU image to the GPU copy. The source rows are those of the full image, so the
// step between them is the texture's width.
bool NullRenderer::texture_update2d(TextureData* data, i32 x, i32 y, i32 width, i32 height, bool flag) {
    Texture* t = data ? data->get_texture() : nullptr;
    std::string words = rect_words(t, x, y, width, height);
    words += flag ? " 1" : " 0";
    if (!journal_call("texture_update2d", words) || !t || !t->get_layer_pixels(0)) return false;
    const size_t texel = t->get_channels() * (t->has_float_channels() ? 4 : 1);
    // Negative positions are raised to 0 only so that the cast to size_t cannot wrap; write_rect
    // still gets the original x and y to judge. For x 2, y 3, width 64 and 4-byte texels the start
    // is byte 776.
    const size_t start = (static_cast<size_t>(std::max(y, 0)) * t->get_width() + static_cast<size_t>(std::max(x, 0))) * texel;
    return write_rect("texture_update2d", t, x, y, width, height, t->get_layer_pixels(0) + start, t->get_channels(),
                      t->has_float_channels(), t->get_width());
}

// The buffer holds just the rectangle, with rows packed together, so the row step is the
// rectangle's width. It must hold width * height texels in the given format, as its length is not
// passed and cannot be checked.
bool NullRenderer::update_gpu_memory_from_buffer(TextureData* data, i32 x, i32 y, i32 width, i32 height,
                                                 i32 pixel_format, const void* bytes) {
    Texture* t = data ? data->get_texture() : nullptr;
    std::string words = rect_words(t, x, y, width, height);
    words += " pf";
    append(words, pixel_format);
    u32 channels = 0;
    bool floats = false;
    // texel_layout fills in channels and floats, and a format it rejects ends the call before any
    // byte is read.
    if (!journal_call("update_gpu_memory_from_buffer", words) || !t || !bytes ||
        !texel_layout(static_cast<PIXEL_FORMAT>(pixel_format), &channels, &floats))
        return false;
    return write_rect("update_gpu_memory_from_buffer", t, x, y, width, height, static_cast<const u8*>(bytes),
                      channels, floats, static_cast<size_t>(std::max(width, 0)));
}

// Makes the texture's GPU copy stand for a target's colour buffer, replacing any earlier copy.
// Indexes 0 to 7 are accepted, but the index is not stored.
bool NullRenderer::texture_share_render_target(TextureData* data, GpuRenderTarget* target, u64 index) {
    Texture* t = data ? data->get_texture() : nullptr;
    std::string words = t ? words_of(t) : "none";
    words += ' ';
    words += target ? std::to_string(target->id) : "none";
    words += ' ';
    append(words, index);
    if (!journal_call("texture_share_render_target", words) || !t || !target || index >= 8) return false;
    std::lock_guard lock(mutex_);
    bool known = false;
    // The target must be in this renderer's table, matched by address. The lock covers both the
    // search and the reading of its size.
    for (const auto& rt : targets_) known = known || rt.get() == target;
    if (!known) return false;
    auto copy = std::make_shared<HostTexture>();
    copy->width = target->width;
    copy->height = target->height;
    copy->format = PF_R8G8B8A8;
    copy->render_target = target->id;
    // The bytes stay empty, which the other functions use as the mark of a render target:
    // read_back gives zeros, while copy_sub_texture and write_rect refuse it. The size is the
    // target's at this moment and does not follow a later resize.
    gpu_textures_[t->getid()] = std::move(copy);
    return true;
}

}  // namespace tdc
