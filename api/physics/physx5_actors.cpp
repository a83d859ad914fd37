// The exported PhysX 5 actors, poses, 3D objects, scene-wide operations and dynamics: the shared
// bodies (api/physics/physx_actors.h) for PhysX 5's traits.

#include "api/physics/physx_actors.h"
#include "tdn/physx5.h"

namespace {

using K = tdn::physx::PhysX5Traits;
namespace px = tdn::physx;
using tdn::CallSite;

}  // namespace

bool tdn_physx5_scene_add_actor(int scene, int actor) { return px::scene_add_actor<K>(scene, actor); }
bool tdn_physx5_scene_remove_actor(int scene, int actor) { return px::scene_remove_actor<K>(scene, actor); }
bool tdn_physx5_kill_actor(int actor) { return px::kill_actor<K>(actor); }

bool tdn_physx5_create_actor_plane(int scene, int* actor, float nx, float ny, float nz, float distance,
                                   int value) {
    return px::create_actor<K>(
        scene, true, actor, [=](auto& p) { return p.create_actor_plane(nx, ny, nz, distance, value); },
        CallSite::current());
}
bool tdn_physx5_create_actor_plane_v2(int* actor, float nx, float ny, float nz, float distance, int value) {
    return px::create_actor<K>(
        0, false, actor, [=](auto& p) { return p.create_actor_plane(nx, ny, nz, distance, value); },
        CallSite::current());
}
bool tdn_physx5_create_actor_sphere(int scene, int* actor, float x, float y, float z, float radius,
                                    float density, int value) {
    return px::create_actor<K>(
        scene, true, actor, [=](auto& p) { return p.create_actor_sphere(x, y, z, radius, density, value); },
        CallSite::current());
}
bool tdn_physx5_create_actor_sphere_v2(int* actor, float x, float y, float z, float radius, float density,
                                       int value) {
    return px::create_actor<K>(
        0, false, actor, [=](auto& p) { return p.create_actor_sphere(x, y, z, radius, density, value); },
        CallSite::current());
}
bool tdn_physx5_create_actor_capsule(int scene, int* actor, float x, float y, float z, float radius,
                                     float half_height, float density, int value) {
    return px::create_actor<K>(
        scene, true, actor,
        [=](auto& p) { return p.create_actor_capsule(x, y, z, radius, half_height, density, value); },
        CallSite::current());
}
bool tdn_physx5_create_actor_capsule_v2(int* actor, float x, float y, float z, float radius,
                                        float half_height, float density, int value) {
    return px::create_actor<K>(
        0, false, actor,
        [=](auto& p) { return p.create_actor_capsule(x, y, z, radius, half_height, density, value); },
        CallSite::current());
}
bool tdn_physx5_create_actor_box(int scene, int* actor, float x, float y, float z, float hx, float hy,
                                 float hz, float density, int value, float ax, float ay, float az) {
    return px::create_actor<K>(
        scene, true, actor,
        [=](auto& p) { return p.create_actor_box(x, y, z, hx, hy, hz, density, value, ax, ay, az); },
        CallSite::current());
}
bool tdn_physx5_create_actor_box_v2(int* actor, float x, float y, float z, float hx, float hy, float hz,
                                    float density, int value, float ax, float ay, float az) {
    return px::create_actor<K>(
        0, false, actor,
        [=](auto& p) { return p.create_actor_box(x, y, z, hx, hy, hz, density, value, ax, ay, az); },
        CallSite::current());
}
bool tdn_physx5_create_actor_mesh(int scene, int* actor, int mesh, int flag, float x, float y, float z,
                                  float density, int value) {
    return px::create_actor_mesh<K>(scene, true, actor, mesh, flag, x, y, z, density, value,
                                    CallSite::current());
}
bool tdn_physx5_create_actor_mesh_v2(int* actor, int mesh, int flag, float x, float y, float z, float density,
                                     int value) {
    return px::create_actor_mesh<K>(0, false, actor, mesh, flag, x, y, z, density, value,
                                    CallSite::current());
}

bool tdn_physx5_set_actor_position(int actor, float x, float y, float z) {
    return px::set_actor_position<K>(actor, x, y, z);
}
bool tdn_physx5_set_actor_orientation(int actor, float x, float y, float z, float w) {
    return px::set_actor_orientation<K>(actor, x, y, z, w);
}
bool tdn_physx5_set_actor_euler_angles(int actor, float ax, float ay, float az) {
    return px::set_actor_euler_angles<K>(actor, ax, ay, az);
}
bool tdn_physx5_set_actor_transform(int actor, float x, float y, float z, float qx, float qy, float qz,
                                    float qw) {
    return px::set_actor_transform<K>(actor, x, y, z, qx, qy, qz, qw);
}
bool tdn_physx5_get_actor_position(int actor, float* x, float* y, float* z) {
    return px::get_actor_position<K>(actor, x, y, z);
}
bool tdn_physx5_get_actor_orientation(int actor, float* x, float* y, float* z, float* w) {
    return px::get_actor_orientation<K>(actor, x, y, z, w);
}
void tdn_physx5_actor_get_transform(int actor, float* matrix, float* position, float* orientation) {
    px::actor_get_transform<K>(actor, matrix, position, orientation);
}

