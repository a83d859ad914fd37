// What the PhysX kinds' actor bodies need that is no template: the engine objects they resolve and
// the poses they write onto 3D objects.

#include "api/physics/physx_actors.h"

#include "api/physics/physx_joints.h"

#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/mesh.h"
#include "tdc/node.h"

namespace tdn::physx {

// Turns engine ids into nodes and carries poses between the plugins' float arrays and 3D objects.
// Lookups go to window 0 or to the kernel's scene registry and give null on failure, so callers
// test the result before using it. A pose read from a plugin reaches an object through apply_pose
// or apply_pose_scaled, while object_pose goes the other way for kinematic targets. Quaternions
// are stored as x, y, z, w throughout.
tdc::Mesh* window_mesh(u32 mesh_id, const CallSite& site) {
    return static_cast<tdc::Mesh*>(window3d_node(0, mesh_id, tdc::NODE_TYPE_MESH, site));
}

tdc::Node* window_node_of_type(u32 node_id, u32 type, const CallSite& site) {
    Window3d* w = window3d_or_fail(0, site);
    return w ? w->node_of_type(node_id, type, site) : nullptr;
}

tdc::Node* scene_node_of_type(u32 node_id, u32 type, const CallSite& site) {
    Kernel* k = engine_kernel();
    if (!k) return fail_at(site, "no kernel state"), nullptr;
    tdc::Node* n = scene_registry_get_core_node(kernel_scene_registry(k), node_id);
    if (!n) return fail_at(site, "the scene has no node %u", node_id), nullptr;
    // Compares the node's own type for equality, so a node of a derived type is refused. Callers
    // downcast on the strength of this.
    if (n->get_type() != type)
        return fail_at(site, "node %u of the scene is of type %u, not %u", node_id, n->get_type(), type),
               nullptr;
    return n;
}

tdc::Object* window_object(u32 object_id, const CallSite& site) {
    return static_cast<tdc::Object*>(window3d_node(0, object_id, tdc::NODE_TYPE_OBJECT, site));
}

void write_components(const float* from, std::initializer_list<float*> outs) {
    int i = 0;
    for (float* out : outs) {
        if (out) *out = from[i];
        // The index advances for null pointers too, which keeps components aligned: outs {x, null,
        // z} receive from[0] and from[2]. The source must hold at least as many floats as there
        // are outs.
        ++i;
    }
}

void apply_pose(tdc::Object& object, const Pose& pose) {
    const tdc::quat q(pose.orientation[0], pose.orientation[1], pose.orientation[2], pose.orientation[3]);
    tdc::mat4 m;
    m.identity();
    m.from_quat(q);
    m.set_translate(pose.position[0], pose.position[1], pose.position[2]);
    // The object gets the pose twice, as a matrix and as separate position and quaternion; all are
    // built from the same Pose so that they agree.
    object.set_transform_v2(m, {pose.position[0], pose.position[1], pose.position[2], pose.position[3]}, q);
}

void apply_pose_scaled(tdc::Object& object, const Pose& pose, float sx, float sy, float sz) {
    object.set_scale(sx, sy, sz);
    // The position is scaled along with the object: a pose at (1, 2, 3) with scale 2 on each axis
    // lands at (2, 4, 6).
    object.set_position(pose.position[0] * sx, pose.position[1] * sy, pose.position[2] * sz);
    object.set_orientation(
        tdc::quat(pose.orientation[0], pose.orientation[1], pose.orientation[2], pose.orientation[3]));
}

void set_object_matrix(tdc::Object& object, const float* m) { object.set_transform(m); }

tdc::Node* bindable_object(u32 object_id, const CallSite& site) {
    Kernel* k = engine_kernel();
    // Unlike the failure at the end, this one returns null without a trace.
    if (!k) return nullptr;
    if (Window3d* w = kernel_get_window3d(k, 0)) {
        tdc::Node* n = scene_registry_get_core_node(w->registry.get(), object_id);
        // Derived types count here, unlike the exact match for the scene below. A window node of
        // another kind does not end the search; the same id is then tried in the scene.
        if (n && n->is_type_of(tdc::NODE_TYPE_OBJECT)) return n;
    }
    tdc::Node* n = scene_registry_get_core_node(kernel_scene_registry(k), object_id);
    if (n && n->get_type() == tdc::NODE_TYPE_MESH) return n;
    // Null is still a usable answer: actor_set_3d_object hands it to the plugin and returns true.
    fail_at(site, "object %u names no 3D object of window 0 and no mesh of the scene: the actor is unbound",
            object_id);
    return nullptr;
}

Pose object_pose(tdc::Object& object) {
    const tdc::mat4& m = object.get_absolute_transform();
    Pose pose;
    tdc::quat q;
    m.to_quat(q);
    // The translation sits in elements 12 to 14 of the matrix; w is set to 1 rather than read from
    // it.
    pose.position[0] = m[12];
    pose.position[1] = m[13];
    pose.position[2] = m[14];
    pose.position[3] = 1.0f;
    pose.orientation[0] = q.x;
    pose.orientation[1] = q.y;
    pose.orientation[2] = q.z;
    pose.orientation[3] = q.w;
    return pose;
}

}  // namespace tdn::physx

namespace tdn::physx {

Frame frame_of(const float* position, const float* angles) {
    Frame f;
    // Exactly three floats are read from each input, and neither pointer is checked, so both must
    // be non-null.
    for (int i = 0; i < 3; ++i) f.position[i] = position[i];
    tdc::quat q;
    q.from_euler(angles[0], angles[1], angles[2]);
    f.orientation[0] = q.x;
    f.orientation[1] = q.y;
    f.orientation[2] = q.z;
    f.orientation[3] = q.w;
    return f;
}

}  // namespace tdn::physx
