/*
 * Holds a mesh's vertices and faces on the CPU, with the attributes interleaved in one float array
 * or kept in one array each, and the indices in 16 or 32 bits. Vertices come before faces, since
 * their count picks the index width and bounds what set_face accepts. Changes to this storage
 * raise revision_, against which GPU copies are compared. User geometry gathers in plain lists
 * until build_from_user_geometry turns it into the same storage. Particles are an extra vec4 per
 * vertex, made from the positions on first use and dropped when the vertices are reallocated or
 * extended.
 */
#include "tdc/mesh.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "tdc/node.h"

namespace tdc {

namespace {
// User geometry has no tangents: the attributes before it.
constexpr u32 kUserAttribs = MESH_ATTRIB_TANGENT;
}  // namespace

// The old vertices go first, so a count over the limit or a lack of memory leaves the mesh with
// none. The layout is copied from params into dims_, separate_ and stride_, and later edits of
// params do not touch storage already made.
bool MeshData::alloc_vertices(u64 count) {
    free_vertices();
    if (count > kMaxVertices) return false;
    separate_ = params.separate_vertex_arrays != 0;
    stride_ = 0;
    for (u32 a = 0; a < MESH_ATTRIB_COUNT; ++a) {
        // A dimension of 0 becomes 1 and one of 7 becomes 4, so each attribute has at least one
        // float and never more than a four-float value can fill.
        dims_[a] = std::clamp<u32>(params.vertex_attrib_dim[a], 1, 4);
        stride_ += dims_[a];
    }
    try {
        if (separate_) {
            for (u32 a = 0; a < MESH_ATTRIB_COUNT; ++a) arrays_[a].assign(count * dims_[a], 0.0f);
        } else {
            arrays_[0].assign(count * stride_, 0.0f);
        }
    } catch (const std::bad_alloc&) {
        free_vertices();
        return false;
    }
    // The count must be set before set_new_vertices, whose writes go through slot and are refused
    // at or past it.
    num_vertices_ = count;
    set_new_vertices(0);
    return true;
}

// Gives vertices from first onward a position of (0, 0, 0, 1) and white; their other attributes
// keep the zeros the arrays were filled with. Starting at first lets extend_vertices leave the
// older vertices alone.
void MeshData::set_new_vertices(u64 first) {
    const f32 w1[4] = {0, 0, 0, 1};
    const f32 white[4] = {1, 1, 1, 1};
    for (u64 i = first; i < num_vertices_; ++i) {
        set_vertex(i, MESH_ATTRIB_POSITION, w1);
        set_vertex(i, MESH_ATTRIB_COLOR, white);
    }
}

// Tells whether params still describe the storage. They can be replaced after allocation, and
// growing arrays under other dimensions would misplace the values already there. The clamp matches
// the one in alloc_vertices, so a requested 0 equals a stored 1.
bool MeshData::layout_matches_params() const {
    if ((params.separate_vertex_arrays != 0) != separate_) return false;
    for (u32 a = 0; a < MESH_ATTRIB_COUNT; ++a)
        if (std::clamp<u32>(params.vertex_attrib_dim[a], 1, 4) != dims_[a]) return false;
    return true;
}

// Grows the storage in place and keeps the old vertices; it never shrinks, and it refuses when the
// layout asked for has changed.
bool MeshData::extend_vertices(u64 count) {
    if (count < num_vertices_ || count > kMaxVertices || !layout_matches_params()) return false;
    const auto resize = [this](u64 n) {
        if (!separate_) return arrays_[0].resize(n * stride_, 0.0f);
        for (u32 a = 0; a < MESH_ATTRIB_COUNT; ++a) arrays_[a].resize(n * dims_[a], 0.0f);
    };
    try {
        resize(count);  // the capacity grows geometrically
    } catch (const std::bad_alloc&) {
        // With separate arrays some may have grown before one failed, so all are cut back to the
        // old count.
        resize(num_vertices_);
        return false;
    }
    const u64 first = num_vertices_;
    num_vertices_ = count;
    // The particles go with the storage, as when it is made anew.
    std::vector<vec4>().swap(particles_);
    ++revision_;
    set_new_vertices(first);
    return true;
}

// Makes the face list anew, all zeros, and with keep puts back as many old faces as fit. A count
// over the limit also drops the faces there were.
bool MeshData::alloc_faces(u64 count, bool keep) {
    if (count > kMaxFaces) {
        free_faces();
        return false;
    }
    // With 65535 vertices the highest index is 65534 and 16 bits are used; one vertex more
    // switches to 32 bits.
    const bool wide = params.force_face_u32 != 0 || num_vertices_ > 65535;
    // The old faces are read out as 32-bit values before the storage goes, because the new list
    // may have the other width.
    std::vector<u32> kept;
    if (keep) {
        kept.resize(std::min(count, num_faces_) * 3);
        for (u64 i = 0; i < kept.size() / 3; ++i) get_face(i, &kept[i * 3]);
    }
    free_faces();
    try {
        if (wide) {
            faces32_.assign(count * 3, 0);
        } else {
            faces16_.assign(count * 3, 0);
        }
    } catch (const std::bad_alloc&) {
        free_faces();
        return false;
    }
    faces_32bit_ = wide;
    num_faces_ = count;
    // Going through set_face means that a kept face naming a vertex that no longer exists is
    // refused and stays 0, 0, 0. The width and the count have to be set by now, as set_face relies
    // on both.
    for (u64 i = 0; i < kept.size() / 3; ++i) set_face(i, &kept[i * 3]);
    return true;
}

// Grows the list in place, unlike alloc_faces, which frees it first. New faces are 0, 0, 0 until
// they are set.
bool MeshData::extend_faces(u64 count) {
    if (count < num_faces_ || count > kMaxFaces) return false;
    const bool wide = params.force_face_u32 != 0 || num_vertices_ > 65535;
    try {
        if (wide != faces_32bit_) {
            // Once, when the vertices outgrow 16-bit indices.
            if (wide) {
                // The converted list is complete before the swap, so running out of memory here
                // leaves the old indices as they were.
                std::vector<u32> converted(faces16_.begin(), faces16_.end());
                faces32_.swap(converted);
                std::vector<u16>().swap(faces16_);
            } else {
                std::vector<u16> converted(faces32_.size());
                std::transform(faces32_.begin(), faces32_.end(), converted.begin(),
                               [](u32 v) { return static_cast<u16>(v); });
                faces16_.swap(converted);
                std::vector<u32>().swap(faces32_);
            }
            faces_32bit_ = wide;
            // Counted here as well as at the end, since the resize below can still fail after the
            // width has changed.
            ++revision_;
        }
        if (wide) {
            faces32_.resize(count * 3, 0);
        } else {
            faces16_.resize(count * 3, 0);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    num_faces_ = count;
    ++revision_;
    return true;
}

// Swapping with an empty vector gives the memory back, which clear would not do. The faces are
// left in place, so they may name vertices that are gone until faces are set again.
void MeshData::free_vertices() {
    for (auto& a : arrays_) std::vector<f32>().swap(a);
    std::vector<vec4>().swap(particles_);
    num_vertices_ = 0;
    ++revision_;
}

void MeshData::free_faces() {
    std::vector<u16>().swap(faces16_);
    std::vector<u32>().swap(faces32_);
    num_faces_ = 0;
    ++revision_;
}

// Finds the first float of an attribute, or null when out of range. Interleaved, with a stride of
// 20 and dimensions starting 3, 3, 4, attribute 2 of vertex 5 is at float 5 * 20 + 3 + 3 = 106.
f32* MeshData::slot(u64 index, u32 attrib) {
    if (index >= num_vertices_ || attrib >= MESH_ATTRIB_COUNT) return nullptr;
    if (separate_) return arrays_[attrib].data() + index * dims_[attrib];
    u32 offset = 0;
    for (u32 a = 0; a < attrib; ++a) offset += dims_[a];
    return arrays_[0].data() + index * stride_ + offset;
}

// Reads as many components from v as the attribute stores and drops the rest.
bool MeshData::set_vertex(u64 index, u32 attrib, const f32 v[4]) {
    f32* s = slot(index, attrib);
    if (!s || !v) return false;
    std::copy(v, v + dims_[attrib], s);
    ++revision_;
    return true;
}

// Fills all four floats whatever the stored dimension: a three-component position (2, 3, 4) reads
// as (2, 3, 4, 1), while other attributes are padded with 0.
bool MeshData::get_vertex(u64 index, u32 attrib, f32 v[4]) const {
    const f32* s = slot(index, attrib);
    if (!s || !v) return false;
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = attrib == MESH_ATTRIB_POSITION ? 1.0f : 0.0f;
    std::copy(s, s + dims_[attrib], v);
    return true;
}

// All three indices are checked before any is written, so a refused face keeps its old values.
bool MeshData::set_face(u64 index, const u32 v[3]) {
    if (!v || index >= num_faces_) return false;
    if (v[0] >= num_vertices_ || v[1] >= num_vertices_ || v[2] >= num_vertices_) return false;
    ++revision_;
    for (u64 k = 0; k < 3; ++k) {
        if (faces_32bit_) {
            faces32_[index * 3 + k] = v[k];
        } else {
            faces16_[index * 3 + k] = static_cast<u16>(v[k]);
        }
    }
    return true;
}

bool MeshData::get_face(u64 index, u32 v[3]) const {
    if (!v || index >= num_faces_) return false;
    for (u64 k = 0; k < 3; ++k) v[k] = faces_32bit_ ? faces32_[index * 3 + k] : faces16_[index * 3 + k];
    return true;
}

// The stride is in floats, not bytes. Without vertices the result is null and both outputs are 0.
const f32* MeshData::positions(u64* stride, u32* components) const {
    const f32* first = slot(0, MESH_ATTRIB_POSITION);
    if (stride) *stride = first ? (separate_ ? dims_[MESH_ATTRIB_POSITION] : stride_) : 0;
    if (components) *components = first ? dims_[MESH_ATTRIB_POSITION] : 0;
    return first;
}

// Walks the whole list. It is needed because vertices can be reallocated in a smaller number after
// the faces were set, and copy_faces_from writes indices unchecked.
bool MeshData::faces_in_range() const {
    u32 f[3];
    for (u64 i = 0; i < num_faces_; ++i) {
        get_face(i, f);
        if (f[0] >= num_vertices_ || f[1] >= num_vertices_ || f[2] >= num_vertices_) return false;
    }
    return true;
}

// Without layout this mesh keeps its own params, and the values pass through get_vertex and
// set_vertex, which pad or cut them: a three-component position copied into four components gains
// a w of 1.
bool MeshData::copy_vertices_from(const MeshData& source, bool layout) {
    if (&source == this) return true;
    if (layout) params = source.params;
    if (!alloc_vertices(source.num_vertices())) return false;
    for (u64 i = 0; i < num_vertices_; ++i)
        for (u32 a = 0; a < MESH_ATTRIB_COUNT; ++a) {
            f32 v[4];
            source.get_vertex(i, a, v);
            set_vertex(i, a, v);
        }
    return true;
}

bool MeshData::copy_faces_from(const MeshData& source, bool layout) {
    if (&source == this) return true;
    // A 32-bit source may hold indices that 16 bits cannot.
    if (layout || source.faces_32bit()) params.force_face_u32 = source.faces_32bit() ? 1 : 0;
    if (!alloc_faces(source.num_faces(), false)) return false;
    // The writes below bypass set_face, so neither its revision count nor its range check applies
    // to them.
    ++revision_;
    for (u64 i = 0; i < num_faces_ * 3; ++i) {
        const u32 index = source.faces_32bit() ? source.faces32_[i] : source.faces16_[i];
        if (faces_32bit_) {
            faces32_[i] = index;
        } else {
            faces16_[i] = static_cast<u16>(index);
        }
    }
    return true;
}

// The four lists grow together, so an index valid for the positions is valid for the others;
// user_set_vertex checks only the positions for that reason.
u64 MeshData::user_add_vertex(const vec4& position) {
    user_.positions.push_back(position);
    user_.normals.emplace_back();
    user_.colors.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
    user_.uvs.emplace_back();
    return user_.positions.size() - 1;
}

bool MeshData::user_set_vertex(u64 index, u32 attrib, const vec4& v) {
    std::vector<vec4>* lists[kUserAttribs] = {&user_.positions, &user_.normals, &user_.colors, &user_.uvs};
    if (attrib >= kUserAttribs || index >= user_.positions.size()) return false;
    (*lists[attrib])[index] = v;
    return true;
}

// Indices are not checked until the build, so a face may be added before its vertices.
void MeshData::user_add_face(u32 a, u32 b, u32 c) { user_.faces.insert(user_.faces.end(), {a, b, c}); }

// Consumes the user lists even when it fails. One face index past the vertices refuses the whole
// build and leaves the mesh without vertices or faces.
bool MeshData::build_from_user_geometry() {
    UserGeometry g;
    std::swap(g, user_);
    free_faces();
    free_vertices();
    const u64 n = g.positions.size();
    for (u32 i : g.faces)
        if (i >= n) return false;
    // Vertices first, as alloc_faces picks its width from their count. When alloc_faces fails it
    // has freed its own lists, so only the vertices are left to release here.
    if (!alloc_vertices(n) || !alloc_faces(g.faces.size() / 3, false)) {
        free_vertices();
        return false;
    }
    const std::vector<vec4>* lists[kUserAttribs] = {&g.positions, &g.normals, &g.colors, &g.uvs};
    for (u64 i = 0; i < n; ++i)
        for (u32 a = 0; a < kUserAttribs; ++a) {
            const vec4& v = (*lists[a])[i];
            const f32 values[4] = {v.x, v.y, v.z, v.w};
            set_vertex(i, a, values);
        }
    for (u64 f = 0; f * 3 + 2 < g.faces.size(); ++f) set_face(f, &g.faces[f * 3]);
    return true;
}

// A size equal to the vertex count marks the particles as made. They start at the positions with w
// 1, and later position changes reach them only through update_vertex_particle_from_position.
bool MeshData::ensure_particles() {
    if (num_vertices_ == 0) return false;
    if (particles_.size() == num_vertices_) return true;
    try {
        particles_.resize(num_vertices_);
    } catch (const std::bad_alloc&) {
        particles_.clear();
        return false;
    }
    for (u64 i = 0; i < num_vertices_; ++i) {
        f32 p[4];
        get_vertex(i, MESH_ATTRIB_POSITION, p);
        particles_[i] = {p[0], p[1], p[2], 1.0f};
    }
    return true;
}

bool MeshData::set_vertex_particle(u64 index, const vec4& v) {
    if (index >= num_vertices_ || !ensure_particles()) return false;
    // Particle writes leave revision_ alone, so they do not make the GPU copies stale.
    particles_[index] = v;
    return true;
}

bool MeshData::set_vertex_particle_w(u64 index, f32 w) {
    if (index >= num_vertices_ || !ensure_particles()) return false;
    particles_[index].w = w;
    return true;
}

bool MeshData::get_vertex_particle(u64 index, vec4* v) {
    if (!v || index >= num_vertices_ || !ensure_particles()) return false;
    *v = particles_[index];
    return true;
}

bool MeshData::set_vertices_particle_w(f32 w) {
    if (!ensure_particles()) return false;
    for (vec4& p : particles_) p.w = w;
    return true;
}

// Takes x, y and z from the positions but keeps w, so vertices attached by a border stay attached.
bool MeshData::update_vertex_particle_from_position() {
    if (!ensure_particles()) return false;
    for (u64 i = 0; i < num_vertices_; ++i) {
        f32 p[4];
        get_vertex(i, MESH_ATTRIB_POSITION, p);
        particles_[i] = {p[0], p[1], p[2], particles_[i].w};
    }
    return true;
}

bool MeshData::vertex_particle_attach_border(i32 border) { return attach_border(border, false); }

bool MeshData::vertex_particle_attach_border_two_points(i32 border) { return attach_border(border, true); }

// Sets w to 0 for vertices on one side of the mesh: least x for left, greatest x for right, least
// z for top, greatest z for bottom. It finds the side first, then its two ends, then marks the
// vertices.
bool MeshData::attach_border(i32 border, bool ends_only) {
    if (border < MESH_PLANE_BORDER_LEFT || border > MESH_PLANE_BORDER_BOTTOM || !ensure_particles())
        return false;
    // The border runs across `along`, at the extreme of `across`.
    const bool on_x = border == MESH_PLANE_BORDER_LEFT || border == MESH_PLANE_BORDER_RIGHT;
    const bool least = border == MESH_PLANE_BORDER_LEFT || border == MESH_PLANE_BORDER_TOP;
    auto coords = [&](u64 i) {
        f32 p[4];
        get_vertex(i, MESH_ATTRIB_POSITION, p);
        return std::pair{on_x ? p[0] : p[2], on_x ? p[2] : p[0]};  // across, along
    };
    // Vertex 0 exists here, because ensure_particles fails on a mesh without vertices.
    f32 edge = coords(0).first;
    for (u64 i = 1; i < num_vertices_; ++i)
        edge = least ? std::min(edge, coords(i).first) : std::max(edge, coords(i).first);
    // The tolerance grows with the coordinate, as float rounding does: 1e-5 for an edge at 0.5,
    // 5e-4 for one at 50.
    const f32 eps = 1e-5f * std::max(1.0f, std::abs(edge));
    auto on_border = [&](u64 i) { return std::abs(coords(i).first - edge) <= eps; };
    f32 lo = 0, hi = 0;
    bool any = false;
    for (u64 i = 0; i < num_vertices_; ++i)
        if (on_border(i)) {
            const f32 a = coords(i).second;
            lo = any ? std::min(lo, a) : a;
            hi = any ? std::max(hi, a) : a;
            any = true;
        }
    for (u64 i = 0; i < num_vertices_; ++i) {
        if (!on_border(i)) continue;
        const f32 a = coords(i).second;
        const f32 end_eps = 1e-5f * std::max({1.0f, std::abs(lo), std::abs(hi)});
        // For a border running from -1 to 1, ends_only marks just the vertices at -1 and 1,
        // including duplicates at those points.
        if (!ends_only || std::abs(a - lo) <= end_eps || std::abs(a - hi) <= end_eps) particles_[i].w = 0.0f;
    }
    return true;
}

Mesh::Mesh(u32 type, u32 vertex_format) : Object(type, FAMILY_MESH), data_(std::make_unique<MeshData>()) {
    data_->params.vertex_format = vertex_format;
}

Mesh::~Mesh() = default;

// Takes effect at the next alloc_vertex_data; until then extend_vertices refuses to grow if the
// dimensions or the separate flag differ.
bool Mesh::set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params) {
    data_->params = params;
    return true;
}

const MeshDataVertexAttribsAllocParams& Mesh::get_vertex_alloc_params() const { return data_->params; }

void Mesh::set_vertex_alloc_params_num_vertices(u64 count) { data_->params.vertex_count = count; }

bool Mesh::alloc_vertex_data() { return data_->alloc_vertices(data_->params.vertex_count); }

bool Mesh::alloc_face_data(u64 count, bool keep) { return data_->alloc_faces(count, keep); }

// A mesh without user geometry counts as built. The bounds are redone even after a failure, to fit
// what the storage then holds.
bool Mesh::build(Node*) {
    const bool built = !data_->has_user_geometry() || data_->build_from_user_geometry();
    update_bounding_volume();
    return built;
}

u64 Mesh::get_num_vertices() const { return data_->num_vertices(); }

u64 Mesh::get_num_faces() const { return data_->num_faces(); }

}  // namespace tdc
