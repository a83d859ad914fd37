// An object's material list and the operations on its geometry, which a mesh keeps in its vertex
// and face storage (tdc/mesh.h).

#include <algorithm>
#include <cmath>

#include "tdc/bounding_volume.h"
#include "tdc/lighting.h"
#include "tdc/log.h"
#include "tdc/mesh.h"

namespace tdc {

// ---- Materials ----

Object::~Object() { remove_all_materials(nullptr, nullptr); }

// The list holds one reference for each material and no material twice, so a single
// remove_material fully undoes an add.
bool Object::add_material(Material* material, Node*) {
    if (!material || std::find(materials_.begin(), materials_.end(), material) != materials_.end())
        return false;
    material->add_ref();
    materials_.push_back(material);
    return true;
}

bool Object::remove_material(Material* material, Node*) {
    auto it = std::find(materials_.begin(), materials_.end(), material);
    if (it == materials_.end()) return false;
    // Taken out of the list before the release, since the list's reference may be the last one and
    // the pointer must not stay behind.
    materials_.erase(it);
    material->release();
    return true;
}

void Object::remove_all_materials(Node*, Node*) {
    std::vector<Material*> gone;
    // The list is emptied before the first release, so code that runs during a release cannot find
    // a material that is already given up.
    gone.swap(materials_);
    for (Material* m : gone) m->release();
}

Material* Object::get_material_by_index(u64 index) const {
    return index < materials_.size() ? materials_[index] : nullptr;
}

void Object::set_all_materials_texture_unit_offset(u64 offset, Node*) {
    for (Material* m : materials_) m->set_texture_unit_offset(offset);
}

// ---- Geometry ----

namespace {

// The type test guards the static_cast. An object that is no mesh yields null, which makes the
// geometry operations below do nothing and the counts 0.
MeshData* geometry_of(Object* o) {
    return o->is_type_of(NODE_TYPE_MESH) ? static_cast<Mesh*>(o)->get_mesh_data() : nullptr;
}

vec4 read(const MeshData& d, u64 i, u32 attrib) {
    f32 v[4];
    d.get_vertex(i, attrib, v);
    return {v[0], v[1], v[2], v[3]};
}

void write(MeshData& d, u64 i, u32 attrib, const vec4& v) {
    const f32 values[4] = {v.x, v.y, v.z, v.w};
    d.set_vertex(i, attrib, values);
}

// Every vertex's attribute through `change`.
template <class Change>
void each_vertex(MeshData& d, u32 attrib, Change&& change) {
    for (u64 i = 0; i < d.num_vertices(); ++i) write(d, i, attrib, change(read(d, i, attrib)));
}

vec4 unit(vec4 v) {
    v.normalize();
    return v;
}

// The winding decides the side: corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1), so the
// normal points to where the corners run counterclockwise. The indices must be in range;
// compute_faces_normal checks them first.
vec4 face_normal(const MeshData& d, const u32 f[3]) {
    const vec4 a = read(d, f[0], MESH_ATTRIB_POSITION);
    const vec4 b = read(d, f[1], MESH_ATTRIB_POSITION);
    const vec4 c = read(d, f[2], MESH_ATTRIB_POSITION);
    return unit((b - a).cross(c - a));
}

// The mesh's bounding volume after its positions changed: the box around the vertices.
void bound_vertices(Object& o, const MeshData& d) {
    // Without vertices there is no box to take, so the old volume stays.
    if (d.num_vertices() == 0) return;
    vec4 lo = read(d, 0, MESH_ATTRIB_POSITION), hi = lo;
    for (u64 i = 1; i < d.num_vertices(); ++i) {
        const vec4 p = read(d, i, MESH_ATTRIB_POSITION);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 1.0f};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 1.0f};
    }
    o.bounding_volume_set_aabb_min({lo.x, lo.y, lo.z, 1.0f});
    o.bounding_volume_set_aabb_max({hi.x, hi.y, hi.z, 1.0f});
    // Comes after both corners are set, as the centre and the radius are derived from them.
    o.bounding_volume_update(true);
}

// The direction d through the upper 3x3 of m (w = 0).
vec4 turn(const mat4& m, const vec4& d) {
    // Leaves out the translation, which must not shift a direction. It suits normals under a
    // rotation; scaling needs the division in scale_vertices_position instead.
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z, 0.0f};
}

// The sum of the counts of the object and of every object below it.
u64 subtree_count(Node* n, u64 (Object::*count)(Node*)) {
    // A node that is no object counts 0 itself, but its children are still visited, so meshes
    // below a plain node are included.
    u64 total = n->is_type_of(NODE_TYPE_OBJECT) ? (static_cast<Object*>(n)->*count)(nullptr) : 0;
    for (u64 i = 0; i < n->get_num_children(); ++i) total += subtree_count(n->get_child(i), count);
    return total;
}

}  // namespace

