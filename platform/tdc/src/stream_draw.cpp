/*
 * Draws vertices by uploading them to a temporary buffer, describing its layout, issuing one draw
 * and unsetting the layout again.
 */
#include "stream_draw.h"

#include <cstddef>

#include "tdc/buffer_object.h"
#include "tdc/gpu_program.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

bool draw_stream(Renderer* renderer, u32 primitive, const std::vector<StreamVertex>& vertices) {
    if (!renderer) return false;
    if (vertices.empty()) return true;
    const u64 bytes = vertices.size() * sizeof(StreamVertex);
    BufferObjectPtr buffer = renderer->buffer_create(BUFFER_OBJECT_TARGET_VERTEX,
                                                     BUFFER_OBJECT_USAGE_STREAM_DRAW, bytes, vertices.data());
    if (!buffer) return false;
    VertexLayout layout;
    layout.add(
        {VERTEX_ATTRIB_POSITION, 4, VERTEX_COMPONENT_F32, false, buffer.get(), 0, sizeof(StreamVertex), 0});
    // The colour starts at byte 16 of a 32-byte vertex, after the four position floats.
    layout.add({VERTEX_ATTRIB_COLOR, 4, VERTEX_COMPONENT_F32, false, buffer.get(),
                offsetof(StreamVertex, colour), sizeof(StreamVertex), 0});
    bool ok = renderer->set_vertex_layout(&layout) &&
              renderer->draw_arrays(primitive, 0, static_cast<u32>(vertices.size()), 1);
    // Unset even after a failed draw, because layout and buffer end with this function; standing
    // left of && makes the call run regardless of ok.
    ok = renderer->set_vertex_layout(nullptr) && ok;
    return ok;
}

}  // namespace tdc
