// The recording renderer's overlay draws: journalled, checked and kept for tests.

#include <algorithm>
#include <cstring>
#include <string>

#include "null_journal.h"
#include "null_renderer.h"

namespace tdc {

// Journals overlay draws and keeps the latest accepted batch with a running count, which tests
// read back under the same mutex. A draw is noted as one line of totals, then one line per
// command, before any check, so a refused batch shows in the journal too. It replaces the kept
// batch only if the call is not set to fail and overlay_batch_valid accepts it. Text goes on to
// the base Renderer once its own call passes.
bool NullRenderer::overlay_draw(RendererGpu*, RenderWindow*, const OverlayDrawData& data) {
    u64 vertices = 0, indices = 0, commands = 0;
    for (u32 l = 0; data.lists && l < data.list_count; ++l) {
        vertices += data.lists[l].vertex_count;
        indices += data.lists[l].index_count;
        commands += data.lists[l].command_count;
    }
    const bool called = call("overlay_draw", data.list_count, vertices, indices, commands);
    if (Journal::get().enabled())
        for (u32 l = 0; data.lists && l < data.list_count; ++l)
            for (u32 c = 0; data.lists[l].commands && c < data.lists[l].command_count; ++c) {
                const OverlayCommand& cmd = data.lists[l].commands[c];
                note("overlay_command", cmd.clip[0], cmd.clip[1], cmd.clip[2], cmd.clip[3], cmd.texture_key,
                     cmd.index_offset, cmd.index_count, cmd.vertex_offset);
            }
    if (!called || !overlay_batch_valid(data)) return false;
    std::lock_guard lock(mutex_);
    last_overlay_.assign(data);
    has_overlay_ = true;
    ++overlay_draws_;
    return true;
}

bool NullRenderer::bitmap_font_render_3d(const FontData* font, f32 x, f32 y, f32 z, f32 r, f32 g, f32 b,
                                         f32 a, const char* text, u64 length) {
    // At most 64 bytes are shown, and the text need not be terminated within length: length 100
    // shows up to 64 bytes, length 5 up to 5. The journal still gets the full length.
    const std::string shown = text ? std::string(text, strnlen(text, std::min<u64>(length, 64))) : "null";
    if (!call("bitmap_font_render_3d", x, y, z, r, g, b, a, length, shown.c_str())) return false;
    return Renderer::bitmap_font_render_3d(font, x, y, z, r, g, b, a, text, length);
}

bool NullRenderer::last_overlay(OverlayBatch* out) const {
    std::lock_guard lock(mutex_);
    if (!has_overlay_ || !out) return false;
    *out = last_overlay_;
    return true;
}

u32 NullRenderer::overlay_draw_count() const {
    std::lock_guard lock(mutex_);
    return overlay_draws_;
}

}  // namespace tdc
