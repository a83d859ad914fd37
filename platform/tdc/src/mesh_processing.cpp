// Tweening, subsets, meshlets and face order of meshes.
#include "tdc/mesh_processing.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

// A full copy of the faces, so that callers can write them back in a new order without overwriting
// one they still have to read.
std::vector<std::array<u32, 3>> faces_of(const MeshData& data) {
    std::vector<std::array<u32, 3>> faces(data.num_faces());
    for (u64 f = 0; f < faces.size(); ++f) data.get_face(f, faces[f].data());
    return faces;
}

// Union-find lookup with path halving: each step points v at its grandparent. With the chain 3, 2,
// 1, 0, a lookup of 3 sets parent[3] to 1, moves to 1, and ends at 0.
u32 root(std::vector<u32>& parent, u32 v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
}

}  // namespace

// Groups faces that are linked through shared vertex indices and rewrites the face order so that
// each group is one contiguous run. Vertices at equal positions but with different indices don't
// link. Faces (0,1,2), (3,4,5), (2,6,7) give the runs {0, 2} and {2, 1}, the third face moving up
// to second place. With an index out of range the subsets stay empty and the faces untouched.
void MeshParts::build_subsets(MeshData* data) {
    subsets.clear();
    if (!data->faces_in_range()) return;
    const auto faces = faces_of(*data);
    std::vector<u32> parent(data->num_vertices());
    std::iota(parent.begin(), parent.end(), 0u);
    for (const auto& f : faces) {
        // r stays a root through both unions, since only the roots of the other two corners are
        // redirected to it.
        const u32 r = root(parent, f[0]);
        parent[root(parent, f[1])] = r;
        parent[root(parent, f[2])] = r;
    }
    std::vector<i64> subset_of_root(parent.size(), -1);
    std::vector<std::vector<u32>> members;
    for (u32 f = 0; f < faces.size(); ++f) {
        // Roots are read only after all unions are done. Groups are numbered by their first face,
        // and faces keep their relative order within a group.
        const u32 r = root(parent, faces[f][0]);
        if (subset_of_root[r] < 0) {
            subset_of_root[r] = static_cast<i64>(members.size());
            members.emplace_back();
        }
        members[static_cast<size_t>(subset_of_root[r])].push_back(f);
    }
    u64 next = 0;
    for (const auto& m : members) {
        subsets.push_back({next, m.size()});
        for (u32 f : m) data->set_face(next++, faces[f].data());
    }
}

// Greedy, in face order: a face goes into the current meshlet or starts a new one. A limit below
// three vertices or one triangle could not hold a single face, so it fails, leaving the earlier
// meshlets in place.
bool MeshParts::build_meshlets(const MeshData& data, u32 max_vertices, u32 max_triangles) {
    if (max_vertices < 3 || max_triangles == 0 || !data.faces_in_range()) return false;
    std::vector<Meshlet> made;
    Meshlet current;
    auto local = [](Meshlet& m, u32 v) {
        const auto it = std::find(m.vertices.begin(), m.vertices.end(), v);
        if (it != m.vertices.end()) return static_cast<u32>(it - m.vertices.begin());
        m.vertices.push_back(v);
        return static_cast<u32>(m.vertices.size() - 1);
    };
    for (const auto& f : faces_of(data)) {
        // Counts the vertices this face would add, a repeated index once: (5,5,6) adds two to an
        // empty meshlet.
        u32 fresh = 0;
        for (int k = 0; k < 3; ++k)
            fresh +=
                std::find(current.vertices.begin(), current.vertices.end(), f[k]) == current.vertices.end() &&
                        std::find(f.begin(), f.begin() + k, f[k]) == f.begin() + k
                    ? 1
                    : 0;
        // An empty meshlet never trips this, as one face fits the limits checked above. With
        // max_vertices 4, (0,1,2) and (2,1,3) share a meshlet; (3,4,5) would make six vertices and
        // starts the next.
        if (current.vertices.size() + fresh > max_vertices ||
            current.indices.size() / 3 + 1 > max_triangles) {
            made.push_back(std::move(current));
            current = {};
        }
        for (u32 v : f) current.indices.push_back(local(current, v));
    }
    if (!current.indices.empty()) made.push_back(std::move(current));
    meshlets = std::move(made);
    return true;
}

// Needs the full definition of MeshParts in scope; deleting through an incomplete type would not
// run its destructor.
void MeshPartsDeleter::operator()(MeshParts* parts) const { delete parts; }

// Created on first use. The const getters read parts_ directly and take null as nothing built yet.
MeshParts& Mesh::parts() {
    if (!parts_) parts_.reset(new MeshParts);
    return *parts_;
}

