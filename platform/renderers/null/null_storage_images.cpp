// The recording renderer's storage images and image copies: images by id with their size and
// format, copies checked against what exists, colour layouts kept per target and colour buffer.

#include "null_explicit.h"
#include "tdc/log.h"

namespace tdc {

using explicit_words::words;

namespace {

// Gives a target as its id, or "none" for null, so the journal text does not depend on memory
// addresses.
inline void word(std::string& out, const GpuRenderTarget* t) { out += t ? std::to_string(t->id) : "none"; }

std::string target_word(const GpuRenderTarget* t) {
    std::string out;
    word(out, t);
    return out;
}

// Lists the formats a storage image may have; vk_create_storage_image refuses the rest. A format
// added here is accepted there with no other change.
bool storage_format(PIXEL_FORMAT format) {
    return format == PF_R8G8B8A8 || format == PF_R32G32B32F || format == PF_R32G32B32A32F;
}

}  // namespace

// Hands out a copy, or nullopt for an unknown id. It takes explicit_->mutex itself, so the copy
// functions below call it without holding that lock.
std::optional<NullRenderer::StorageImage> NullRenderer::storage_image(i32 id) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->storage_images.find(id);
    if (it == explicit_->storage_images.end()) return std::nullopt;
    return it->second;
}

// The key is the target's id together with the colour buffer index, so a lookup needs no pointer
// to the target. nullopt means that no layout was recorded for that pair, which differs from a
// recorded layout of any value.
std::optional<i32> NullRenderer::color_layout(u32 target, u64 index) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->color_layouts.find({target, index});
    if (it == explicit_->color_layouts.end()) return std::nullopt;
    return it->second;
}

// Returns the new image's id, or 0 when journal_call returns false or the image is refused.
i32 NullRenderer::vk_create_storage_image(RendererGpu* gpu, u32 width, u32 height, PIXEL_FORMAT format) {
    if (!journal_call("vk_create_storage_image", words(gpu, width, height, format))) return 0;
    // Each side may run from 1 to 16384, both ends included: 16384 x 1 passes, 16385 x 1 and 0 x
    // 16 do not. The test comes after the journal call, so a refused request has been passed to
    // the journal too, and before the id is drawn, so it uses up no id.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !storage_format(format)) {
        LogMgr::get().tracef_error("null renderer: no storage image of %u x %u in format %d", width, height,
                                   static_cast<int>(format));
        return 0;
    }
    std::lock_guard lock(explicit_->mutex);
    const i32 id = explicit_->next_storage_image++;
    explicit_->storage_images[id] = {width, height, format};
    return id;
}

void NullRenderer::vk_kill_storage_image(RendererGpu* gpu, i32 id) {
    journal_call("vk_kill_storage_image", words(gpu, id));
    std::lock_guard lock(explicit_->mutex);
    // Erasing an id that is not in the table does nothing, so killing an image twice is harmless
    // to the model.
    explicit_->storage_images.erase(id);
}

bool NullRenderer::vk_raytracing_create_storage_image(u64 raytracing, u32 width, u32 height,
                                                      PIXEL_FORMAT format) {
    // Ray tracing is journalled only: there is nothing to trace rays with.
    journal_call("vk_raytracing_create_storage_image", words(raytracing, width, height, format));
    // False whatever journal_call returned, so a caller is told that it has no image to trace
    // into.
    return false;
}

bool NullRenderer::vk_gpu_render_target_copy_from_raytracing_storage_image(GpuRenderTarget* target, u64 index,
                                                                           u64 raytracing) {
    journal_call("vk_gpu_render_target_copy_from_raytracing_storage_image",
                 words(target_word(target), index, raytracing));
    // Fails for the same reason as the creation above: no ray tracing image exists to copy from.
    return false;
}

// Succeeds when there is a target and the image id is in the table. No pixels move, and neither
// the index nor the two sizes are compared.
bool NullRenderer::vk_gpu_render_target_copy_from_storage_image(GpuRenderTarget* target, u64 index, i32 id) {
    return journal_call("vk_gpu_render_target_copy_from_storage_image",
                        words(target_word(target), index, id)) &&
           target && storage_image(id);
}

// The journal gets only whether a texture was given, not which one. The storage_image lookup comes
// last, so it is skipped when the texture is null.
bool NullRenderer::vk_texture_copy_from_storage_image(RendererGpu* unused, TextureData* texture, i32 id) {
    return journal_call("vk_texture_copy_from_storage_image", words(unused, texture != nullptr, id)) &&
           texture && storage_image(id);
}

// Only the presence of both targets is checked; nothing is copied, since the targets hold no
// pixels.
bool NullRenderer::render_target_copy_color(GpuRenderTarget* from, GpuRenderTarget* to, u64 index) {
    return journal_call("render_target_copy_color", words(target_word(from), target_word(to), index)) &&
           from && to;
}

bool NullRenderer::render_target_update_color_layout(GpuRenderTarget* target, u64 index, i32 layout) {
    if (!journal_call("render_target_update_color_layout", words(target_word(target), index, layout)) ||
        !target)
        return false;
    // Both ends of the range are valid layouts. The test relies on the layout constants in between
    // being consecutive, so a constant added outside this span would be refused until the test is
    // widened.
    if (layout < IMAGE_LAYOUT_GENERAL || layout > IMAGE_LAYOUT_TRANSFER_DESTINATION) {
        LogMgr::get().tracef_error("null renderer: no colour layout %d", layout);
        return false;
    }
    std::lock_guard lock(explicit_->mutex);
    // A later update for the same target and index overwrites the earlier layout; color_layout
    // reads back the latest one.
    explicit_->color_layouts[{target->id, index}] = layout;
    return true;
}

}  // namespace tdc
