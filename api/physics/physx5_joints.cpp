// The exported PhysX 5 materials and joints: the shared bodies (api/physics/physx_actors.h,
// physx_joints.h) for PhysX 5's traits.

#include "api/physics/physx_actors.h"
#include "api/physics/physx_joints.h"
#include "tdn/physx5.h"

namespace {

using K = tdn::physx::PhysX5Traits;
namespace px = tdn::physx;
using tdn::CallSite;

}  // namespace

// Exports the material and joint operations for PhysX 5 by instantiating the shared px bodies with
// PhysX5Traits. No export here has logic or state of its own: arguments go on in the order given
// and the shared body's answer comes back unchanged. The creators hand an id out through a
// pointer, and the later calls take that id by value. For materials, the shared body looks up the
// cached plugin first and answers false while it is absent.
bool tdn_physx5_create_material(int* material, float s, float d, float r) {
    return px::create_material<K>(material, s, d, r);
}
// Where the plugin's operation has no answer of its own, the forwarder turns it into true, so true
// then means "called" and not "the id named a material".
bool tdn_physx5_kill_material(int material) { return px::kill_material<K>(material); }
bool tdn_physx5_update_material(int material, float s, float d, float r) {
    return px::update_material<K>(material, s, d, r);
}
// Both ids are plain ints, so swapping them would still compile; the actor comes first.
bool tdn_physx5_actor_set_material(int actor, int material) {
    return px::actor_set_material<K>(actor, material);
}

// The first parameter has no use at this level but is still handed on, because the shared body
// takes it in that position. Each end of the joint is a group of actor id, position and angles,
// end 0 before end 1.
bool tdn_physx5_joint_create(int unused, int* joint, int kind, int actor0, const float* position0,
                             const float* angles0, int actor1, const float* position1, const float* angles1) {
    return px::joint_create<K>(unused, joint, kind, actor0, position0, angles0, actor1, position1, angles1);
}
bool tdn_physx5_joint_kill(int joint) { return px::joint_kill<K>(joint); }
bool tdn_physx5_joint_kill_all() { return px::joint_kill_all<K>(); }
bool tdn_physx5_joint_set_break_force(int joint, float force, float torque) {
    return px::joint_set_break_force<K>(joint, force, torque);
}
bool tdn_physx5_joint_is_broken(int joint) { return px::joint_is_broken<K>(joint); }
bool tdn_physx5_joint_distance_set_distances(int joint, float lo, float hi) {
    return px::joint_distance_set_distances<K>(joint, lo, hi);
}
bool tdn_physx5_joint_distance_set_spring(int joint, float k, float d) {
    return px::joint_distance_set_spring<K>(joint, k, d);
}
bool tdn_physx5_joint_prismatic_set_limits(int joint, float lo, float hi, float k) {
    return px::joint_prismatic_set_limits<K>(joint, lo, hi, k);
}
bool tdn_physx5_joint_revolute_set_rotational_limits(int joint, float lo, float hi, float k) {
    return px::joint_revolute_set_rotational_limits<K>(joint, lo, hi, k);
}
// This shared body takes the call site as its first argument, so it is passed explicitly here,
// where the other exports leave it out.
bool tdn_physx5_joint_revolute_set_angular_limits(int joint, float a1, float a2, float a3, float a4, float a5,
                                                  float a6) {
    return px::joint_revolute_set_angular_limits<K>(CallSite::current(), joint, a1, a2, a3, a4, a5, a6);
}
bool tdn_physx5_joint_set_motor_params(int joint, float v, float f, bool drive, bool free_spin) {
    return px::joint_set_motor_params<K>(joint, v, f, drive, free_spin);
}
bool tdn_physx5_joint_spherical_set_limit_cone(int joint, float y, float z, float c) {
    return px::joint_spherical_set_limit_cone<K>(joint, y, z, c);
}