u64 Object::get_num_vertices(Node*) {
    const MeshData* d = geometry_of(this);
    return d ? d->num_vertices() : 0;
}

u64 Object::get_num_faces(Node*) {
    const MeshData* d = geometry_of(this);
    return d ? d->num_faces() : 0;
}

u64 Object::get_num_vertices_v2(Node*) { return subtree_count(this, &Object::get_num_vertices); }
u64 Object::get_num_faces_v2(Node*) { return subtree_count(this, &Object::get_num_faces); }

void Object::compute_faces_normal(Node*) {
    const MeshData* d = geometry_of(this);
    face_normals_.clear();
    if (!d) return;
    // One entry per face, at the face's own index. A face that cannot be read or names a vertex
    // out of range keeps its default entry, so the indices stay aligned.
    face_normals_.resize(d->num_faces());
    for (u64 j = 0; j < d->num_faces(); ++j) {
        u32 f[3];
        if (d->get_face(j, f) && f[0] < d->num_vertices() && f[1] < d->num_vertices() &&
            f[2] < d->num_vertices())
            face_normals_[j] = face_normal(*d, f);
    }
}

void Object::compute_vertices_normal(Node* node) {
    MeshData* d = geometry_of(this);
    if (!d) return;
    // Has to run first: the sums below read face_normals_[j] for each face of the mesh.
    compute_faces_normal(node);
    std::vector<vec4> sums(d->num_vertices());
    for (u64 j = 0; j < d->num_faces(); ++j) {
        u32 f[3];
        if (!d->get_face(j, f)) continue;
        // Unit normals are added, so each face weighs the same whatever its area. Indices past the
        // last vertex are passed over.
        for (u32 v : f)
            if (v < sums.size()) sums[v] = sums[v] + face_normals_[j];
    }
    for (u64 i = 0; i < sums.size(); ++i) {
        vec4 n = unit(sums[i]);
        n.w = 0.0f;
        // Only degenerate faces (or none) name it: no direction to take, so it keeps its own.
        if (n.length() > 0.0f) write(*d, i, MESH_ATTRIB_NORMAL, n);
    }
}

void Object::average_vertices_normal(f32 angle, Node*) {
    MeshData* d = geometry_of(this);
    // Written as a negation so that a NaN angle is refused along with negative ones.
    if (!d || !(angle >= 0.0f)) return;
    constexpr f32 kSamePosition = 1e-5f;
    // The angle is in degrees and capped at 180, past which the cosine would rise again. 60 gives
    // a limit of about 0.5. The small margin lets equal normals pass at angle 0 despite rounding.
    const f32 min_cos = std::cos(std::min(angle, 180.0f) * 3.14159265f / 180.0f) - 1e-6f;
    const u64 n = d->num_vertices();
    // Works on copies and writes only at the end, so each average uses the original normals and
    // does not depend on the order of the vertices.
    std::vector<vec4> positions(n), normals(n);
    for (u64 i = 0; i < n; ++i) {
        positions[i] = read(*d, i, MESH_ATTRIB_POSITION);
        normals[i] = unit(read(*d, i, MESH_ATTRIB_NORMAL));
    }
    // Sorted by x, so that coincident vertices are found among near neighbours.
    std::vector<u64> order(n);
    for (u64 i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](u64 a, u64 b) { return positions[a].x < positions[b].x; });
    // Returns false only when j is too far away in x; as the order is sorted by x, all those
    // beyond it are too far as well and the walk can stop. A neighbour within reach that fails the
    // distance or angle test is skipped, but the walk goes on.
    auto take = [&](u64 i, u64 j, vec4& sum) {
        if (std::fabs(positions[j].x - positions[i].x) > kSamePosition) return false;  // past reach
        if ((positions[j] - positions[i]).length() <= kSamePosition && normals[j].dot(normals[i]) >= min_cos)
            sum = sum + normals[j];
        return true;
    };
    std::vector<vec4> averaged(n);
    for (u64 k = 0; k < n; ++k) {
        const u64 i = order[k];
        vec4 sum = normals[i];
        // Walks down from k, then up from it, with the work done in the loop conditions. The test
        // m-- > 0 looks at m before the decrement, so the unsigned index ends cleanly at 0.
        for (u64 m = k; m-- > 0 && take(i, order[m], sum);) {}
        for (u64 m = k + 1; m < n && take(i, order[m], sum); ++m) {}
        averaged[i] = unit(sum);
        averaged[i].w = 0.0f;
    }
    for (u64 i = 0; i < n; ++i) write(*d, i, MESH_ATTRIB_NORMAL, averaged[i]);
}

