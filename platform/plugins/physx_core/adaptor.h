/*
 * Turns the plugin's calls into work on Bullet bodies and constraints that one Core holds. A
 * typical call locks the core's mutex, finds the object behind an integer handle, checks the
 * numbers, and then either sets the Bullet object itself or passes the work on to the core. A
 * failed lookup or check ends the call with false, or with nothing done where the method returns
 * void. Settings that Bullet has no place for are stored on the Actor or Joint record instead. The
 * protected helpers take the lock themselves, so the one-line methods that call them do not.
 * PhysXSolverAdaptor adds its operations on top and shares the same core and lock.
 */
#pragma once
// One adaptor for the three PhysX interfaces: every operation the kinds share, answered by the core
// under its lock. A kind's plugin file derives its class from PhysXAdaptor<its traits> and adds
// only the operations its kind alone has (tdc/physx_family.h). The interfaces give the signatures;
// the operations reached here by name have the same ones in all three.

#include <algorithm>
#include <atomic>

#include "core.h"
#include "tdc/math.h"
#include "tdc/mesh_instancing.h"
#include "tdc/node.h"
#include "tdc/physx_family.h"

namespace physx_core {

// The adaptor's own version, written by get_version.
inline constexpr int kAdaptorVersion[3] = {1, 0, 0};

// Traits must supply the Interface to derive from, the scene description type Desc, the version
// number and the flag has_solver_type. Pointers found through the core, such as an Actor or a
// Joint, are used only while the lock of the same call is held, because another thread could
// remove the object once it is released. New operations should keep to that and not store such a
// pointer.
template <class Traits>
class PhysXAdaptor : public Traits::Interface {
public:
    using Desc = typename Traits::Desc;
    using Lock = Core::Lock;

    // The core receives the adaptor while the adaptor is still being built. Its constructor must
    // not call back into the adaptor's operations, since they use core_, which does not exist
    // fully until that constructor returns.
    PhysXAdaptor() : core_(*this) {}

    // The watch is switched on here and not in the constructor, so creating the plugin object
    // alone does not start it. The call is made without the core's lock, as is its counterpart in
    // terminate, so watch cannot count on its caller holding the mutex.
    bool init() override {
        core_.watch(true);
        return true;
    }
    // The watch is switched off first, before the lock is taken, and only then is the core emptied
    // under the lock. Keep the lock's scope as it is: moving it up would make watch run with the
    // mutex held, which it does in neither init nor here.
    void terminate() override {
        core_.watch(false);
        Lock lock(core_.mutex());
        core_.clear();
    }

    // Information: no CUDA GPU.
    bool read_physx_info() override { return true; }
    // These answers are constants and touch no shared state, so none of them takes the lock. Names
    // are null and not empty strings, so a caller has to test the pointer before printing it.
    const char* physx_info_get_cuda_gpu_name() override { return nullptr; }
    int physx_info_get_cuda_gpu_num_multiprocessors() override { return 0; }
    int physx_info_get_cuda_gpu_clock_frequency_khz() override { return 0; }
    int physx_info_get_cuda_gpu_total_memory_size_kb() override { return 0; }
    bool physx_info_get_cuda_gpu_is_dedicated() override { return false; }
    bool physx_info_get_cuda_gpu_support_arch(const char*) override { return false; }
    bool is_gpu_supported() override { return false; }
    const char* gpu_get_name() override { return nullptr; }
    unsigned long long gpu_get_num_multiprocessors() override { return 0; }
    unsigned long long gpu_get_clock_frequency_khz() override { return 0; }
    unsigned long long gpu_get_total_memory_size_kb() override { return 0; }
    bool gpu_is_dedicated() override { return false; }
    bool gpu_is_arch_sm_supported(const char*) override { return false; }

    // Writes three ints, here 1, 0, 0, so the caller's array needs room for three. A null pointer
    // is ignored. This is the adaptor's version; get_physx_version gives the number of the PhysX
    // kind from the traits.
    void get_version(int* version) override {
        if (!version) return;
        for (int i = 0; i < 3; ++i) version[i] = kAdaptorVersion[i];
    }
    unsigned int get_physx_version() override { return Traits::number; }

    // Global settings.
    void set_gpu_mem_size_factor(int factor) override {
        Lock lock(core_.mutex());
        core_.set_gpu_mem_size_factor(factor);
    }
    void set_solver_iteration_counts(int position, int velocity) override {
        Lock lock(core_.mutex());
        core_.set_solver_iteration_counts(position, velocity);
    }
    void set_max_depenetration_velocity(float velocity) override {
        Lock lock(core_.mutex());
        core_.set_max_depenetration_velocity(velocity);
    }
    void set_contact_rest_offset(float contact, float rest) override {
        Lock lock(core_.mutex());
        core_.set_contact_rest_offset(contact, rest);
    }

