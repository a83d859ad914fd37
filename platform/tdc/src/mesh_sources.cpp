// Where a mesh's drawn vertices come from: attribute locations and names for GPU programs, a GPU
// buffer as the source of the positions, and voxels made from the faces.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "tdc/gpu_buffer.h"
#include "tdc/gpu_program.h"
#include "tdc/log.h"
#include "tdc/mesh.h"
#include "tdc/mesh_processing.h"
#include "tdc/node.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

// Where each storage attribute goes in the default attribute table.
constexpr u32 kDefaultLocations[MESH_ATTRIB_COUNT] = {VERTEX_ATTRIB_POSITION, VERTEX_ATTRIB_NORMAL,
                                                      VERTEX_ATTRIB_COLOR, VERTEX_ATTRIB_TEXCOORD0,
                                                      VERTEX_ATTRIB_TANGENT};

}  // namespace

// A negative stored location stands for "not assigned" and gives the default one. An attribute out
// of range gives 0, which cannot be told apart from a real location 0.
u32 MeshData::attrib_location(u32 attrib) const {
    if (attrib >= MESH_ATTRIB_COUNT) return 0;
    const i32 l = attrib_names_[attrib].location;
    return l >= 0 ? static_cast<u32>(l) : kDefaultLocations[attrib];
}

bool MeshData::assign_vertex_attrib_name_and_location(u64 attribute, const char* name, i32 location) {
    if (attribute >= MESH_ATTRIB_COUNT || !name || !*name || location < 0 ||
        location >= static_cast<i32>(kMaxVertexAttributes))
        return false;
    // The comparison includes the defaults of attributes that have no name yet, so a location is
    // free only once its holder has moved away. Swapping two attributes therefore takes a third,
    // free location in between. A refused call changes nothing.
    for (u32 a = 0; a < MESH_ATTRIB_COUNT; ++a)
        if (a != attribute && attrib_location(a) == static_cast<u32>(location)) return false;
    attrib_names_[attribute] = {name, location};
    has_names_ = true;
    ++revision_;
    return true;
}

void MeshData::feed_attrib_names(GpuProgramData* program) const {
    if (!program) return;
    // Attributes that were never assigned are left out, so the program gets no name for them from
    // here.
    for (const AttribName& a : attrib_names_)
        if (a.location >= 0) program->set_vertex_attrib(a.name.c_str(), a.location);
}

// Gives back the reference that set_vertex_source() took.
MeshParts::~MeshParts() {
    if (vertex_source) vertex_source->release();
}

bool Mesh::set_vertex_source(GpuBuffer* buffer) {
    MeshParts& p = parts();
    // The new reference is taken before the old one is dropped. In the other order, setting the
    // same buffer again could destroy it when the mesh held the last reference. Null just clears
    // the source.
    if (buffer) buffer->add_ref();
    if (p.vertex_source) p.vertex_source->release();
    p.vertex_source = buffer;
    return true;
}

// The caller gets no reference of its own and must add one to keep the buffer beyond the mesh's
// use of it.
GpuBuffer* Mesh::get_vertex_source() const { return parts_ ? parts_->vertex_source : nullptr; }

bool Mesh::apply_vertex_source(VertexLayout* layout) {
    GpuBuffer* source = get_vertex_source();
    // Having no source is not an error: the layout stays as it is.
    if (!source) return true;
    GpuBufferData* data = source->get_data();
    BufferObject* buffer = data ? data->get_buffer_object() : nullptr;
    // Positions are read as four floats, 16 bytes a vertex, so 100 vertices need 1600 bytes.
    // Checking this first keeps a draw from reading past the buffer's end.
    const u64 needed = get_num_vertices() * 4 * sizeof(f32);
    if (!buffer || data->get_size() < needed) {
        LogMgr::get().tracef_error("tdc::Mesh %u: the vertex source holds %u bytes, the vertices need %llu",
                                   getid(), data ? data->get_size() : 0u,
                                   static_cast<unsigned long long>(needed));
        return false;
    }
    // Asked for through attrib_location(), so a position that was given another location is still
    // found.
    const u32 location = data_->attrib_location(MESH_ATTRIB_POSITION);
    for (u32 i = 0; i < layout->attribute_count; ++i) {
        VertexAttribute& a = layout->attributes[i];
        if (a.location != location) continue;
        // Reset before filling, so that nothing describing the mesh's own buffer, such as an
        // offset into it, stays behind. The other attributes keep their buffers.
        a = VertexAttribute{};
        a.location = location;
        a.components = 4;
        a.buffer = buffer;
        a.stride = 4 * sizeof(f32);
    }
    return true;
}

