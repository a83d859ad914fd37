/*
 * Describes and checks how vertex attributes are laid out in buffers, and names the primitives.
 * Layouts are filled with add(), which guards only the count; check_vertex_layout does the
 * remaining checks. A process-wide callback can supply a limit for client-side arrays.
 */
#include "tdc/vertex_layout.h"

#include <atomic>
#include <limits>

namespace tdc {

// A full layout stays unchanged and returns false, so a caller that ignores the result loses the
// attribute.
bool VertexLayout::add(const VertexAttribute& attribute) {
    if (attribute_count >= kMaxVertexAttributes) return false;
    attributes[attribute_count++] = attribute;
    return true;
}

// Three F32 components take 12 bytes, four U8 components take 4.
u32 vertex_attribute_size(const VertexAttribute& a) {
    return a.components * (a.type == VERTEX_COMPONENT_U8 ? 1u : 4u);
}

// A stride of 0 means tightly packed, so the attribute's own size is used.
u32 vertex_attribute_stride(const VertexAttribute& a) {
    return a.stride ? a.stride : vertex_attribute_size(a);
}

// Returns null for a valid layout, otherwise a fixed text about the first fault found, which the
// caller must not free.
const char* check_vertex_layout(const VertexLayout& layout) {
    if (layout.attribute_count > kMaxVertexAttributes) return "more attributes than locations";
    u32 taken = 0;
    for (u32 i = 0; i < layout.attribute_count; ++i) {
        const VertexAttribute& a = layout.attributes[i];
        // Has to precede the shift below, which needs a location smaller than the width of
        // `taken`. That mask holds one bit per location in use.
        if (a.location >= kMaxVertexAttributes) return "an attribute location past 15";
        if (taken & (1u << a.location)) return "two attributes at one location";
        taken |= 1u << a.location;
        if (a.components < 1 || a.components > 4) return "an attribute of other than 1 to 4 components";
        if (a.type != VERTEX_COMPONENT_F32 && a.type != VERTEX_COMPONENT_U8)
            return "an unknown component type";
        if (!a.buffer) return "an attribute without a buffer object";
        if (a.stride > 2048) return "a stride past 2048 bytes";
    }
    // Buffer and index size go together: 16 or 32 bits with an index buffer, exactly 0 without
    // one.
    if (layout.index_buffer && layout.index_bits != 16 && layout.index_bits != 32)
        return "indices of other than 16 or 32 bits";
    if (!layout.index_buffer && layout.index_bits != 0) return "an index size without an index buffer";
    return nullptr;
}

namespace {
std::atomic<ClientArrayLimit> g_client_array_limit{nullptr};
}  // namespace

void set_client_array_limit(ClientArrayLimit measure) { g_client_array_limit.store(measure); }

// Without a callback there is no limit, expressed as the largest i64, so callers can compare
// without a special case.
i64 client_array_vertex_limit() {
    const ClientArrayLimit measure = g_client_array_limit.load();
    return measure ? measure() : std::numeric_limits<i64>::max();
}

// Unknown values give null, so check the result before printing it.
const char* primitive_name(u32 primitive) {
    switch (primitive) {
        case PRIMITIVE_POINTS:
            return "points";
        case PRIMITIVE_LINES:
            return "lines";
        case PRIMITIVE_LINE_STRIP:
            return "line_strip";
        case PRIMITIVE_TRIANGLES:
            return "triangles";
        case PRIMITIVE_TRIANGLE_STRIP:
            return "triangle_strip";
        case PRIMITIVE_TRIANGLE_FAN:
            return "triangle_fan";
        case PRIMITIVE_PATCHES:
            return "patches";
        case PRIMITIVE_LINE_LOOP:
            return "line_loop";
        default:
            return nullptr;
    }
}

}  // namespace tdc
