#pragma once
// The shared bodies of the PhysX kinds' materials, actors and poses (see physx_common.h): the
// forwarders, the creators with their scene add, the pose setters and getters with their preset
// buffers, the apply exports, the 3D-object binding and the kinematic target from an object.

#include <initializer_list>

#include "api/physics/physx_common.h"
#include "tdc/math.h"

namespace tdc {
class Object;
}

namespace tdn::physx {

#define TDN_PHYSX_STRIP(...) __VA_ARGS__
// A cached-only forwarder: false while the kind is absent, else the operation's answer (true for
// an operation without one).
#define TDN_PHYSX_FORWARD(name, params, args)                                             \
    template <class T>                                                                    \
    bool name(TDN_PHYSX_STRIP params, const CallSite& site = CallSite::current()) {       \
        return on_cached<T>([=](auto& p) { return p.name(TDN_PHYSX_STRIP args); }, site); \
    }

TDN_PHYSX_FORWARD(kill_material, (int material), (material))
TDN_PHYSX_FORWARD(update_material, (int material, float s, float d, float r), (material, s, d, r))
TDN_PHYSX_FORWARD(actor_set_material, (int actor, int material), (actor, material))
TDN_PHYSX_FORWARD(scene_add_actor, (int scene, int actor), (scene, actor))
TDN_PHYSX_FORWARD(scene_remove_actor, (int scene, int actor), (scene, actor))
TDN_PHYSX_FORWARD(kill_actor, (int actor), (actor))
TDN_PHYSX_FORWARD(actor_set_stabilization_threshold, (int actor, float v), (actor, v))
TDN_PHYSX_FORWARD(actor_set_sleep_threshold, (int actor, float v), (actor, v))
TDN_PHYSX_FORWARD(actor_get_sleep_threshold, (int actor, float* v), (actor, v))
TDN_PHYSX_FORWARD(actor_is_sleeping, (int actor, int* v), (actor, v))
TDN_PHYSX_FORWARD(actor_put_to_sleep, (int actor), (actor))
TDN_PHYSX_FORWARD(actor_wake_up, (int actor, float v), (actor, v))
TDN_PHYSX_FORWARD(actor_set_linear_damping, (int actor, float v), (actor, v))
TDN_PHYSX_FORWARD(actor_set_angular_damping, (int actor, float v), (actor, v))
TDN_PHYSX_FORWARD(actor_update_mass, (int actor, float v), (actor, v))
TDN_PHYSX_FORWARD(actor_set_linear_velocity, (int actor, float x, float y, float z), (actor, x, y, z))
TDN_PHYSX_FORWARD(actor_get_linear_velocity, (int actor, float* v), (actor, v))
TDN_PHYSX_FORWARD(actor_get_linear_speed2, (int actor, float* v), (actor, v))
TDN_PHYSX_FORWARD(actor_set_angular_velocity, (int actor, float x, float y, float z), (actor, x, y, z))
TDN_PHYSX_FORWARD(actor_get_angular_velocity, (int actor, float* v), (actor, v))
TDN_PHYSX_FORWARD(actor_get_angular_speed2, (int actor, float* v), (actor, v))
TDN_PHYSX_FORWARD(actor_set_kinematic_state, (int actor, bool on), (actor, on))
TDN_PHYSX_FORWARD(actor_enable_ccd, (int actor, bool on), (actor, on))
TDN_PHYSX_FORWARD(actor_set_solver_iterations, (int actor, int position, int velocity),
                  (actor, position, velocity))
TDN_PHYSX_FORWARD(actor_set_max_depenetration_velocity, (int actor, float v), (actor, v))
TDN_PHYSX_FORWARD(actor_set_gravity_state, (int actor, bool on), (actor, on))
TDN_PHYSX_FORWARD(actor_set_kinematic_target,
                  (int actor, float x, float y, float z, float ax, float ay, float az),
                  (actor, x, y, z, ax, ay, az))
TDN_PHYSX_FORWARD(actor_set_kinematic_target_v2,
                  (int actor, float x, float y, float z, float qx, float qy, float qz, float qw),
                  (actor, x, y, z, qx, qy, qz, qw))
TDN_PHYSX_FORWARD(actor_add_force, (int actor, float x, float y, float z, int mode), (actor, x, y, z, mode))
TDN_PHYSX_FORWARD(actor_add_force_at_position,
                  (int actor, float fx, float fy, float fz, float px, float py, float pz, int mode),
                  (actor, fx, fy, fz, px, py, pz, mode))
// The caller's pointers go to the plugin, which skips null ones.
TDN_PHYSX_FORWARD(actor_get_contact_info, (int actor, int* count, float* position), (actor, count, position))

#undef TDN_PHYSX_FORWARD

template <class T>
void actor_clear_forces(int actor, const CallSite& site = CallSite::current()) {
    on_cached<T>([=](auto& p) { p.actor_clear_forces(actor); }, site);
}

// A material's id is written when the out-pointer is not null, 0 and below included; true once the
// plugin made one.
template <class T>
bool create_material(int* material, float s, float d, float r, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    return id_written(p->create_material(s, d, r), material, "material", site);
}

// An actor creator's tail: a new actor goes into the scene (scene > 0 asked for it; the add's answer
// is not the creator's) and its id out; a refusal writes nothing.
template <class T>
bool actor_made(Plugin<T>& p, int id, int* out, int scene, bool add, const CallSite& site) {
    if (id <= 0) return fail_at(site, "the plugin made no actor (it answered %d)", id);
    if (add) p.scene_add_actor(scene, id);
    *out = id;
    return true;
}

// The four primitive shapes: `make` calls the create operation; `add` whether the export has a scene.
template <class T, class Make>
bool create_actor(int scene, bool add, int* out, Make&& make, const CallSite& site) {
    Plugin<T>* p = cached<T>(site);
    if (!p || !has_id_out(out, "actor", site)) return false;
    return actor_made<T>(*p, make(*p), out, scene, add, site);
}

// A mesh node of window 0 (family 6) for the mesh creators.
tdc::Mesh* window_mesh(u32 mesh_id, const CallSite& site);
// The node of window 0's registry copy, or of the kernel's scene registry, whose own type is exactly
// `type`; null, traced, for none.
tdc::Node* window_node_of_type(u32 node_id, u32 type, const CallSite& site);
tdc::Node* scene_node_of_type(u32 node_id, u32 type, const CallSite& site);

// The mesh creators: the mesh resolved first (false without it); the id written only when the
// plugin made an actor. PhysX 3 and 4 then answer true once the mesh was found, PhysX 5 only for an
// actor made.
template <class T>
bool create_actor_mesh(int scene, bool add, int* out, int mesh_id, int flag, float x, float y, float z,
                       float density, int material, const CallSite& site) {
    Plugin<T>* p = nullptr;
    if constexpr (T::mesh_from_record)
        p = recorded<T>(site);
    else
        p = cached<T>(site);
    if (!p || !has_id_out(out, "actor", site)) return false;
    tdc::Mesh* mesh = window_mesh(static_cast<u32>(mesh_id), site);
    if (!mesh) return false;
    const int id = p->create_actor_mesh(flag != 0, mesh, x, y, z, density, material);
    return actor_made<T>(*p, id, out, scene, add, site) || !T::mesh_answers_made;
}

// ---- Poses ----

template <class T>
bool set_actor_position(int actor, float x, float y, float z, const CallSite& site = CallSite::current()) {
    const float position[4] = {x, y, z, 1.0f};
    return on_cached<T>([&](auto& p) { p.set_actor_position(actor, position); }, site);
}

template <class T>
bool set_actor_orientation(int actor, float x, float y, float z, float w,
                           const CallSite& site = CallSite::current()) {
    const float q[4] = {x, y, z, w};
    return on_cached<T>([&](auto& p) { p.set_actor_orientation(actor, q); }, site);
}

template <class T>
bool set_actor_euler_angles(int actor, float ax, float ay, float az,
                            const CallSite& site = CallSite::current()) {
    tdc::quat q;
    q.from_euler(ax, ay, az);
    const float v[4] = {q.x, q.y, q.z, q.w};
    return on_cached<T>([&](auto& p) { p.set_actor_orientation(actor, v); }, site);
}

template <class T>
bool set_actor_transform(int actor, float x, float y, float z, float qx, float qy, float qz, float qw,
                         const CallSite& site = CallSite::current()) {
    const float position[4] = {x, y, z, 1.0f};
    const float q[4] = {qx, qy, qz, qw};
    return on_cached<T>([&](auto& p) { p.set_actor_transform(actor, position, q); }, site);
}

// A getter's buffer preset to (0, 0, 0, 1): what a plugin that writes nothing leaves.
struct Pose {
    float position[4] = {0, 0, 0, 1};
    float orientation[4] = {0, 0, 0, 1};
};
template <class T>
Pose read_pose(Plugin<T>& p, int actor) {
    Pose pose;
    p.get_actor_position(actor, pose.position);
    p.get_actor_orientation(actor, pose.orientation);
    return pose;
}

// Each non-null out-pointer receives its component.
void write_components(const float* from, std::initializer_list<float*> outs);

template <class T>
bool get_actor_position(int actor, float* x, float* y, float* z, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    float v[4] = {0, 0, 0, 1};
    p->get_actor_position(actor, v);
    write_components(v, {x, y, z});
    return true;
}

template <class T>
bool get_actor_orientation(int actor, float* x, float* y, float* z, float* w,
                           const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    float v[4] = {0, 0, 0, 1};
    p->get_actor_orientation(actor, v);
    write_components(v, {x, y, z, w});
    return true;
}

template <class T>
void actor_get_transform(int actor, float* matrix, float* position, float* orientation,
                         const CallSite& site = CallSite::current()) {
    on_cached<T>([=](auto& p) { p.actor_get_transform(actor, matrix, position, orientation); }, site);
}

// ---- 3D objects ----

// A 3D object (family 5) of window 0, traced when missing.
tdc::Object* window_object(u32 object_id, const CallSite& site);
// The pose as a matrix with its position and orientation onto the object.
void apply_pose(tdc::Object& object, const Pose& pose);
void apply_pose_scaled(tdc::Object& object, const Pose& pose, float sx, float sy, float sz);
// Sixteen floats as the object's transform.
void set_object_matrix(tdc::Object& object, const float* m);
// For actor_set_3d_object: a 3D object of window 0, else a node of exactly type 6 in the kernel's
// scene, else null.
tdc::Node* bindable_object(u32 object_id, const CallSite& site);
// The object's absolute position (w 1) and orientation.
Pose object_pose(tdc::Object& object);

template <class T>
bool apply_actor_transform(int actor, int object_id, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    tdc::Object* o = window_object(static_cast<u32>(object_id), site);
    if (!o) return false;
    apply_pose(*o, read_pose<T>(*p, actor));
    return true;
}

template <class T>
bool apply_actor_transform_v2(int actor, int object_id, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    tdc::Object* o = window_object(static_cast<u32>(object_id), site);
    if (!o) return false;
    float m[16] = {};
    p->get_actor_matrix(actor, m);
    set_object_matrix(*o, m);
    return true;
}
template <class T>
void apply_actor_transform_v3(int actor, int object_id, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return;
    p->apply_actor_transform(actor, window_object(static_cast<u32>(object_id), site));
}

template <class T>
bool apply_actor_transform_with_scale(int actor, int object_id, float sx, float sy, float sz,
                                      const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    tdc::Object* o = window_object(static_cast<u32>(object_id), site);
    if (!o) return false;
    apply_pose_scaled(*o, read_pose<T>(*p, actor), sx, sy, sz);
    return true;
}

template <class T>
bool actor_set_3d_object(int actor, int object_id, int value, const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    p->actor_set_3d_object(actor, bindable_object(static_cast<u32>(object_id), site), value);
    return true;
}

// The object comes first, the actor second.
template <class T>
bool actor_set_kinematic_target_transform(int object_id, int actor,
                                          const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    tdc::Object* o = window_object(static_cast<u32>(object_id), site);
    if (!o) return false;
    const Pose pose = object_pose(*o);
    return p->actor_set_kinematic_target_transform(actor, pose.position, pose.orientation);
}

}  // namespace tdn::physx