    // Scenes and stepping.
    int create_scene(const Desc* desc) override {
        Lock lock(core_.mutex());
        // The choice is made at compile time because the two kinds of Desc differ in shape: one
        // wraps the common description in a member desc next to solver_type, the other is the
        // common description itself. With a plain if, the first branch would not compile for a
        // kind without those members. A null description must not be dereferenced for its members,
        // so that case passes null and solver type 0 and leaves the answer to the core.
        if constexpr (Traits::has_solver_type)
            return desc ? core_.create_scene(&desc->desc, desc->solver_type, "create_scene")
                        : core_.create_scene(nullptr, 0, "create_scene");
        else
            return core_.create_scene(desc, kSolverSequential, "create_scene");
    }
    bool set_scene_gravity(int scene, float x, float y, float z) override {
        Lock lock(core_.mutex());
        return core_.set_scene_gravity(scene, x, y, z);
    }
    bool run_simulation(int scene, float elapsed, float fixed_step) override {
        Lock lock(core_.mutex());
        return core_.run_simulation(scene, elapsed, fixed_step);
    }
    bool run_simulation_step(int scene, float dt) override {
        Lock lock(core_.mutex());
        return core_.run_simulation_step(scene, dt);
    }
    // Fetching and checking ask the core the same question, and only the operation name handed
    // along differs. Neither passes a wait flag or a time step, so a change to scene_results
    // changes both.
    bool fetch_results(int scene) override {
        Lock lock(core_.mutex());
        return core_.scene_results(scene, "fetch_results");
    }
    bool check_results(int scene) override {
        Lock lock(core_.mutex());
        return core_.scene_results(scene, "check_results");
    }

    // Materials.
    int create_material(float s, float d, float r) override {
        Lock lock(core_.mutex());
        return core_.create_material(s, d, r);
    }
    bool kill_material(int material) override {
        Lock lock(core_.mutex());
        return core_.kill_material(material);
    }
    bool update_material(int material, float s, float d, float r) override {
        Lock lock(core_.mutex());
        return core_.update_material(material, s, d, r);
    }

    // Actors.
    int create_actor_plane(float nx, float ny, float nz, float distance, int material) override {
        Lock lock(core_.mutex());
        return core_.create_plane(nx, ny, nz, distance, material);
    }
    int create_actor_sphere(float x, float y, float z, float radius, float density, int material) override {
        Lock lock(core_.mutex());
        return core_.create_sphere(btVector3(x, y, z), radius, density, material);
    }
    int create_actor_capsule(float x, float y, float z, float radius, float half_height, float density,
                             int material) override {
        Lock lock(core_.mutex());
        return core_.create_capsule(btVector3(x, y, z), radius, half_height, density, material);
    }
    // The box size is given as half extents and comes before the density, while the rotation
    // angles come last, after the material. The angles go to the core as three plain numbers and
    // are not converted here.
    int create_actor_box(float x, float y, float z, float hx, float hy, float hz, float density, int material,
                         float ax, float ay, float az) override {
        Lock lock(core_.mutex());
        return core_.create_box(btVector3(x, y, z), btVector3(hx, hy, hz), density, material, ax, ay, az);
    }
    int create_actor_mesh(bool triangles, tdc::Mesh* mesh, float x, float y, float z, float density,
                          int material) override {
        Lock lock(core_.mutex());
        return core_.create_mesh(triangles, mesh, btVector3(x, y, z), density, material);
    }
    bool scene_add_actor(int scene, int actor) override {
        Lock lock(core_.mutex());
        return core_.scene_add_actor(scene, actor);
    }
    bool scene_remove_actor(int scene, int actor) override {
        Lock lock(core_.mutex());
        return core_.scene_remove_actor(scene, actor);
    }
    bool kill_actor(int actor) override {
        Lock lock(core_.mutex());
        return core_.kill_actor(actor);
    }
    bool actor_set_material(int actor, int material) override {
        Lock lock(core_.mutex());
        return core_.actor_set_material(actor, material);
    }
    bool actor_update_mass(int actor, float density) override {
        Lock lock(core_.mutex());
        return core_.actor_update_mass(actor, density);
    }