bool tdn_physx5_apply_actor_transform(int actor, int object) {
    return px::apply_actor_transform<K>(actor, object);
}
bool tdn_physx5_apply_actor_transform_v2(int actor, int object) {
    return px::apply_actor_transform_v2<K>(actor, object);
}
void tdn_physx5_apply_actor_transform_v3(int actor, int object) {
    px::apply_actor_transform_v3<K>(actor, object);
}
bool tdn_physx5_apply_actor_transform_with_scale(int actor, int object, float sx, float sy, float sz) {
    return px::apply_actor_transform_with_scale<K>(actor, object, sx, sy, sz);
}
bool tdn_physx5_actor_set_3d_object(int actor, int object, int value) {
    return px::actor_set_3d_object<K>(actor, object, value);
}

bool tdn_physx5_actor_set_stabilization_threshold(int actor, float v) {
    return px::actor_set_stabilization_threshold<K>(actor, v);
}
bool tdn_physx5_actor_set_sleep_threshold(int actor, float v) {
    return px::actor_set_sleep_threshold<K>(actor, v);
}
bool tdn_physx5_actor_get_sleep_threshold(int actor, float* v) {
    return px::actor_get_sleep_threshold<K>(actor, v);
}
bool tdn_physx5_actor_is_sleeping(int actor, int* v) { return px::actor_is_sleeping<K>(actor, v); }
bool tdn_physx5_actor_put_to_sleep(int actor) { return px::actor_put_to_sleep<K>(actor); }
bool tdn_physx5_actor_wake_up(int actor, float v) { return px::actor_wake_up<K>(actor, v); }
bool tdn_physx5_actor_set_linear_damping(int actor, float v) {
    return px::actor_set_linear_damping<K>(actor, v);
}
bool tdn_physx5_actor_set_angular_damping(int actor, float v) {
    return px::actor_set_angular_damping<K>(actor, v);
}
bool tdn_physx5_actor_update_mass(int actor, float v) { return px::actor_update_mass<K>(actor, v); }
void tdn_physx5_actor_clear_forces(int actor) { px::actor_clear_forces<K>(actor); }
bool tdn_physx5_actor_set_linear_velocity(int actor, float x, float y, float z) {
    return px::actor_set_linear_velocity<K>(actor, x, y, z);
}
bool tdn_physx5_actor_get_linear_velocity(int actor, float* v) {
    return px::actor_get_linear_velocity<K>(actor, v);
}
bool tdn_physx5_actor_get_linear_speed2(int actor, float* v) {
    return px::actor_get_linear_speed2<K>(actor, v);
}
bool tdn_physx5_actor_set_angular_velocity(int actor, float x, float y, float z) {
    return px::actor_set_angular_velocity<K>(actor, x, y, z);
}
bool tdn_physx5_actor_get_angular_velocity(int actor, float* v) {
    return px::actor_get_angular_velocity<K>(actor, v);
}
bool tdn_physx5_actor_get_angular_speed2(int actor, float* v) {
    return px::actor_get_angular_speed2<K>(actor, v);
}
bool tdn_physx5_actor_set_kinematic_state(int actor, bool on) {
    return px::actor_set_kinematic_state<K>(actor, on);
}
bool tdn_physx5_actor_enable_ccd(int actor, bool on) { return px::actor_enable_ccd<K>(actor, on); }
bool tdn_physx5_actor_set_solver_iterations(int actor, int position, int velocity) {
    return px::actor_set_solver_iterations<K>(actor, position, velocity);
}
bool tdn_physx5_actor_set_max_depenetration_velocity(int actor, float v) {
    return px::actor_set_max_depenetration_velocity<K>(actor, v);
}
bool tdn_physx5_actor_set_gravity_state(int actor, bool on) {
    return px::actor_set_gravity_state<K>(actor, on);
}
bool tdn_physx5_actor_set_kinematic_target(int actor, float x, float y, float z, float ax, float ay,
                                           float az) {
    return px::actor_set_kinematic_target<K>(actor, x, y, z, ax, ay, az);
}
bool tdn_physx5_actor_set_kinematic_target_v2(int actor, float x, float y, float z, float qx, float qy,
                                              float qz, float qw) {
    return px::actor_set_kinematic_target_v2<K>(actor, x, y, z, qx, qy, qz, qw);
}
bool tdn_physx5_actor_set_kinematic_target_transform(int object, int actor) {
    return px::actor_set_kinematic_target_transform<K>(object, actor);
}
bool tdn_physx5_actor_add_force(int actor, float x, float y, float z, int mode) {
    return px::actor_add_force<K>(actor, x, y, z, mode);
}
bool tdn_physx5_actor_add_force_at_position(int actor, float fx, float fy, float fz, float px_, float py,
                                            float pz, int mode) {
    return px::actor_add_force_at_position<K>(actor, fx, fy, fz, px_, py, pz, mode);
}
bool tdn_physx5_actor_get_contact_info(int actor, int* count, float* position) {
    return px::actor_get_contact_info<K>(actor, count, position);
}

bool tdn_physx5_scene_sync_3d_objects(int) { return px::scene_sync_3d_objects<K>(); }
bool tdn_physx5_scene_reset_all_contacts(int) { return px::scene_reset_all_contacts<K>(); }
bool tdn_physx5_scene_sync_3d_objects_v2(int scene) { return px::scene_sync_3d_objects_v2<K>(scene); }
bool tdn_physx5_scene_get_num_active_actors(int scene, unsigned int* count) {
    return px::scene_get_num_active_actors<K>(scene, count);
}