void Object::translate_vertices_position(const vec3& v, Node*) {
    MeshData* d = geometry_of(this);
    if (!d) return;
    each_vertex(*d, MESH_ATTRIB_POSITION, [&](vec4 p) { return vec4{p.x + v.x, p.y + v.y, p.z + v.z, p.w}; });
    bound_vertices(*this, *d);
}

void Object::scale_vertices_position(const vec4& v, Node*) {
    MeshData* d = geometry_of(this);
    if (!d) return;
    each_vertex(*d, MESH_ATTRIB_POSITION, [&](vec4 p) { return vec4{p.x * v.x, p.y * v.y, p.z * v.z, p.w}; });
    // Normals are divided by the factors so that they stay perpendicular to the stretched surface:
    // with (2, 1, 1), the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0) and then (0.447,
    // 0.894, 0) at unit length. A factor of 0 leaves its component undivided.
    each_vertex(*d, MESH_ATTRIB_NORMAL, [&](vec4 n) {
        vec4 out{v.x != 0 ? n.x / v.x : n.x, v.y != 0 ? n.y / v.y : n.y, v.z != 0 ? n.z / v.z : n.z, 0.0f};
        return unit(out);
    });
    bound_vertices(*this, *d);
}

void Object::rotate_vertices_position(const quat& q, Node*) {
    MeshData* d = geometry_of(this);
    if (!d) return;
    mat4 m;
    m.from_quat(q);
    each_vertex(*d, MESH_ATTRIB_POSITION, [&](vec4 p) { return transform_point(m, p); });
    // The normals turn with the same matrix as the positions, or lighting would still follow the
    // old pose.
    each_vertex(*d, MESH_ATTRIB_NORMAL, [&](vec4 n) { return turn(m, n); });
    bound_vertices(*this, *d);
}

void Object::rotate_vertices_position(f32 x, f32 y, f32 z, Node* node) {
    quat q;
    q.from_euler(x, y, z);
    rotate_vertices_position(q, node);
}

void Object::set_vertices_color(const vec4& colour, Node*) {
    if (MeshData* d = geometry_of(this)) each_vertex(*d, MESH_ATTRIB_COLOR, [&](vec4) { return colour; });
}

void Object::flip_faces(Node*) {
    MeshData* d = geometry_of(this);
    if (!d) return;
    for (u64 j = 0; j < d->num_faces(); ++j) {
        u32 f[3];
        if (!d->get_face(j, f)) continue;
        // Swapping two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1).
        std::swap(f[1], f[2]);
        d->set_face(j, f);
    }
    // The stored face normals are negated to match the new winding. The normals at the vertices
    // are left alone; flip_vertex_normals turns those.
    for (vec4& n : face_normals_) n = n * -1.0f;
}

void Object::flip_vertex_normals(Node*) {
    if (MeshData* d = geometry_of(this))
        each_vertex(*d, MESH_ATTRIB_NORMAL, [](vec4 n) { return vec4{-n.x, -n.y, -n.z, n.w}; });
}

void Object::dump_all_vertices() {
    const MeshData* d = geometry_of(this);
    // An object that is no mesh logs a count of 0, and the loop that reads through d is then not
    // entered.
    const u64 n = d ? d->num_vertices() : 0;
    LogMgr& log = LogMgr::get();
    log.tracef("object %u: %llu vertices", getid(), static_cast<unsigned long long>(n));
    for (u64 i = 0; i < n; ++i) {
        const vec4 p = read(*d, i, MESH_ATTRIB_POSITION), nm = read(*d, i, MESH_ATTRIB_NORMAL);
        const vec4 c = read(*d, i, MESH_ATTRIB_COLOR), uv = read(*d, i, MESH_ATTRIB_UV0);
        log.trace_simplef(
            "vertex %llu: position (%g, %g, %g, %g) normal (%g, %g, %g) color (%g, %g, %g, %g) "
            "uv (%g, %g)",
            static_cast<unsigned long long>(i), p.x, p.y, p.z, p.w, nm.x, nm.y, nm.z, c.x, c.y, c.z, c.w,
            uv.x, uv.y);
    }
}

void Object::dump_all_faces() {
    const MeshData* d = geometry_of(this);
    const u64 n = d ? d->num_faces() : 0;
    LogMgr& log = LogMgr::get();
    log.tracef("object %u: %llu faces", getid(), static_cast<unsigned long long>(n));
    for (u64 j = 0; j < n; ++j) {
        // Starts at zeros, so a face that get_face does not fill in is logged as 0 0 0.
        u32 f[3] = {};
        d->get_face(j, f);
        log.trace_simplef("face %llu: %u %u %u", static_cast<unsigned long long>(j), f[0], f[1], f[2]);
    }
}

}  // namespace tdc
