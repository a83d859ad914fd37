#pragma once
// How a draw reads its vertices from buffer objects: attributes by location (the locations of the
// default attribute table of tdc/gpu_program.h), each from a vertex buffer at an offset and
// stride, so that attributes interleave in one buffer or sit in buffers of their own; one element
// per vertex, or per `divisor` instances; and an optional index buffer of 16- or 32-bit indices.
// A layout made from buffers its maker holds may also name where their renderer's ledger keeps
// them (BufferObject::ledger_slot), so that checks find them by index instead of by address.

#include <array>

#include "tdc/types.h"

namespace tdc {

class BufferObject;

enum PRIMITIVE_TYPE : u32 {
    PRIMITIVE_POINTS = 0,
    PRIMITIVE_LINES = 1,
    PRIMITIVE_LINE_STRIP = 3,
    PRIMITIVE_TRIANGLES = 4,
    PRIMITIVE_TRIANGLE_STRIP = 5,
    PRIMITIVE_TRIANGLE_FAN = 6,
    PRIMITIVE_PATCHES = 14,    // tessellation patches of the patch vertex count
    PRIMITIVE_LINE_LOOP = 15,  // not offered by the explicit APIs
};

enum VERTEX_COMPONENT_TYPE : u32 {
    VERTEX_COMPONENT_F32 = 1,
    VERTEX_COMPONENT_U8 = 2,
};

inline constexpr u32 kMaxVertexAttributes = 16;  // locations 0..15
inline constexpr u32 kNoLedgerSlot = ~0u;         // the buffer is found by its address

struct VertexAttribute {
    u32 location = 0;
    u32 components = 4;  // 1..4
    u32 type = VERTEX_COMPONENT_F32;
    bool normalized = false;  // integer components read as 0..1
    BufferObject* buffer = nullptr;
    u64 offset = 0;   // bytes to the first element
    u32 stride = 0;   // bytes from one element to the next; 0 packs the elements
    u32 divisor = 0;  // 0: one element per vertex; n: one element per n instances
    u32 ledger_slot = kNoLedgerSlot;  // a hint only: a slot of another buffer counts as none
};

struct VertexLayout {
    // The counts first, beside the attributes a layout uses: a draw reads one span of memory.
    u32 attribute_count = 0;
    u32 index_bits = 0;  // 16 or 32 with an index buffer
    BufferObject* index_buffer = nullptr;
    u32 index_ledger_slot = kNoLedgerSlot;
    std::array<VertexAttribute, kMaxVertexAttributes> attributes{};

    // False when all locations are taken.
    bool add(const VertexAttribute& attribute);
};

// Bytes of one element of the attribute, and from one element to the next.
u32 vertex_attribute_size(const VertexAttribute& a);
u32 vertex_attribute_stride(const VertexAttribute& a);

// Why the layout is malformed (before its buffers are looked at), null when it is not.
const char* check_vertex_layout(const VertexLayout& layout);

// How many vertices, from index 0, the client arrays of a script library (LuaGL) that the calling
// thread's context has enabled let a draw read: -1 for an enabled array without data; the largest
// i64 when none limits it or no library set its measure. Renderers refuse a draw past it.
using ClientArrayLimit = i64 (*)();
void set_client_array_limit(ClientArrayLimit measure);
i64 client_array_vertex_limit();

// The primitive's word ("points", "lines", "line_strip", "triangles", "triangle_strip",
// "triangle_fan", "patches", "line_loop"); null for another code.
const char* primitive_name(u32 primitive);

}  // namespace tdc