    // Poses.
    void set_actor_transform(int actor, const float* position, const float* orientation) override {
        // The lock is taken before the argument check because refuse is a call on the core too.
        // The cast to void drops the result of refuse, which lets a void method report and leave
        // in one statement.
        Lock lock(core_.mutex());
        if (!position || !orientation)
            return (void)core_.refuse("set_actor_transform", "no position or orientation");
        core_.set_pose(actor, position, orientation, "set_actor_transform");
    }
    void set_actor_position(int actor, const float* position) override {
        Lock lock(core_.mutex());
        if (!position) return (void)core_.refuse("set_actor_position", "no position");
        // Position and orientation share set_pose, and a null pointer marks the part that the
        // caller did not give. That is why a null from the caller is refused first: passed on, it
        // would read as a call with neither part.
        core_.set_pose(actor, position, nullptr, "set_actor_position");
    }
    void set_actor_orientation(int actor, const float* orientation) override {
        Lock lock(core_.mutex());
        if (!orientation) return (void)core_.refuse("set_actor_orientation", "no orientation");
        core_.set_pose(actor, nullptr, orientation, "set_actor_orientation");
    }
    void get_actor_position(int actor, float* position) override {
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, "get_actor_position");
        // The actor is looked up before the output pointer is tested, so an unknown actor is
        // handled by find_actor even when position is null. In both cases the caller's buffer
        // stays untouched.
        if (!a || !position) return;
        // This is a reference into the body and not a copy, so the reads below must stay under the
        // lock. Four floats are written: an origin of (1, 2, 3) comes out as 1, 2, 3, 1.
        const btVector3& p = a->body->getWorldTransform().getOrigin();
        position[0] = p.x();
        position[1] = p.y();
        position[2] = p.z();
        position[3] = 1.0f;
    }
    void get_actor_orientation(int actor, float* orientation) override {
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, "get_actor_orientation");
        if (!a || !orientation) return;
        bullet_glue::write_quaternion(a->body->getWorldTransform().getRotation(), orientation);
    }
    void get_actor_matrix(int actor, float* matrix) override {
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, "get_actor_matrix");
        if (a && matrix) bullet_glue::write_matrix(a->body->getWorldTransform(), matrix);
    }
    void apply_actor_transform(int actor, tdc::Object* object) override {
        Lock lock(core_.mutex());
        core_.apply_to_object(actor, object, "apply_actor_transform");
    }
    // Unlike the single getters above, this one tests only the actor and leaves the three output
    // pointers to write_transform. One lock covers all three outputs, so they describe the same
    // moment, which three separate getter calls could not promise.
    void actor_get_transform(int actor, float* matrix, float* position, float* orientation) override {
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, "actor_get_transform");
        if (!a) return;
        bullet_glue::write_transform(a->body->getWorldTransform(), matrix, position, orientation);
    }

    // Sleep, damping and stabilisation.
    bool actor_set_stabilization_threshold(int actor, float threshold) override {
        return keep(actor, threshold, &Actor::stabilization_threshold, "actor_set_stabilization_threshold");
    }
    bool actor_set_sleep_threshold(int actor, float threshold) override {
        Lock lock(core_.mutex());
        Actor* a = core_.find_actor(actor, "actor_set_sleep_threshold");
        if (!a) return false;
        // NaN compares false with everything, so the sign test alone would let it through; the
        // finite test has to be there. Zero is accepted, and because Bullet compares speeds with a
        // strict less-than, a body with threshold 0 never counts as slow enough to fall asleep by
        // itself.
        if (!bullet_glue::finite(threshold) || threshold < 0.0f)
            return core_.refuse("actor_set_sleep_threshold", "%g is not a finite threshold of 0 or more",
                                threshold);
        // The value is stored on the actor for actor_get_sleep_threshold and also given to Bullet
        // for both its linear and its angular limit. With 0.1 a body must move slower than 0.1 and
        // also turn slower than 0.1 before it can rest. The two writes belong together, or the
        // getter would report a number that is not in force.
        a->sleep_threshold = threshold;
        a->body->setSleepingThresholds(threshold, threshold);
        return true;
    }
    bool actor_get_sleep_threshold(int actor, float* threshold) override {
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, "actor_get_sleep_threshold");
        if (!a) return false;
        if (threshold) *threshold = a->sleep_threshold;
        return true;
    }
    bool actor_is_sleeping(int actor, int* sleeping) override {
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, "actor_is_sleeping");
        if (!a) return false;
        // Only the state ISLAND_SLEEPING counts as asleep. A body that Bullet has marked as
        // wanting to deactivate, but has not yet put to sleep, still reads 0.
        if (sleeping) *sleeping = a->body->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
        return true;
    }
    bool actor_put_to_sleep(int actor) override {
        Lock lock(core_.mutex());
        Actor* a = core_.find_dynamic(actor, "actor_put_to_sleep");
        if (!a) return false;
        // Both velocities are cleared before the state changes. Bullet keeps a sleeping body's
        // velocity as it is, so a body put to sleep in flight would otherwise go on with its old
        // motion when something wakes it.
        a->body->setLinearVelocity(btVector3(0, 0, 0));
        a->body->setAngularVelocity(btVector3(0, 0, 0));
        a->body->setActivationState(ISLAND_SLEEPING);
        return true;
    }
    // The unnamed second argument has no effect on the result. activate also resets Bullet's
    // deactivation timer, so the body gets the full resting time again before it may sleep.
    bool actor_wake_up(int actor, float) override {
        Lock lock(core_.mutex());
        Actor* a = core_.find_dynamic(actor, "actor_wake_up");
        if (!a) return false;
        a->body->activate(true);
        return true;
    }
    bool actor_set_linear_damping(int actor, float damping) override {
        return damping_of(actor, damping, true, "actor_set_linear_damping");
    }
    bool actor_set_angular_damping(int actor, float damping) override {
        return damping_of(actor, damping, false, "actor_set_angular_damping");
    }
    void actor_clear_forces(int actor) override {
        Lock lock(core_.mutex());
        if (Actor* a = core_.find_actor(actor, "actor_clear_forces")) a->body->clearForces();
    }

    // Velocities.
    bool actor_set_linear_velocity(int actor, float x, float y, float z) override {
        return velocity_of(actor, btVector3(x, y, z), true, "actor_set_linear_velocity");
    }
    bool actor_set_angular_velocity(int actor, float x, float y, float z) override {
        return velocity_of(actor, btVector3(x, y, z), false, "actor_set_angular_velocity");
    }
    bool actor_get_linear_velocity(int actor, float* v) override {
        return read_vector(actor, v, true, false, "actor_get_linear_velocity");
    }
    bool actor_get_angular_velocity(int actor, float* v) override {
        return read_vector(actor, v, false, false, "actor_get_angular_velocity");
    }
    bool actor_get_linear_speed2(int actor, float* v) override {
        return read_vector(actor, v, true, true, "actor_get_linear_speed2");
    }
    bool actor_get_angular_speed2(int actor, float* v) override {
        return read_vector(actor, v, false, true, "actor_get_angular_speed2");
    }

    // Kinematics, solver settings and gravity.
    bool actor_set_kinematic_state(int actor, bool on) override {
        Lock lock(core_.mutex());
        return core_.set_kinematic(actor, on);
    }
    bool actor_enable_ccd(int actor, bool on) override {
        Lock lock(core_.mutex());
        Actor* a = core_.find_dynamic(actor, "actor_enable_ccd");
        if (!a) return false;
        // The continuous collision settings follow the size of the shape. A bounding radius of 2
        // gives a motion threshold of 1 and a swept sphere of radius 0.4, so the swept test
        // applies only to a step that moves the body further than half its radius. The swept
        // sphere is kept smaller than the shape so that it stays well inside it. A threshold of 0
        // is Bullet's way of turning the test off. The values are computed once, so a later change
        // of shape needs another call.
        btVector3 centre;
        btScalar radius = 0;
        a->shape->getBoundingSphere(centre, radius);
        a->body->setCcdMotionThreshold(on ? radius * 0.5f : 0.0f);
        a->body->setCcdSweptSphereRadius(on ? radius * 0.2f : 0.0f);
        return true;
    }
    bool actor_set_solver_iterations(int actor, int position, int velocity) override {
        Lock lock(core_.mutex());
        return core_.set_solver_iterations(actor, position, velocity);
    }
    bool actor_set_max_depenetration_velocity(int actor, float velocity) override {
        return keep(actor, velocity, &Actor::max_depenetration_velocity,
                    "actor_set_max_depenetration_velocity");
    }
    bool actor_set_gravity_state(int actor, bool on) override {
        Lock lock(core_.mutex());
        Actor* a = core_.find_dynamic(actor, "actor_set_gravity_state");
        if (!a) return false;
        btRigidBody& b = *a->body;
        // The flag and the gravity vector have to change together. The flag stops the Bullet world
        // from giving the body its gravity again, while the vector is what the body feels now.
        // Setting only the flag would leave the old pull in place, and clearing only the vector
        // would last until the world next hands out gravity.
        if (on) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            // An actor with scene 0 is in no scene, so there is no world to take gravity from and
            // the lookup is skipped. Only the flag is cleared then, which lets the body receive a
            // world's gravity when Bullet adds it to one.
            if (const Scene* s = a->scene ? core_.find_scene(a->scene, "actor_set_gravity_state") : nullptr)
                b.setGravity(s->world->getGravity());
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
        // A sleeping body is not moved by the solver, so without waking it a resting body would
        // hang in place after its gravity changed.
        b.activate(true);
        return true;
    }
    bool actor_set_kinematic_target(int actor, float x, float y, float z, float ax, float ay,
                                    float az) override {
        Lock lock(core_.mutex());
        // The angles are tested here, before the conversion, so that the message can name the
        // numbers the caller gave. After from_euler a NaN would show up only as a broken
        // quaternion. The position is passed on to the core unchecked.
        if (!bullet_glue::all_finite({ax, ay, az}))
            return core_.refuse("actor_set_kinematic_target", "the angles (%g, %g, %g) are not finite", ax,
                                ay, az);
        tdc::quat q;
        q.from_euler(ax, ay, az);
        return core_.set_kinematic_target(actor, btVector3(x, y, z), btQuaternion(q.x, q.y, q.z, q.w),
                                          "actor_set_kinematic_target");
    }
    bool actor_set_kinematic_target_v2(int actor, float x, float y, float z, float qx, float qy, float qz,
                                       float qw) override {
        Lock lock(core_.mutex());
        return core_.set_kinematic_target(actor, btVector3(x, y, z), btQuaternion(qx, qy, qz, qw),
                                          "actor_set_kinematic_target_v2");
    }
    bool actor_set_kinematic_target_transform(int actor, const float* position,
                                              const float* orientation) override {
        Lock lock(core_.mutex());
        if (!position || !orientation)
            return core_.refuse("actor_set_kinematic_target_transform", "no position or orientation");
        // Reads three floats of the position and four of the orientation, in the order x, y, z, w.
        // Any fourth float of the position is ignored.
        return core_.set_kinematic_target(
            actor, btVector3(position[0], position[1], position[2]),
            btQuaternion(orientation[0], orientation[1], orientation[2], orientation[3]),
            "actor_set_kinematic_target_transform");
    }
    bool actor_add_force(int actor, float x, float y, float z, int mode) override {
        Lock lock(core_.mutex());
        // The null pointer means that no point of application was given. The variant below passes
        // the address of a local vector instead, which lives only for the length of the call, so
        // the core must not hold on to it.
        return core_.add_force(actor, btVector3(x, y, z), nullptr, mode, "actor_add_force");
    }
    bool actor_add_force_at_position(int actor, float fx, float fy, float fz, float px, float py, float pz,
                                     int mode) override {
        Lock lock(core_.mutex());
        const btVector3 at(px, py, pz);
        return core_.add_force(actor, btVector3(fx, fy, fz), &at, mode, "actor_add_force_at_position");
    }

    // Contacts and bound objects.
    void actor_get_contact_info(int actor, int* count, float* position) override {
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, "actor_get_contact_info");
        if (!a) return;
        // Either output may be null, and the other is still written. The position receives three
        // floats, taken from the first recorded contact. With no contact points it is filled with
        // zeros, so a stale contact from earlier is not handed out; the caller needs the count to
        // tell that from a real contact at the origin.
        if (count) *count = a->contact_points;
        if (position)
            for (int i = 0; i < 3; ++i) position[i] = a->contact_points ? a->first_contact[i] : 0.0f;
    }
    void scene_reset_all_contacts() override {
        Lock lock(core_.mutex());
        core_.reset_contacts();
    }
    void actor_set_3d_object(int actor, tdc::Node* object, int value) override {
        Lock lock(core_.mutex());
        core_.bind_object(actor, object, value);
    }
    // One instance of the mesh takes the actor's position and rotation (a quaternion); an instance
    // past the mesh's instance count is not written.
    void grb_instancing_apply_transform(int actor, tdc::Mesh* mesh, unsigned long long instance) override {
        constexpr const char* op = "grb_instancing_apply_transform";
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, op);
        if (!a) return;
        if (!mesh) return (void)core_.refuse(op, "no mesh");
        const tdc::MeshInstancing* instancing = mesh->get_instancing();
        // A mesh without instancing counts as having 0 instances, so every index is refused by the
        // same test as one that is too large. With a count of 4, the indexes 0 to 3 pass and 4 is
        // refused.
        const unsigned long long count = instancing ? instancing->count() : 0;
        if (instance >= count)
            return (void)core_.refuse(op, "the mesh has no instance %llu (it has %llu)", instance, count);
        const btTransform& t = a->body->getWorldTransform();
        const btQuaternion q = t.getRotation();
        mesh->set_instance_position_rotation(instance,
                                             {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), 1.0f},
                                             {q.x(), q.y(), q.z(), q.w()});
    }
    void scene_sync_3d_objects() override {
        Lock lock(core_.mutex());
        core_.sync_objects();
    }

    // Joints.
    int joint_create(int kind, int actor0, const float* position0, const float* orientation0, int actor1,
                     const float* position1, const float* orientation1) override {
        Lock lock(core_.mutex());
        // The two ends are packed into arrays in which index 0 and index 1 mean the same end
        // throughout. Swapping the order in one array alone would attach an actor with the other
        // actor's frame.
        const int actors[2] = {actor0, actor1};
        const float* positions[2] = {position0, position1};
        const float* orientations[2] = {orientation0, orientation1};
        return core_.create_joint(kind, actors, positions, orientations);
    }
    bool joint_kill(int joint) override {
        Lock lock(core_.mutex());
        return core_.kill_joint(joint);
    }
    bool joint_kill_all() override {
        Lock lock(core_.mutex());
        return core_.kill_all_joints();
    }
    bool joint_set_break_force(int joint, float force, float torque) override {
        constexpr const char* op = "joint_set_break_force";
        Lock lock(core_.mutex());
        Joint* j = core_.find_joint(joint, op);
        if (!j) return false;
        // The check comes before any write, so a refused call leaves the old break values in
        // force. The force has a field of its own, while the torque goes into the first of the
        // joint's kept numbers.
        if (!bullet_glue::all_finite({force, torque}) || force < 0.0f || torque < 0.0f)
            return core_.refuse(op, "the force %g and torque %g are not finite numbers of 0 or more", force,
                                torque);
        j->break_force = force;
        j->kept[0] = torque;
        // A resting body sleeps, and Bullet neither solves nor breaks a sleeping joint.
        j->constraint->getRigidBodyA().activate(true);
        j->constraint->getRigidBodyB().activate(true);
        return true;
    }
    bool joint_distance_set_distances(int joint, float minimum, float maximum) override {
        constexpr const char* op = "joint_distance_set_distances";
        Lock lock(core_.mutex());
        auto* c = core_.constraint_of<btGeneric6DofSpringConstraint>(joint, kJointDistance, op);
        if (!c) return false;
        // The order of the distances matters beyond tidiness: Bullet reads a lower limit above the
        // upper one as a free axis, so a swapped pair would remove the limit without a sign. Equal
        // values are allowed and hold the distance fixed.
        if (!bullet_glue::all_finite({minimum, maximum}) || minimum < 0.0f || minimum > maximum)
            return core_.refuse(op, "the distances %g to %g are not finite, 0 or more and in order", minimum,
                                maximum);
        // The distance runs along the constraint's x axis, and the zeros in both vectors lock y
        // and z. Limits of 0.5 and 2 therefore let the second frame slide between 0.5 and 2 along
        // x and nowhere sideways.
        c->setLinearLowerLimit(btVector3(minimum, 0, 0));
        c->setLinearUpperLimit(btVector3(maximum, 0, 0));
        return true;
    }
    bool joint_distance_set_spring(int joint, float stiffness, float damping) override {
        constexpr const char* op = "joint_distance_set_spring";
        Lock lock(core_.mutex());
        auto* c = core_.constraint_of<btGeneric6DofSpringConstraint>(joint, kJointDistance, op);
        if (!c) return false;
        if (!bullet_glue::all_finite({stiffness, damping}) || stiffness < 0.0f || damping < 0.0f)
            return core_.refuse(op, "the stiffness %g and damping %g are not finite numbers of 0 or more",
                                stiffness, damping);
        // Index 0 is the linear x axis, the one that joint_distance_set_distances limits. A
        // stiffness of 0 switches the spring off and any larger value switches it on, so no
        // separate call is needed for that.
        c->enableSpring(0, stiffness > 0.0f);
        c->setStiffness(0, stiffness);
        c->setDamping(0, std::min(damping, 1.0f));
        return true;
    }
    bool joint_prismatic_set_limits(int joint, float lower, float upper, float stiffness) override {
        constexpr const char* op = "joint_prismatic_set_limits";
        Lock lock(core_.mutex());
        auto* c = core_.constraint_of<btSliderConstraint>(joint, kJointPrismatic, op);
        if (!c) return false;
        // A lower limit above the upper one is refused because the slider would take it as having
        // no limit at all. Equal limits pass and fix the slider at that place.
        if (!bullet_glue::all_finite({lower, upper, stiffness}) || lower > upper)
            return core_.refuse(op, "the limits %g to %g are not finite and in order", lower, upper);
        c->setLowerLinLimit(lower);
        c->setUpperLinLimit(upper);
        return true;
    }
    bool joint_revolute_set_rotational_limits(int joint, float lower, float upper, float stiffness) override {
        constexpr const char* op = "joint_revolute_set_rotational_limits";
        Lock lock(core_.mutex());
        auto* c = core_.constraint_of<btHingeConstraint>(joint, kJointRevolute, op);
        if (!c) return false;
        if (!bullet_glue::all_finite({lower, upper, stiffness}) || lower > upper)
            return core_.refuse(op, "the limits %g to %g are not finite and in order", lower, upper);
        // Bullet takes these limits in radians. The short form of setLimit leaves softness, bias
        // and relaxation at Bullet's defaults, and so replaces values set earlier through
        // revolute_limits.
        c->setLimit(lower, upper);
        return true;
    }
    // Velocity, maximum force (an impulse of 1/60 s of it per step), drive on, free spin (kept).
    bool joint_set_motor_params(int joint, float velocity, float max_force, bool drive,
                                bool free_spin) override {
        constexpr const char* op = "joint_set_motor_params";
        Lock lock(core_.mutex());
        Joint* j = core_.find_joint(joint, op);
        if (!j) return false;
        if (!bullet_glue::all_finite({velocity, max_force}) || max_force < 0.0f)
            return core_.refuse(op,
                                "the velocity %g and maximum force %g are not finite (the force 0 or more)",
                                velocity, max_force);
        j->kept[1] = free_spin ? 1.0f : 0.0f;
        // The kind decides which Bullet class the constraint is cast to, and static_cast does not
        // check it, so each kind must keep being made with the class named here. The hinge motor
        // takes an impulse per step and the slider takes the number as it is: a maximum force of
        // 120 becomes 2 for a hinge and stays 120 for a slider.
        if (j->kind == kJointRevolute) {
            static_cast<btHingeConstraint*>(j->constraint.get())
                ->enableAngularMotor(drive, velocity, max_force / 60.0f);
        } else if (j->kind == kJointPrismatic) {
            auto* s = static_cast<btSliderConstraint*>(j->constraint.get());
            s->setPoweredLinMotor(drive);
            s->setTargetLinMotorVelocity(velocity);
            s->setMaxLinMotorForce(max_force);
        } else {
            return core_.refuse(op, "joint %d of kind %d has no motor", joint, j->kind);
        }
        return true;
    }
    // The point-to-point constraint has no cone: the angles are kept.
    bool joint_spherical_set_limit_cone(int joint, float y_angle, float z_angle, float contact) override {
        constexpr const char* op = "joint_spherical_set_limit_cone";
        Lock lock(core_.mutex());
        auto* c = core_.constraint_of<btPoint2PointConstraint>(joint, kJointSpherical, op);
        if (!c) return false;
        if (!bullet_glue::all_finite({y_angle, z_angle, contact}))
            return core_.refuse(op, "the cone (%g, %g, %g) is not finite", y_angle, z_angle, contact);
        // The second lookup needs no null test, because constraint_of has already found the same
        // joint under the same lock.
        Joint* j = core_.find_joint(joint, op);
        j->kept[0] = y_angle;
        j->kept[1] = z_angle;
        j->kept[2] = contact;
        return true;
    }

