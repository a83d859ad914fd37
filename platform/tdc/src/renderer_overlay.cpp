// The overlay batches every renderer draws: the one check of a batch, its owning copy, and the
// seam's body for renderers that draw none.

#include <atomic>
#include <cmath>

#include "tdc/log.h"
#include "tdc/renderer.h"

namespace tdc {

namespace {

bool finite(const f32* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Returns false in every case, so a check can log its reason and fail in one statement. Checks on
// the batch as a whole pass 0, 0 for the list and command.
bool refuse(const char* what, u32 list, u32 command) {
    LogMgr::get().tracef_warning("overlay_draw: list %u, command %u: %s; nothing is drawn", list, command,
                                 what);
    return false;
}

}  // namespace

bool overlay_batch_valid(const OverlayDrawData& data) {
    // Finiteness is tested first because a NaN compares false with everything and would slip past
    // the sign tests. A display size of zero passes; a framebuffer scale of zero does not.
    if (!finite(data.display_pos, 2) || !finite(data.display_size, 2) || data.display_size[0] < 0.0f ||
        data.display_size[1] < 0.0f)
        return refuse("the display rectangle is not finite", 0, 0);
    if (!finite(data.framebuffer_scale, 2) || data.framebuffer_scale[0] <= 0.0f ||
        data.framebuffer_scale[1] <= 0.0f)
        return refuse("the framebuffer scale is not finite and positive", 0, 0);
    if (data.list_count && !data.lists) return refuse("no lists", 0, 0);
    for (u32 l = 0; l < data.list_count; ++l) {
        const OverlayList& list = data.lists[l];
        if ((list.vertex_count && !list.vertices) || (list.index_count && !list.indices) ||
            (list.command_count && !list.commands))
            return refuse("an array is missing", l, 0);
        for (u32 c = 0; c < list.command_count; ++c) {
            const OverlayCommand& cmd = list.commands[c];
            if (!finite(cmd.clip, 4)) return refuse("the clip rectangle is not finite", l, c);
            // The sum is widened to 64 bits: an offset of 4294967295 with a count of 2 would wrap
            // to 1 in 32 bits and look in range.
            if (u64{cmd.index_offset} + cmd.index_count > list.index_count)
                return refuse("the indices run past the list", l, c);
            // An empty command reads no vertices, so its vertex offset goes unchecked, though its
            // clip and index range have been checked by now.
            if (cmd.index_count == 0) continue;
            if (cmd.vertex_offset >= list.vertex_count)
                return refuse("the vertex offset is past the list", l, c);
            const u16* at = list.indices + cmd.index_offset;
            // Each index is relative to the command's vertex offset. With offset 10 and 15
            // vertices, index 4 reaches vertex 14, the last one, and index 5 is refused.
            for (u32 i = 0; i < cmd.index_count; ++i)
                if (u64{at[i]} + cmd.vertex_offset >= list.vertex_count)
                    return refuse("an index names no vertex of the list", l, c);
        }
    }
    return true;
}

void OverlayBatch::assign(const OverlayDrawData& data) {
    for (int i = 0; i < 2; ++i) {
        display_pos[i] = data.display_pos[i];
        display_size[i] = data.display_size[i];
        framebuffer_scale[i] = data.framebuffer_scale[i];
    }
    // A null list array gives an empty batch whatever its count says.
    lists.resize(data.lists ? data.list_count : 0);
    for (size_t l = 0; l < lists.size(); ++l) {
        const OverlayList& from = data.lists[l];
        List& to = lists[l];
        // A null array is copied as empty even when its count is not zero, since the count is only
        // added to a non-null pointer.
        to.vertices.assign(from.vertices, from.vertices + (from.vertices ? from.vertex_count : 0));
        to.indices.assign(from.indices, from.indices + (from.indices ? from.index_count : 0));
        to.commands.assign(from.commands, from.commands + (from.commands ? from.command_count : 0));
    }
}

// The result owns nothing: it points into lists_out, whose entries point into this batch's
// vectors. Both must stay alive and unchanged while the view is in use.
OverlayDrawData OverlayBatch::view(std::vector<OverlayList>& lists_out) const {
    lists_out.resize(lists.size());
    for (size_t l = 0; l < lists.size(); ++l) {
        const List& from = lists[l];
        OverlayList& to = lists_out[l];
        to.vertices = from.vertices.data();
        to.vertex_count = static_cast<u32>(from.vertices.size());
        to.indices = from.indices.data();
        to.index_count = static_cast<u32>(from.indices.size());
        to.commands = from.commands.data();
        to.command_count = static_cast<u32>(from.commands.size());
    }
    OverlayDrawData data;
    for (int i = 0; i < 2; ++i) {
        data.display_pos[i] = display_pos[i];
        data.display_size[i] = display_size[i];
        data.framebuffer_scale[i] = framebuffer_scale[i];
    }
    data.lists = lists_out.data();
    data.list_count = static_cast<u32>(lists_out.size());
    return data;
}

bool Renderer::overlay_draw(RendererGpu*, RenderWindow*, const OverlayDrawData&) {
    static std::atomic<bool> traced{false};
    // exchange returns the old value, so just one call in the whole process logs, even when
    // several threads or renderers arrive together.
    if (!traced.exchange(true)) {
        const char* api = get_api_name();
        LogMgr::get().tracef_warning("%s: this renderer draws no overlays (the GUI) yet",
                                     api ? api : "renderer");
    }
    return false;
}

}  // namespace tdc