// Pairs vertices by index, so both meshes need the same vertex count. Faces and the attributes not
// blended here come from a. t is not clamped: 2 and 6 at 0.25 give 3, at 1.5 they give 8.
bool Mesh::do_linear_tweening(Mesh* a, Mesh* b, f32 t) {
    if (!a || !b) return false;
    const MeshData& da = *a->get_mesh_data();
    const MeshData& db = *b->get_mesh_data();
    if (da.num_vertices() != db.num_vertices()) return false;
    // Blending into a separate buffer lets this mesh be a or b itself, since it is written only
    // after the last read.
    MeshData blended;
    if (!blended.copy_vertices_from(da, true) || !blended.copy_faces_from(da, true)) return false;
    for (u64 i = 0; i < da.num_vertices(); ++i) {
        for (u32 attrib : {MESH_ATTRIB_POSITION, MESH_ATTRIB_NORMAL}) {
            f32 p[4], q[4];
            da.get_vertex(i, attrib, p);
            db.get_vertex(i, attrib, q);
            vec4 v{p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t, p[2] + (q[2] - p[2]) * t,
                   p[3] + (q[3] - p[3]) * t};
            if (attrib == MESH_ATTRIB_NORMAL) v.normalize();
            const f32 out[4] = {v.x, v.y, v.z, v.w};
            blended.set_vertex(i, attrib, out);
        }
    }
    MeshData* target = get_mesh_data();
    return target->copy_vertices_from(blended, true) && target->copy_faces_from(blended, true);
}

void Mesh::init_subsets() { parts().build_subsets(get_mesh_data()); }

bool Mesh::render_subset_geometry_draw(Renderer* renderer, u64 subset) {
    if (!renderer || subset >= get_num_subsets() || !get_mesh_data()->faces_in_range()) return false;
    const MeshParts::Subset& s = parts_->subsets[subset];
    // The face data can change after the subsets were built, so the stored range is checked again
    // before it becomes index offsets: first face 2 with one face draws 3 indices from index 6.
    if (s.first_face + s.num_faces > get_mesh_data()->num_faces()) return false;
    VertexLayout layout;
    return get_mesh_data()->gpu_copy(renderer, &layout) && renderer->set_vertex_layout(&layout) &&
           renderer->draw_indexed(PRIMITIVE_TRIANGLES, static_cast<u32>(s.first_face * 3),
                                  static_cast<u32>(s.num_faces * 3), 1);
}

bool Mesh::render_subset_geometry(Renderer* renderer, u64 subset) {
    return render_geometry_prepare(renderer) && render_subset_geometry_draw(renderer, subset);
}

// The finish call comes first in the return expression so that it runs even when preparing or
// drawing failed.
bool Mesh::render_subset(Renderer* renderer, u64 subset) {
    const bool drawn = render_subset_geometry(renderer, subset);
    return render_geometry_finish(renderer) && drawn;
}
u64 Mesh::get_num_subsets() const { return parts_ ? parts_->subsets.size() : 0; }

bool Mesh::generate_meshlets(u32 max_vertices, u32 max_triangles) {
    return parts().build_meshlets(*get_mesh_data(), max_vertices, max_triangles);
}
u64 Mesh::meshlet_get_count() const { return parts_ ? parts_->meshlets.size() : 0; }
u64 Mesh::meshlet_get_vertex_count(u64 meshlet) const {
    return meshlet < meshlet_get_count() ? parts_->meshlets[meshlet].vertices.size() : 0;
}
u64 Mesh::meshlet_get_index_count(u64 meshlet) const {
    return meshlet < meshlet_get_count() ? parts_->meshlets[meshlet].indices.size() : 0;
}
// A missing meshlet has a count of 0, so this one comparison covers both arguments. 0 is also a
// valid vertex number; callers tell the two apart by the count.
u32 Mesh::meshlet_get_vertex(u64 meshlet, u64 i) const {
    return i < meshlet_get_vertex_count(meshlet) ? parts_->meshlets[meshlet].vertices[i] : 0;
}
// The result is a position in the meshlet's own vertex list; meshlet_get_vertex turns it into a
// vertex of the mesh.
u32 Mesh::meshlet_get_index(u64 meshlet, u64 i) const {
    return i < meshlet_get_index_count(meshlet) ? parts_->meshlets[meshlet].indices[i] : 0;
}

void Mesh::set_render_wireframe_quad_state(bool state) { parts().wireframe_quad = state; }
bool Mesh::get_render_wireframe_quad_state() const { return parts_ && parts_->wireframe_quad; }

// Sorts faces by their smallest vertex index, ties keeping their order; corners stay in place
// within a face, so winding is kept. Subsets are ranges of face numbers, so init_subsets has to
// come after this call.
void Mesh::optimize_faces(i32) {
    MeshData* data = get_mesh_data();
    if (!data->faces_in_range()) return;
    auto faces = faces_of(*data);
    std::stable_sort(faces.begin(), faces.end(), [](const auto& x, const auto& y) {
        return *std::min_element(x.begin(), x.end()) < *std::min_element(y.begin(), y.end());
    });
    for (u64 f = 0; f < faces.size(); ++f) data->set_face(f, faces[f].data());
}

}  // namespace tdc