protected:
    // A hinge's limits: lower, upper, softness, bias and relaxation; what follows is kept.
    bool revolute_limits(int joint, const float* v, int count) {
        constexpr const char* op = "joint_revolute_set_angular_limits";
        Lock lock(core_.mutex());
        auto* c = core_.constraint_of<btHingeConstraint>(joint, kJointRevolute, op);
        if (!c) return false;
        for (int i = 0; i < count; ++i)
            if (!bullet_glue::finite(v[i]))
                return core_.refuse(op, "limit value %d (%g) is not finite", i + 1, v[i]);
        if (v[0] > v[1]) return core_.refuse(op, "the limits %g to %g are not in order", v[0], v[1]);
        c->setLimit(v[0], v[1], v[2], v[3], v[4]);
        return true;
    }

    // A number kept on the actor (Bullet has no such setting per body).
    bool keep(int actor, float value, float Actor::*field, const char* op) {
        Lock lock(core_.mutex());
        Actor* a = core_.find_actor(actor, op);
        if (!a) return false;
        if (!bullet_glue::finite(value) || value < 0.0f)
            return core_.refuse(op, "%g is not a finite number of 0 or more", value);
        a->*field = value;
        return true;
    }
    bool damping_of(int actor, float damping, bool linear, const char* op) {
        Lock lock(core_.mutex());
        Actor* a = core_.find_actor(actor, op);
        if (!a) return false;
        if (!bullet_glue::finite(damping) || damping < 0.0f)
            return core_.refuse(op, "%g is not a finite damping of 0 or more", damping);
        // Bullet sets both dampings in one call, so the one not being changed is read back and
        // passed again. A linear damping of 3 on a body with angular damping 0.2 is set as 1 and
        // 0.2.
        btRigidBody& b = *a->body;
        // Bullet clamps its damping to 0..1.
        if (linear)
            b.setDamping(std::min(damping, 1.0f), b.getAngularDamping());
        else
            b.setDamping(b.getLinearDamping(), std::min(damping, 1.0f));
        return true;
    }
    bool velocity_of(int actor, const btVector3& v, bool linear, const char* op) {
        Lock lock(core_.mutex());
        // The actor is tested first, so the velocity is checked only for an actor that was found.
        // The body is woken afterwards because Bullet does not move a sleeping one, whatever
        // velocity it has been given.
        Actor* a = core_.find_dynamic(actor, op);
        if (!a || !core_.check_point(v, "velocity", op)) return false;
        if (linear)
            a->body->setLinearVelocity(v);
        else
            a->body->setAngularVelocity(v);
        a->body->activate(true);
        return true;
    }
    // Serves four getters, and the size of the output depends on squared: one float when it is
    // set, three when it is not. A velocity of (3, 4, 0) gives 25 or 3, 4, 0. A null output still
    // returns true for a known actor, so the call can be used to test a handle.
    bool read_vector(int actor, float* out, bool linear, bool squared, const char* op) {
        Lock lock(core_.mutex());
        const Actor* a = core_.find_actor(actor, op);
        if (!a) return false;
        const btVector3 v = linear ? a->body->getLinearVelocity() : a->body->getAngularVelocity();
        if (!out) return true;
        if (squared)
            *out = v.length2();
        else
            for (int i = 0; i < 3; ++i) out[i] = v[i];
        return true;
    }

    // The kinds' set_simulation_scales take three floats or two.
    bool scales(const float* values, int count) {
        // The count tells the core how many floats it may read from the array, so it must match
        // the array's length. PhysXSolverAdaptor passes a local array of two.
        Lock lock(core_.mutex());
        return core_.set_simulation_scales(values, count);
    }

    // The only state of this base class. It is protected so that the kinds' own operations can use
    // it, and they have to lock its mutex themselves before doing so.
    Core core_;
};

