// The core's particle systems on the position-based solver, coupled to their scene: each step
// hands the solver the scene's gravity, its planes and its actors' shapes.

#include <cmath>

#include "core.h"

namespace physx_core {

using bullet_glue::finite;

// Keeps particle systems, each with its own solver, and steps them alongside the rigid bodies of
// their scene. Creation sizes a solver and fills it with inactive particles; copying positions in
// activates them, and step_particles, run after the world has stepped, refreshes gravity, planes
// and shapes before advancing the solver. The active particles are the first p.listed ones, a
// count that grows but does not shrink here. Changes to particles read the solver's whole state,
// edit the copy and hand it back.
ParticleSystem* Core::find_particles(int particles, const char* op) {
    ParticleSystem* p = particles_.find(particles);
    if (!p) refuse(op, "no particle system %d", particles);
    return p;
}

// fluid is null for plain particles, or points to seven floats. Returns the system's id, or 0
// after a refusal.
int Core::create_particles(int scene, unsigned long long count, bool collide, bool per_particle_rest_offset,
                           const float* fluid, const char* op) {
    if (!find_scene(scene, op)) return 0;
    // Checked at full width, before the count is narrowed to 32 bits for the solver.
    if (count < 1 || count > tdc::kPhysXMaxParticles)
        return refuse(op, "%llu particles are not within 1 to %llu", count,
                      static_cast<unsigned long long>(tdc::kPhysXMaxParticles)),
               0;
    float inverse_mass = 1.0f;
    if (fluid) {
        for (int i = 0; i < 7; ++i)
            if (!finite(fluid[i]) || fluid[i] < 0.0f)
                return refuse(op, "fluid value %d (%g) is not a finite number of 0 or more", i + 1, fluid[i]),
                       0;
        if (!(fluid[0] > 0.0f)) return refuse(op, "a rest offset of 0 makes no particle"), 0;
        if (!(fluid[2] > 0.0f)) return refuse(op, "a particle mass of 0 makes no particle"), 0;
        // The solver takes inverse masses: a particle mass of 0.5 gives 2. The test above rules
        // out division by zero, and without fluid values the inverse mass stays 1.
        inverse_mass = 1.0f / fluid[2];
    }
    int id = 0;
    ParticleSystem* p =
        add_particles(scene, static_cast<uint32_t>(count),
                      pbd::make_phase(0, pbd::kPhaseSelfCollide | (fluid ? pbd::kPhaseFluid : 0), 0),
                      inverse_mass, collide, op, &id);
    if (!p) return 0;
    p->per_particle_rest_offset = per_particle_rest_offset;
    // A reference into the solver, so these assignments take effect without being handed back.
    pbd::Settings& st = p->solver->settings();
    if (fluid) {
        // The radius is twice the rest offset: an offset of 0.1 gives 0.2.
        st.radius = 2.0f * fluid[0];
        st.collision_distance = fluid[1];
        st.viscosity = fluid[3];
        st.damping = fluid[5];
        st.restitution = fluid[6];
    }
    return id;
}

// The returned pointer belongs to particles_. The caller gets null on a refusal, and *id is set
// only once the scene has been found.
ParticleSystem* Core::add_particles(int scene, uint32_t count, int phase, float inverse_mass, bool collide,
                                    const char* op, int* id) {
    if (!find_scene(scene, op)) return nullptr;
    *id = next_id(op);
    if (!*id) return nullptr;
    ParticleSystem& p = particles_.add(*id);
    p.scene = scene;
    p.collide = collide;
    p.inverse_mass = inverse_mass;
    p.phase = phase;
    p.solver = std::make_unique<pbd::Solver>(count);
    // Every particle at the origin and none active until positions are copied in.
    pbd::Particles parts(count);
    for (uint32_t i = 0; i < parts.count(); ++i) {
        // Positions are packed four floats to a particle with the inverse mass in w, so particle 2
        // has its inverse mass at index 11.
        parts.positions[4 * i + 3] = inverse_mass;
        parts.phases[i] = phase;
    }
    p.solver->set_particles(parts);
    return &p;
}

namespace {

// The solver's particles with their active list, the first `listed`.
pbd::Particles held(const ParticleSystem& p) {
    pbd::Particles parts(p.solver->count());
    p.solver->get_particles(parts);
    // The list is rebuilt from listed, so handing the result back to set_particles keeps the same
    // particles active.
    for (uint32_t i = 0; i < p.listed; ++i) parts.active.push_back(static_cast<int>(i));
    return parts;
}

}  // namespace

// Gives every particle the new phase, active or not. set_particles returns null on success and a
// reason otherwise, so p.phase changes only once the solver has accepted.
bool Core::set_particle_phase(ParticleSystem& p, int phase, const char* op) {
    pbd::Particles parts = held(p);
    for (int& ph : parts.phases) ph = phase;
    if (const char* why = p.solver->set_particles(parts)) return refuse(op, "%s", why);
    p.phase = phase;
    return true;
}

// stride counts floats, not bytes: with a stride of 4, particle 2 goes to entries 8, 9 and 10, and
// entry 11 is left alone. Particles not yet activated are copied too.
bool Core::particles_to(int particles, float* positions, size_t stride, unsigned long long count,
                        const char* op) {
    ParticleSystem* p = find_particles(particles, op);
    if (!p) return false;
    pbd::Particles parts(p->solver->count());
    p->solver->get_particles(parts);
    const unsigned long long n = std::min<unsigned long long>(count, parts.count());
    for (unsigned long long i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) positions[i * stride + k] = parts.positions[4 * i + k];
    return true;
}

// Overwrites the first particles and brings them to rest. All positions are tested first, so a bad
// one changes nothing; a count beyond the solver's size is cut to fit.
bool Core::particles_from(int particles, const float* positions, size_t stride, unsigned long long count,
                          const char* op) {
    ParticleSystem* p = find_particles(particles, op);
    if (!p) return false;
    const uint32_t n = static_cast<uint32_t>(std::min<unsigned long long>(count, p->solver->count()));
    for (uint32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            if (!finite(positions[i * stride + k]))
                return refuse(op, "position %u is not finite: nothing is copied", i);
    // With 100 listed, copying 40 replaces those 40 and leaves all 100 active, while copying 150
    // adds indices 100 to 149 to the active list.
    const uint32_t listed = std::max(p->listed, n);
    pbd::Particles parts = held(*p);
    for (uint32_t i = p->listed; i < listed; ++i) parts.active.push_back(static_cast<int>(i));
    for (uint32_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            parts.positions[4 * i + k] = positions[i * stride + k];
            parts.velocities[3 * i + k] = 0.0f;
        }
        // The w component comes from the system's own inverse mass; a fourth value in the caller's
        // array is not read.
        parts.positions[4 * i + 3] = p->inverse_mass;
    }
    if (const char* why = p->solver->set_particles(parts)) return refuse(op, "%s", why);
    // Recorded only after the solver has taken the particles, so the count and the solver's list
    // agree.
    p->listed = listed;
    return true;
}

// The coupling is rebuilt at each step, because actors may have moved, joined or left. It runs one
// way: nothing is written back to the bodies.
void Core::step_particles(Scene& s, float dt) {
    for (auto& [id, p] : particles_) {
        if (p.scene != s.id || p.solver->active_count() == 0) continue;
        pbd::Settings& st = p.solver->settings();
        const btVector3 g = s.world->getGravity();
        st.gravity = {g.x(), g.y(), g.z()};
        std::vector<pbd::Shape> shapes;
        int planes = 0;
        if (p.collide)
            for (int actor : s.actors) {
                // Relies on s.actors naming only actors that still exist.
                const Actor* a = actors_.find(actor);
                const btTransform& t = a->body->getWorldTransform();
                const btVector3 o = t.getOrigin();
                const btQuaternion q = t.getRotation();
                const float at[3] = {o.x(), o.y(), o.z()}, rot[4] = {q.x(), q.y(), q.z(), q.w()};
                pbd::Shape shape;
                // Null means a shape was made, and other text means there is nothing to push.
                // Starting with an empty string makes planes and unsupported shapes skip the push
                // below.
                const char* why = "";
                switch (a->shape->getShapeType()) {
                    case SPHERE_SHAPE_PROXYTYPE:
                        why = pbd::make_sphere(at, static_cast<const btSphereShape&>(*a->shape).getRadius(),
                                               0, &shape);
                        break;
                    case BOX_SHAPE_PROXYTYPE: {
                        // Bullet stores a box shrunk by its collision margin; adding the margin
                        // back gives the full size.
                        const btVector3 h =
                            static_cast<const btBoxShape&>(*a->shape).getHalfExtentsWithMargin();
                        const float half[3] = {h.x(), h.y(), h.z()};
                        why = pbd::make_box(at, rot, half, 0, &shape);
                        break;
                    }
                    case CAPSULE_SHAPE_PROXYTYPE: {
                        // Bullet's capsule lies along y, the solver's along x.
                        const auto& c = static_cast<const btCapsuleShape&>(*a->shape);
                        // A quarter turn about z carries the x axis onto y. It stands on the right
                        // of q so that it applies first, in the capsule's own space, before the
                        // body's rotation.
                        const btQuaternion along = q * btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI);
                        const float r2[4] = {along.x(), along.y(), along.z(), along.w()};
                        why = pbd::make_capsule(at, r2, c.getRadius(), c.getHalfHeight(), 0, &shape);
                        break;
                    }
                    case STATIC_PLANE_PROXYTYPE: {
                        const auto& pl = static_cast<const btStaticPlaneShape&>(*a->shape);
                        const btVector3 n = pl.getPlaneNormal();
                        // The sign changes between Bullet's n.p = c and n.p + d = 0: a floor at y
                        // = 2 has c = 2 and is passed as -2. Planes past kMaxPlanes are left out.
                        if (planes < pbd::kMaxPlanes)
                            pbd::set_plane(st, planes++, n.x(), n.y(), n.z(), -pl.getPlaneConstant());
                        break;
                    }
                    default:
                        break;  // meshes and hulls are not handed over
                }
                if (!why) shapes.push_back(std::move(shape));
            }
        // Set even when zero, as is the shape list, so that planes and shapes from the previous
        // step do not linger.
        st.num_planes = planes;
        p.solver->set_shapes(std::move(shapes));
        // A failing system is reported and the loop carries on with the others.
        if (const char* why = p.solver->step(dt, 1))
            refuse("run_simulation", "particle system %d: %s", id, why);
    }
}

}  // namespace physx_core
