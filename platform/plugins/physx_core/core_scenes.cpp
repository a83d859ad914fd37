// The core's scenes, their stepping and the global settings.

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core.h"

namespace physx_core {

using bullet_glue::finite;
using tdc::kMaxStep;

// Owns the scenes and advances them, and holds the settings shared by all of them. Each scene
// bundles a Bullet world with the parts it is built on. Both run calls check their times and then
// go through step, which prepares joints and cloths, advances the world, counts contacts and
// finally moves the particles. Failures go through refuse, which passes the message to the owner
// and yields false. Tearing down empties the worlds before destroying them.
Core::~Core() { clear(); }

// Returns false so that a caller can report and leave in one statement; those returning an id or a
// count write "refuse(...), 0" instead.
bool Core::refuse(const char* op, const char* format, ...) {
    va_list args;
    va_start(args, format);
    owner_.refuse_v(op, format, args);
    va_end(args);
    return false;
}

// Scenes, cloths, joints and particle systems draw from the same ids_, and 0 means failure, so 0
// can stand for "none" elsewhere.
int Core::next_id(const char* op) {
    const int id = ids_.next();
    if (!id) refuse(op, "no ids are left");
    return id;
}

void Core::clear() {
    // Joints go first, while the bodies they refer to and the worlds that list them are both
    // alive.
    kill_all_joints();
    // Particle solvers are not registered with a Bullet world, so they can simply be dropped.
    particles_.clear();
    for (auto& [id, c] : cloths_)
        if (Scene* s = scenes_.find(c.scene)) {
            // The soft body and its colliders leave the world before cloths_.clear frees them,
            // since the world keeps raw pointers to both.
            s->world->removeSoftBody(c.body.get());
            for (auto& b : c.colliders) s->world->removeRigidBody(b.get());
        }
    cloths_.clear();
    // Bodies leave their worlds before either goes.
    for (auto& [id, a] : actors_) {
        if (!a.scene) continue;
        if (Scene* s = scenes_.find(a.scene)) s->world->removeRigidBody(a.body.get());
        a.scene = 0;
    }
    actors_.clear();
    materials_.clear();
    // Scenes go last because the steps above look up their worlds to remove things from them.
    scenes_.clear();
}

Scene* Core::find_scene(int scene, const char* op) {
    Scene* s = scenes_.find(scene);
    if (!s) refuse(op, "no scene %d", scene);
    return s;
}

// Everything is checked before an id is taken, so a refusal leaves no half-built scene. Returns 0
// in that case.
int Core::create_scene(const tdc::PhysXSceneDesc* desc, tdc::u32 solver_type, const char* op) {
    if (!desc) return refuse(op, "no scene description"), 0;
    const btVector3 gravity(desc->gravity[0], desc->gravity[1], desc->gravity[2]);
    if (const char* why = bullet_glue::point_problem(gravity, tdc::kPhysXMaxCoordinate))
        return refuse(op, "the gravity %s", why), 0;
    const btVector3 lo(desc->bounds_min[0], desc->bounds_min[1], desc->bounds_min[2]);
    const btVector3 hi(desc->bounds_max[0], desc->bounds_max[1], desc->bounds_max[2]);
    switch (desc->broadphase) {
        case tdc::kPhysXBroadphaseMbp:
            if (bullet_glue::point_problem(lo, tdc::kPhysXMaxCoordinate) ||
                bullet_glue::point_problem(hi, tdc::kPhysXMaxCoordinate))
                return refuse(op, "a corner of the bounds is not finite or too far out"), 0;
            // The sweep broad phase divides by the extent of the bounds on each axis, so a flat
            // box is refused as well as an inverted one.
            if (!(lo.x() < hi.x() && lo.y() < hi.y() && lo.z() < hi.z()))
                return refuse(op, "the bounds' minimum is not below their maximum on every axis"), 0;
            break;
        case tdc::kPhysXBroadphaseSap:
        case tdc::kPhysXBroadphaseGpu:
        case tdc::kPhysXBroadphaseAbp:
            break;
        default:
            return refuse(op, "unknown broad phase %u (1 sap, 2 mbp, 3 gpu, 4 abp)", desc->broadphase), 0;
    }
    if (solver_type != kSolverSequential && solver_type != kSolverSplitImpulse)
        return refuse(op, "unknown solver type %u (0 or 1)", solver_type), 0;
    const int id = next_id(op);
    if (!id) return 0;
    Scene& s = scenes_.add(id);
    s.id = id;
    s.desc = *desc;
    s.solver_type = solver_type;
    s.ccd = desc->options0 != 0;
    // Built in order of dependence: the dispatcher needs the configuration, and the world needs
    // all four parts. It keeps plain pointers to them, so they must outlive it. This configuration
    // also supplies the collision algorithms for soft bodies.
    s.configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    s.dispatcher = std::make_unique<btCollisionDispatcher>(s.configuration.get());
    // The sap choice uses a fixed box, -1000 to 1000 in x and z and 0 to 1000 in y. The
    // description's bounds matter only for mbp; gpu and abp both get the dynamic tree, which needs
    // none.
    if (desc->broadphase == tdc::kPhysXBroadphaseSap)
        s.broadphase = std::make_unique<btAxisSweep3>(btVector3(-1000.0f, 0.0f, -1000.0f),
                                                      btVector3(1000.0f, 1000.0f, 1000.0f), kSapHandles);
    else if (desc->broadphase == tdc::kPhysXBroadphaseMbp)
        s.broadphase = std::make_unique<btAxisSweep3>(lo, hi, kSapHandles);
    else
        s.broadphase = std::make_unique<btDbvtBroadphase>();
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<btSoftRigidDynamicsWorld>(s.dispatcher.get(), s.broadphase.get(),
                                                         s.solver.get(), s.configuration.get());
    s.world->setGravity(gravity);
    // Soft bodies read gravity from the world info and rigid bodies get it from the world, so both
    // must be set.
    s.world->getWorldInfo().m_gravity = gravity;
    btContactSolverInfo& info = s.world->getSolverInfo();
    info.m_splitImpulse = solver_type == kSolverSplitImpulse ? 1 : 0;
    // Copied at creation: a later set_solver_iteration_counts changes settings_ but not this
    // world.
    info.m_numIterations = settings_.position_iterations;
    return id;
}

// Updates both copies of gravity, as create_scene does. Particle systems pick the new value up
// from the world at their next step.
bool Core::set_scene_gravity(int scene, float x, float y, float z) {
    constexpr const char* op = "set_scene_gravity";
    Scene* s = find_scene(scene, op);
    if (!s) return false;
    const btVector3 g(x, y, z);
    if (const char* why = bullet_glue::point_problem(g, tdc::kPhysXMaxCoordinate))
        return refuse(op, "the gravity (%g, %g, %g) %s", x, y, z, why);
    s->world->setGravity(g);
    s->world->getWorldInfo().m_gravity = g;
    return true;
}

// Advances one scene by exactly dt. Break thresholds depend on the step length, so they are set
// anew each time: a force of 600 with a dt of 1/60 allows an impulse of 10. A negative break force
// leaves the joint's threshold alone.
void Core::step(Scene& s, float dt) {
    // A break force is the breaking impulse of one step.
    for (auto& [id, j] : joints_)
        if (j.scene == s.id && j.break_force >= 0.0f)
            j.constraint->setBreakingImpulseThreshold(j.break_force * dt);
    // A cloth's external acceleration, as forces on its nodes (Bullet clears them after the step).
    for (auto& [id, c] : cloths_) {
        if (c.scene != s.id || c.acceleration.isZero()) continue;
        for (int i = 0; i < c.body->m_nodes.size(); ++i) {
            btSoftBody::Node& n = c.body->m_nodes[i];
            // Dividing by the inverse mass multiplies by the mass: an inverse mass of 0.5 and an
            // acceleration of 3 give a force of 6. A node with inverse mass 0 is pinned and must
            // be skipped.
            if (n.m_im > 0) n.m_f += c.acceleration / n.m_im;
        }
    }
    // With 0 substeps Bullet takes a single step of dt and keeps no leftover time of its own;
    // run_simulation does that bookkeeping.
    s.world->stepSimulation(dt, 0, dt);
    count_contacts(s);
    // Comes after the world's step, so the particles meet the bodies at their new poses.
    step_particles(s, dt);
}

bool Core::run_simulation(int scene, float elapsed, float fixed_step) {
    constexpr const char* op = "run_simulation";
    Scene* s = find_scene(scene, op);
    if (!s) return false;
    if (!finite(elapsed) || elapsed < 0.0f)
        return refuse(op, "an elapsed time of %g s is not one of 0 s or more", elapsed);
    // A step above zero also guards the division below.
    if (!finite(fixed_step) || !(fixed_step > 0.0f) || fixed_step > kMaxStep)
        return refuse(op, "a fixed step of %g s is not within 0 to %g s", fixed_step, kMaxStep);
    // The fraction of a step left over waits for the next call; past the cap the rest is dropped.
    s->pending += elapsed;
    double steps = std::floor(s->pending / fixed_step);
    if (steps > tdc::kPhysXMaxSubSteps) {
        // Reported but not fatal: the capped number of steps still runs and the call returns true.
        // The message is made before pending is cleared, so it shows the full time.
        refuse(op, "%g s hold more than %d steps of %g s: the rest of the time is dropped", s->pending,
               tdc::kPhysXMaxSubSteps, fixed_step);
        steps = tdc::kPhysXMaxSubSteps;
        s->pending = 0.0;
    } else {
        s->pending -= steps * fixed_step;
    }
    for (int i = 0; i < static_cast<int>(steps); ++i) step(*s, fixed_step);
    return true;
}

// Takes one step of the given length and leaves the scene's pending time alone. A dt of 0 is
// accepted and does nothing.
bool Core::run_simulation_step(int scene, float dt) {
    constexpr const char* op = "run_simulation_step";
    Scene* s = find_scene(scene, op);
    if (!s) return false;
    if (!finite(dt) || dt < 0.0f || dt > kMaxStep)
        return refuse(op, "a step of %g s is not within 0 to %g s", dt, kMaxStep);
    if (dt > 0.0f) step(*s, dt);
    return true;
}

// Steps run to their end inside the run calls, so there is nothing to wait for and only the
// scene's existence is checked.
bool Core::scene_results(int scene, const char* op) { return find_scene(scene, op) != nullptr; }

// Tests all the values before storing any, so a bad scale leaves the old set whole. count must not
// exceed the size of settings_.scales.
bool Core::set_simulation_scales(const float* scales, int count) {
    for (int i = 0; i < count; ++i)
        if (!finite(scales[i]) || !(scales[i] > 0.0f))
            return refuse("set_simulation_scales", "scale %d (%g) is not a finite number above 0", i + 1,
                          scales[i]);
    for (int i = 0; i < count; ++i) settings_.scales[i] = scales[i];
    return true;
}

void Core::set_gpu_mem_size_factor(int factor) {
    // The cast to void lets a function without a result report and return in one statement.
    if (factor < 0) return (void)refuse("set_gpu_mem_size_factor", "a factor of %d is below 0", factor);
    settings_.gpu_mem_size_factor = factor;
}

// Both counts are stored or neither is. create_scene reads the position count for each new world.
void Core::set_solver_iteration_counts(int position, int velocity) {
    if (position < 1 || position > tdc::kPhysXMaxIterations || velocity < 1 ||
        velocity > tdc::kPhysXMaxIterations)
        return (void)refuse("set_solver_iteration_counts", "%d and %d iterations are not within 1 to %d",
                            position, velocity, tdc::kPhysXMaxIterations);
    settings_.position_iterations = position;
    settings_.velocity_iterations = velocity;
}

// Zero is accepted; a refused value leaves the previous one in place.
void Core::set_max_depenetration_velocity(float velocity) {
    if (!finite(velocity) || velocity < 0.0f)
        return (void)refuse("set_max_depenetration_velocity", "%g is not a finite velocity of 0 or more",
                            velocity);
    settings_.max_depenetration_velocity = velocity;
}

// The two offsets change together: if either is not finite, both keep their old values.
void Core::set_contact_rest_offset(float contact, float rest) {
    if (!finite(contact) || !finite(rest))
        return (void)refuse("set_contact_rest_offset", "the offsets %g and %g are not finite", contact, rest);
    settings_.contact_offset = contact;
    settings_.rest_offset = rest;
}

}  // namespace physx_core
