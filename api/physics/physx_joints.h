#pragma once
// The shared bodies of the PhysX kinds' joints (see physx_common.h): the creator with its frames
// from positions and Euler angles, and the setters.

#include "api/physics/physx_common.h"
#include "tdc/math.h"

namespace tdn::physx {

// A frame as the plugin takes it: a position (w 1) and the quaternion of three Euler angles.
struct Frame {
    float position[4] = {0, 0, 0, 1};
    float orientation[4] = {0, 0, 0, 1};
};
Frame frame_of(const float* position, const float* angles);

// The first argument is not used. The id is written when the out-pointer is not null; true only for
// a joint made.
template <class T>
bool joint_create(int, int* joint, int kind, int actor0, const float* position0, const float* angles0,
                  int actor1, const float* position1, const float* angles1,
                  const CallSite& site = CallSite::current()) {
    Plugin<T>* p = cached<T>(site);
    if (!p) return false;
    if (!position0 || !angles0 || !position1 || !angles1)
        return fail_at(site, "a joint needs both positions and both sets of angles (three floats each)");
    const Frame f0 = frame_of(position0, angles0), f1 = frame_of(position1, angles1);
    const int id =
        p->joint_create(kind, actor0, f0.position, f0.orientation, actor1, f1.position, f1.orientation);
    return id_written(id, joint, "joint", site);
}

#define TDN_PHYSX_STRIP(...) __VA_ARGS__
#define TDN_PHYSX_JOINT(name, params, args)                                               \
    template <class T>                                                                    \
    bool name(TDN_PHYSX_STRIP params, const CallSite& site = CallSite::current()) {       \
        return on_cached<T>([=](auto& p) { return p.name(TDN_PHYSX_STRIP args); }, site); \
    }

TDN_PHYSX_JOINT(joint_kill, (int joint), (joint))
TDN_PHYSX_JOINT(joint_set_break_force, (int joint, float force, float torque), (joint, force, torque))
TDN_PHYSX_JOINT(joint_distance_set_distances, (int joint, float lo, float hi), (joint, lo, hi))
TDN_PHYSX_JOINT(joint_distance_set_spring, (int joint, float k, float d), (joint, k, d))
TDN_PHYSX_JOINT(joint_prismatic_set_limits, (int joint, float lo, float hi, float k), (joint, lo, hi, k))
TDN_PHYSX_JOINT(joint_revolute_set_rotational_limits, (int joint, float lo, float hi, float k),
                (joint, lo, hi, k))
TDN_PHYSX_JOINT(joint_set_motor_params, (int joint, float v, float f, bool drive, bool free_spin),
                (joint, v, f, drive, free_spin))
TDN_PHYSX_JOINT(joint_spherical_set_limit_cone, (int joint, float y, float z, float c), (joint, y, z, c))

#undef TDN_PHYSX_JOINT
#undef TDN_PHYSX_STRIP

// PhysX 5: whether the joint broke.
template <class T>
bool joint_is_broken(int joint, const CallSite& site = CallSite::current()) {
    static_assert(T::has_joint_is_broken);
    return on_cached<T>([=](auto& p) { return p.joint_is_broken(joint); }, site);
}

template <class T>
bool joint_kill_all(const CallSite& site = CallSite::current()) {
    return on_cached<T>([](auto& p) { return p.joint_kill_all(); }, site);
}

// Seven floats for PhysX 3 and 4, six for PhysX 5; the site first, since the floats vary.
template <class T, class... F>
bool joint_revolute_set_angular_limits(const CallSite& site, int joint, F... limits) {
    static_assert(sizeof...(F) == T::revolute_angular_limit_floats);
    return on_cached<T>([=](auto& p) { return p.joint_revolute_set_angular_limits(joint, limits...); }, site);
}

}  // namespace tdn::physx