// The adaptor of the kinds with a solver type (PhysX 4 and 5), with what those two share beyond the
// rest: their own start and stop, which the loader's base start has made needless, the two-float
// simulation scales and the scene-wide operations on one scene.
template <class Traits>
class PhysXSolverAdaptor : public PhysXAdaptor<Traits> {
    // A kind that lacks one of these three features stops here with a clear compile error, and not
    // deep inside a template. Inside this class the base's members need this-> or Base::, because
    // the base depends on Traits and the compiler does not search it for plain names.
    static_assert(Traits::has_solver_type && Traits::has_sync_v2 && Traits::has_active_actors);
    using Base = PhysXAdaptor<Traits>;

public:
    bool physx_start() override {
        started_.store(true);
        return true;
    }
    // The scenes stay: a stopped plugin is started again as it was.
    bool physx_stop() override {
        started_.store(false);
        return true;
    }
    bool set_simulation_scales(float length, float speed) override {
        const float values[2] = {length, speed};
        return this->scales(values, 2);
    }
    void scene_sync_3d_objects_v2(int scene) override {
        typename Base::Lock lock(this->core_.mutex());
        // The scene is looked up first, so an unknown handle never reaches sync_objects. Passing
        // the handle limits the update to one scene, where scene_sync_3d_objects calls it without
        // an argument.
        if (this->core_.find_scene(scene, "scene_sync_3d_objects_v2")) this->core_.sync_objects(scene);
    }
    unsigned int scene_get_num_active_actors(int scene) override {
        typename Base::Lock lock(this->core_.mutex());
        return this->core_.active_actors(scene);
    }

private:
    std::atomic<bool> started_{false};
};

}  // namespace physx_core
