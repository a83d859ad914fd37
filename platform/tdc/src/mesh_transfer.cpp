// Vertex transfers between meshes, GPU buffers and caller arrays.
#include <vector>

#include "tdc/mesh.h"
#include "tdc/node.h"

namespace tdc {

namespace {

// The vertex range, or false when it passes the vertices.
bool range(const MeshData& data, i64 first, u64 count, u64* begin, u64* n) {
    // A count of 0 means all vertices from first on: with 10 vertices and first 4 that is 6. A
    // first equal to the number of vertices passes here but leaves nothing, and the last check
    // refuses it.
    if (first < 0 || static_cast<u64>(first) > data.num_vertices()) return false;
    *begin = static_cast<u64>(first);
    *n = count == 0 ? data.num_vertices() - *begin : count;
    // Compared with what remains and not as begin + count, which could overflow for a huge count.
    return *n <= data.num_vertices() - *begin && *n > 0;
}

bool to_buffer(MeshData& data, Renderer* r, GpuBuffer* buffer, i64 first, u64 count, u32 attribs,
               u64 offset) {
    u64 begin = 0, n = 0;
    if (!buffer || !range(data, first, count, &begin, &n)) return false;
    // Four floats per attribute, vertex after vertex. With 4 attributes a vertex takes 16 floats,
    // and attribute 1 of vertex 2 starts at float 36.
    std::vector<f32> values(n * attribs * 4);
    for (u64 v = 0; v < n; ++v)
        for (u32 a = 0; a < attribs; ++a) data.get_vertex(begin + v, a, &values[(v * attribs + a) * 4]);
    // first picks vertices of the mesh only. In the buffer the data begins at offset, whatever
    // first is.
    return buffer->sub_data_write(r, offset, values.size() * sizeof(f32), values.data());
}

bool from_buffer(MeshData& data, Renderer* r, GpuBuffer* buffer, i64 first, u64 count, u32 attribs,
                 u64 offset) {
    u64 begin = 0, n = 0;
    if (!buffer || !range(data, first, count, &begin, &n)) return false;
    std::vector<f32> values(n * attribs * 4);
    // The whole block is read before any vertex is set, so a failed read leaves the mesh as it
    // was.
    if (!buffer->sub_data_read(r, offset, values.size() * sizeof(f32), values.data())) return false;
    for (u64 v = 0; v < n; ++v)
        for (u32 a = 0; a < attribs; ++a) data.set_vertex(begin + v, a, &values[(v * attribs + a) * 4]);
    return true;
}

// Fills vertices from 0 on and leaves those past count unchanged. Values are narrowed to f32,
// which is where the f64 variant loses precision.
template <class T>
bool from_array(MeshData& data, const T* values, i32 count, u32 attrib) {
    // Unlike in range(), a count of 0 is refused here and does not mean "all": nothing tells how
    // long the caller's array is.
    if (!values || count <= 0 || static_cast<u64>(count) > data.num_vertices()) return false;
    for (u64 v = 0; v < static_cast<u64>(count); ++v) {
        const f32 x[4] = {static_cast<f32>(values[v * 4]), static_cast<f32>(values[v * 4 + 1]),
                          static_cast<f32>(values[v * 4 + 2]), static_cast<f32>(values[v * 4 + 3])};
        data.set_vertex(v, attrib, x);
    }
    return true;
}

}  // namespace

// Carries the first four storage attributes. The fifth, the tangent, is not transferred.
bool Mesh::vertices_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer, i32 first, u64 count) {
    return to_buffer(*get_mesh_data(), renderer, buffer, first, count, 4, 0);
}
bool Mesh::vertices_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer, i32 first, u64 count, bool, bool) {
    return from_buffer(*get_mesh_data(), renderer, buffer, first, count, 4, 0);
}
bool Mesh::vertices_position_to_gpu_buffer(Renderer* renderer, GpuBuffer* buffer, i32 first, i32 count) {
    // A negative count is refused before the cast would turn it into a huge one, and 0 still means
    // up to the last vertex. Positions are packed at 16 bytes each, the same form
    // Mesh::apply_vertex_source() reads.
    return count >= 0 && to_buffer(*get_mesh_data(), renderer, buffer, first, static_cast<u64>(count), 1, 0);
}
bool Mesh::vertices_position_from_gpu_buffer(Renderer* renderer, GpuBuffer* buffer, i32 first, i32 count,
                                             u64 offset, bool, bool) {
    // Only attribute 0, the position, is replaced. Normals and bounds are not recomputed here.
    return count >= 0 &&
           from_buffer(*get_mesh_data(), renderer, buffer, first, static_cast<u64>(count), 1, offset);
}
bool Mesh::vertices_position_from_vec4_buffer(Renderer*, const f32* data, i32 count, bool, bool) {
    return from_array(*get_mesh_data(), data, count, MESH_ATTRIB_POSITION);
}
// The array must hold four values per vertex, count * 4 in all, as from_array() cannot check its
// length.
bool Mesh::vertices_position_from_vec4d_buffer(Renderer*, const f64* data, i32 count, bool, bool) {
    return from_array(*get_mesh_data(), data, count, MESH_ATTRIB_POSITION);
}
bool Mesh::vertices_color_from_vec4_buffer(Renderer*, const f32* data, i32 count, bool, bool) {
    return from_array(*get_mesh_data(), data, count, MESH_ATTRIB_COLOR);
}

}  // namespace tdc