bool Mesh::voxelize(f32 size, f32 fill, f32, f32) {
    // Written as a negated comparison so that a NaN size is refused as well.
    if (!(size > 0.0f) || !std::isfinite(size) || get_num_faces() == 0) return false;
    MeshData& d = *data_;
    vec4 lo{0, 0, 0, 1};
    // The lowest corner over all vertices becomes the grid's origin, whether or not a face uses
    // them. The first vertex replaces the zero start, which would otherwise pull the origin
    // towards (0, 0, 0).
    for (u64 i = 0; i < d.num_vertices(); ++i) {
        f32 p[4];
        d.get_vertex(i, MESH_ATTRIB_POSITION, p);
        if (i == 0) lo = {p[0], p[1], p[2], 1};
        lo = {std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2]), 1};
    }
    // The cells that points spread over each face (no further apart than half a cell) fall in.
    std::set<std::tuple<i64, i64, i64>> cells;
    // Each cell becomes a box of 24 vertices, so this many cells is the most a mesh can hold.
    const u64 cap = MeshData::kMaxVertices / 24;
    constexpr u64 kMaxPoints = u64{1} << 26;
    u64 points = 0;
    // Indices count from the lowest corner: with cells of 0.5, a point 1.2 along an axis falls in
    // cell 2.
    auto cell_of = [&](const vec3& p) {
        return std::make_tuple(static_cast<i64>(std::floor((p.x - lo.x) / size)),
                               static_cast<i64>(std::floor((p.y - lo.y) / size)),
                               static_cast<i64>(std::floor((p.z - lo.z) / size)));
    };
    for (u64 f = 0; f < d.num_faces(); ++f) {
        u32 v[3];
        if (!d.get_face(f, v)) return false;
        vec3 c[3];
        for (int k = 0; k < 3; ++k) {
            f32 p[4];
            if (!d.get_vertex(v[k], MESH_ATTRIB_POSITION, p)) return false;
            c[k] = {p[0], p[1], p[2]};
        }
        const f32 longest =
            std::max({(c[1] - c[0]).length(), (c[2] - c[1]).length(), (c[0] - c[2]).length()});
        // A longest edge of 3 with cells of 1 gives 6 steps, 0.5 apart.
        const f32 steps_f = std::ceil(2.0f * longest / size);
        // Faces far larger than a cell would take too many points: the work stays bounded.
        if (!(steps_f < 1024.0f)) return false;
        // A face shrunk to a point gives zero steps. Using one instead avoids dividing by zero and
        // still marks its cell.
        const int steps = std::max(1, static_cast<int>(steps_f));
        // The count of pairs with i + j <= steps, for instance 6 for 2 steps. It is added before
        // the points are visited, so the limit stops the work and does not just notice it
        // afterwards.
        points += static_cast<u64>(steps + 1) * static_cast<u64>(steps + 2) / 2;
        if (points > kMaxPoints) return false;
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; j <= steps - i; ++j) {
                const f32 a = static_cast<f32>(i) / static_cast<f32>(steps);
                const f32 b = static_cast<f32>(j) / static_cast<f32>(steps);
                // The two weights never add up to more than 1, so the points stay on the face,
                // edges included. The set drops repeats, and its ordering makes the boxes come out
                // in the same order each time.
                cells.insert(cell_of(c[0] + (c[1] - c[0]) * a + (c[2] - c[0]) * b));
                if (cells.size() > cap) return false;
            }
    }
    // A fill outside 0..1, zero or NaN counts as 1, so the boxes touch. With size 1 and fill 0.8
    // the edge is 0.8 and the gap 0.1 on either side, which centres the box in its cell.
    const f32 edge = size * (fill > 0.0f && fill <= 1.0f ? fill : 1.0f);
    const f32 gap = 0.5f * (size - edge);
    // Six faces of four corners each, counter-clockwise seen from outside.
    static constexpr int kCorners[6][4][3] = {
        {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};
    static constexpr f32 kNormals[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                           {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    // The cells and the origin must be complete by now, because the mesh's own vertices are
    // replaced from here on. The failures above leave the mesh untouched. Corners are not shared
    // between sides, since each side needs its own normal.
    set_vertex_alloc_params_num_vertices(cells.size() * 24);
    if (!alloc_vertex_data() || !alloc_face_data(cells.size() * 12, false)) return false;
    u64 vertex = 0, face = 0;
    for (const auto& [x, y, z] : cells) {
        const f32 origin[3] = {lo.x + static_cast<f32>(x) * size + gap,
                               lo.y + static_cast<f32>(y) * size + gap,
                               lo.z + static_cast<f32>(z) * size + gap};
        for (int s = 0; s < 6; ++s) {
            const u32 first = static_cast<u32>(vertex);
            for (const auto& corner : kCorners[s]) {
                const f32 p[4] = {origin[0] + corner[0] * edge, origin[1] + corner[1] * edge,
                                  origin[2] + corner[2] * edge, 1.0f};
                const f32 n[4] = {kNormals[s][0], kNormals[s][1], kNormals[s][2], 0.0f};
                const f32 white[4] = {1, 1, 1, 1};
                d.set_vertex(vertex, MESH_ATTRIB_POSITION, p);
                d.set_vertex(vertex, MESH_ATTRIB_NORMAL, n);
                d.set_vertex(vertex, MESH_ATTRIB_COLOR, white);
                ++vertex;
            }
            // Both triangles start at the first corner and keep the order of the four, so they
            // face the same way as the side.
            const u32 a[3] = {first, first + 1, first + 2}, b[3] = {first, first + 2, first + 3};
            d.set_face(face++, a);
            d.set_face(face++, b);
        }
    }
    // The boxes fill whole cells and can reach beyond the old surface, so the earlier bounds no
    // longer hold.
    update_bounding_volume();
    return true;
}

}  // namespace tdc
