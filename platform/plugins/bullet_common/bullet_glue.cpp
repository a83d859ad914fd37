/*
 * Checks numbers before they reach Bullet, copies a mesh node's geometry into Bullet shapes, and
 * writes Bullet transforms out to objects and float arrays. Both copies first pass through
 * checked_data, which settles node type, emptiness and face indices, and then read each position
 * through position(), which refuses non-finite values. Failures come back as a null pointer or a
 * reason text, with no exception thrown here. The functions keep no state between calls, and the
 * finished shapes belong to the caller.
 */
#include "bullet_glue.h"

#include <vector>

#include "tdc/mesh.h"
#include "tdc/node.h"

namespace bullet_glue {

bool all_finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

const char* point_problem(const btVector3& p, float max_coordinate) {
    // Finiteness comes first because a NaN compares false with everything and would slip through
    // the range test below.
    if (!finite(p)) return "is not finite";
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i]) > max_coordinate) return "lies too far from the origin";
    return nullptr;
}

const char* size_problem(float size, float max_coordinate) {
    if (!finite(size)) return "is not finite";
    // Refuses zero as well as negative sizes.
    if (!(size > 0.0f)) return "is not greater than 0";
    if (size > max_coordinate) return "is too large";
    return nullptr;
}

namespace {

// The mesh's storage when it has faces that name its vertices and finite positions.
const tdc::MeshData* checked_data(tdc::Node* node, const char** why) {
    *why = nullptr;
    // The comma expression stores the reason and then yields nullptr as the return value.
    if (!node || !node->is_type_of(tdc::NODE_TYPE_MESH)) return *why = "the node is no mesh", nullptr;
    const tdc::MeshData* data = static_cast<tdc::Mesh*>(node)->get_mesh_data();
    if (!data || data->num_faces() == 0 || data->num_vertices() == 0)
        return *why = "the mesh has no face", nullptr;
    // Both copies rely on this: copy_hull indexes its used flags by these numbers without a
    // further check.
    if (!data->faces_in_range()) return *why = "a face of the mesh names a vertex it does not have", nullptr;
    return data;
}

bool position(const tdc::MeshData& data, tdc::u64 vertex, btVector3* out) {
    float v[4] = {};
    if (!data.get_vertex(vertex, tdc::MESH_ATTRIB_POSITION, v)) return false;
    *out = btVector3(v[0], v[1], v[2]);
    return finite(*out);
}

}  // namespace

// Every vertex is read here, even one no face names, so a stray non-finite vertex refuses the
// whole mesh; copy_hull would skip it.
std::unique_ptr<btTriangleMesh> copy_triangles(tdc::Node* node, const char** why) {
    const tdc::MeshData* data = checked_data(node, why);
    if (!data) return nullptr;
    // 32-bit indices, and three floats per vertex instead of four.
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    mesh->preallocateVertices(static_cast<int>(data->num_vertices()));
    // Three indices per face: 12 faces reserve 36.
    mesh->preallocateIndices(static_cast<int>(3 * data->num_faces()));
    for (tdc::u64 i = 0; i < data->num_vertices(); ++i) {
        btVector3 p;
        if (!position(*data, i, &p)) return *why = "a vertex position is not finite", nullptr;
        // False turns off the merging of equal positions, so vertex i of the mesh stays vertex i
        // here. The face indices added below depend on that.
        mesh->findOrAddVertex(p, false);
    }
    for (tdc::u64 f = 0; f < data->num_faces(); ++f) {
        tdc::u32 v[3] = {};
        data->get_face(f, v);
        mesh->addTriangleIndices(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]));
    }
    return mesh;
}

std::unique_ptr<btConvexHullShape> copy_hull(tdc::Node* node, const char** why) {
    const tdc::MeshData* data = checked_data(node, why);
    if (!data) return nullptr;
    // One flag per vertex, set when a face names it; unflagged vertices would otherwise widen the
    // hull.
    std::vector<bool> used(data->num_vertices(), false);
    for (tdc::u64 f = 0; f < data->num_faces(); ++f) {
        tdc::u32 v[3] = {};
        data->get_face(f, v);
        for (tdc::u32 i : v) used[i] = true;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    for (tdc::u64 i = 0; i < data->num_vertices(); ++i) {
        if (!used[i]) continue;
        btVector3 p;
        if (!position(*data, i, &p)) return *why = "a vertex position is not finite", nullptr;
        // False postpones the bounding box update, which then runs once after the loop and not for
        // each point.
        hull->addPoint(p, false);
    }
    hull->recalcLocalAabb();
    return hull;
}

void move_object(const btTransform& transform, tdc::Object& object) {
    const btVector3& p = transform.getOrigin();
    const btQuaternion q = transform.getRotation();
    object.set_position_orientation(p.x(), p.y(), p.z(), tdc::quat(q.x(), q.y(), q.z(), q.w()));
}

void write_matrix(const btTransform& transform, float* matrix) { transform.getOpenGLMatrix(matrix); }

void write_quaternion(const btQuaternion& q, float* out) {
    out[0] = q.x();
    out[1] = q.y();
    out[2] = q.z();
    out[3] = q.w();
}

// Each part is written independently, so a caller can ask for the orientation alone by passing
// null for the other two.
void write_transform(const btTransform& transform, float* matrix, float* position, float* orientation) {
    if (matrix) write_matrix(transform, matrix);
    if (position)
        for (int i = 0; i < 3; ++i) position[i] = transform.getOrigin()[i];
    if (orientation) write_quaternion(transform.getRotation(), orientation);
}

}  // namespace bullet_glue
