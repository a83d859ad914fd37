// The Bullet3 plugin file: actors' velocities, forces, activation and settings, materials, mass
// and contacts.

#include "bullet3_world.h"

namespace bullet3_plugin {

using bullet_glue::finite;
using bullet_glue::point_problem;
using tdc::kBullet3MaxCoordinate;

namespace {

// A vector argument Bullet can take: finite and within the coordinate bound.
const char* vector_problem(float x, float y, float z) {
    // Null when the vector is fine. Otherwise the reason reads on from the caller's text, as in
    // "the velocity (...) %s".
    return point_problem(btVector3(x, y, z), kBullet3MaxCoordinate);
}

// `out` needs room for 3 floats.
void write3(const btVector3& v, float* out) {
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

}  // namespace

void BulletPlugin::actor_set_linear_velocity(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_set_linear_velocity";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = vector_problem(x, y, z))
        return (void)refuse(op, "the velocity (%g, %g, %g) %s", x, y, z, why);
    a->body->setLinearVelocity(btVector3(x, y, z));
    // A sleeping body is not moved by the world, so the new velocity would have no effect until
    // something else woke it.
    a->body->activate(true);
}

void BulletPlugin::actor_get_linear_velocity(int actor, float* output) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_linear_velocity");
    // With an unknown actor or a null output nothing is written, so the caller's values stay as
    // they were.
    if (a && output) write3(a->body->getLinearVelocity(), output);
}

void BulletPlugin::actor_get_linear_speed2(int actor, float* output) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_linear_speed2");
    // The square saves a root: a velocity of (3, 4, 0) gives 25, to be compared with the square of
    // a speed limit.
    if (a && output) *output = a->body->getLinearVelocity().length2();
}

void BulletPlugin::actor_set_angular_velocity(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_set_angular_velocity";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = vector_problem(x, y, z))
        return (void)refuse(op, "the velocity (%g, %g, %g) %s", x, y, z, why);
    // The vector's direction is the axis and its length the speed in radians per second.
    a->body->setAngularVelocity(btVector3(x, y, z));
    a->body->activate(true);
}

void BulletPlugin::actor_get_angular_velocity(int actor, float* output) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_angular_velocity");
    if (a && output) write3(a->body->getAngularVelocity(), output);
}

void BulletPlugin::actor_get_angular_speed2(int actor, float* output) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_angular_speed2");
    if (a && output) *output = a->body->getAngularVelocity().length2();
}

void BulletPlugin::actor_activate(int actor) {
    Lock lock(mutex_);
    // The forced form wakes static and kinematic bodies too, which Bullet would otherwise leave
    // alone.
    if (Actor* a = find_actor(actor, "actor_activate")) a->body->activate(true);
}

void BulletPlugin::actor_deactivate(int actor) {
    Lock lock(mutex_);
    // Bullet ignores this for a body whose state is DISABLE_DEACTIVATION or DISABLE_SIMULATION;
    // actor_set_activation_state gets past those.
    if (Actor* a = find_actor(actor, "actor_deactivate")) a->body->setActivationState(ISLAND_SLEEPING);
}

bool BulletPlugin::actor_set_ccd_params(int actor, float value1, float value2) {
    constexpr const char* op = "actor_set_ccd_params";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return false;
    // The finite test is needed beside the others because a NaN would pass all four comparisons.
    if (!bullet_glue::all_finite({value1, value2}) || value1 < 0.0f || value2 < 0.0f ||
        value1 > kBullet3MaxCoordinate || value2 > kBullet3MaxCoordinate)
        return refuse(op, "the motion threshold %g and swept-sphere radius %g must be finite and 0 or more",
                      value1, value2);
    // Bullet sweeps the body only in steps where it moves farther than this; a threshold of 0
    // turns the sweep off.
    a->body->setCcdMotionThreshold(value1);
    a->body->setCcdSweptSphereRadius(value2);
    return true;
}

bool BulletPlugin::actor_set_collision_margin(int actor, float margin) {
    constexpr const char* op = "actor_set_collision_margin";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return false;
    if (!finite(margin) || margin < 0.0f || margin > kBullet3MaxCoordinate)
        return refuse(op, "the margin %g must be finite and 0 or more", margin);
    // The margin belongs to the shape, not to the body.
    a->shape->setMargin(margin);
    return true;
}

void BulletPlugin::actor_set_gravity(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_set_gravity";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = vector_problem(x, y, z))
        return (void)refuse(op, "the gravity (%g, %g, %g) %s", x, y, z, why);
    // The actor's own gravity outlasts the scene's, and a later scene_add_actor.
    a->body->setFlags(a->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // An acceleration, not a force: Bullet multiplies it by the mass. (0, 0, 0) lets the actor
    // float whatever the scene's gravity is. A sleeping body is not woken by it.
    a->body->setGravity(btVector3(x, y, z));
}

void BulletPlugin::actor_set_linear_factor(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_set_linear_factor";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = vector_problem(x, y, z))
        return (void)refuse(op, "the factor (%g, %g, %g) %s", x, y, z, why);
    // Scales the effect of forces and impulses on each axis: 1 leaves an axis free and 0 blocks
    // it, so (1, 1, 0) stops them from pushing the body along z.
    a->body->setLinearFactor(btVector3(x, y, z));
}

void BulletPlugin::actor_set_angular_factor(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_set_angular_factor";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = vector_problem(x, y, z))
        return (void)refuse(op, "the factor (%g, %g, %g) %s", x, y, z, why);
    // The same for turning: (0, 1, 0) lets torques turn the body about the y axis alone.
    a->body->setAngularFactor(btVector3(x, y, z));
}

void BulletPlugin::actor_apply_central_force(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_apply_central_force";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = vector_problem(x, y, z))
        return (void)refuse(op, "the force (%g, %g, %g) %s", x, y, z, why);
    // Forces add up and act over the next step, after which the world clears them, so a lasting
    // push has to be applied again for each step.
    a->body->applyCentralForce(btVector3(x, y, z));
    a->body->activate(true);
}

void BulletPlugin::actor_apply_central_impulse(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_apply_central_impulse";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = vector_problem(x, y, z))
        return (void)refuse(op, "the impulse (%g, %g, %g) %s", x, y, z, why);
    // Changes the velocity at once, by the impulse divided by the mass: 10 on a mass of 2 adds 5.
    // A static body has an inverse mass of 0 and does not move.
    a->body->applyCentralImpulse(btVector3(x, y, z));
    a->body->activate(true);
}

void BulletPlugin::actor_apply_torque(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_apply_torque";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = vector_problem(x, y, z))
        return (void)refuse(op, "the torque (%g, %g, %g) %s", x, y, z, why);
    // Like a force, it adds up until the world clears it after a step; the axis is in world space.
    a->body->applyTorque(btVector3(x, y, z));
    a->body->activate(true);
}

void BulletPlugin::actor_clear_forces(int actor) {
    Lock lock(mutex_);
    // Drops both the forces and the torques added since the last clearing; velocities stay.
    if (Actor* a = find_actor(actor, "actor_clear_forces")) a->body->clearForces();
}

void BulletPlugin::actor_set_sleeping_thresholds(int actor, float threshold1, float threshold2) {
    constexpr const char* op = "actor_set_sleeping_thresholds";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!bullet_glue::all_finite({threshold1, threshold2}) || threshold1 < 0.0f || threshold2 < 0.0f)
        return (void)refuse(op, "thresholds (%g, %g) must be finite and 0 or more", threshold1, threshold2);
    // The linear speed comes first, then the angular one. A body has to stay below both for a
    // while before it may fall asleep.
    a->body->setSleepingThresholds(threshold1, threshold2);
}

void BulletPlugin::actor_set_damping(int actor, float damping1, float damping2) {
    constexpr const char* op = "actor_set_damping";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    // Bullet holds each within 0 to 1.
    if (!bullet_glue::all_finite({damping1, damping2}))
        return (void)refuse(op, "damping (%g, %g) is not finite", damping1, damping2);
    // The linear share comes first, then the angular one. Each is the part of the velocity lost
    // per second: 0.1 leaves 90 % after one second.
    a->body->setDamping(damping1, damping2);
}

void BulletPlugin::actor_set_activation_state(int actor, int state) {
    constexpr const char* op = "actor_set_activation_state";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    // One range test is enough because Bullet numbers these states without gaps.
    if (state < ACTIVE_TAG || state > DISABLE_SIMULATION)
        return (void)refuse(op, "the activation state %d is not within %d to %d", state, ACTIVE_TAG,
                            DISABLE_SIMULATION);
    // Forced, since the plain setter would not lead a body out of DISABLE_DEACTIVATION or
    // DISABLE_SIMULATION.
    a->body->forceActivationState(state);
}

void BulletPlugin::actor_get_activation_state(int actor, int* state) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_activation_state");
    if (a && state) *state = a->body->getActivationState();
}

namespace {

const char* material_problem(float friction, float restitution) {
    // Comes before the sign test, which a NaN would pass.
    if (!bullet_glue::all_finite({friction, restitution})) return "a material value is not finite";
    if (friction < 0.0f || restitution < 0.0f) return "the friction and restitution must be 0 or more";
    return nullptr;
}

}  // namespace

int BulletPlugin::material_create(float value1, float value2) {
    constexpr const char* op = "material_create";
    Lock lock(mutex_);
    // Checked before an id is drawn, so refused values do not use one up.
    if (const char* why = material_problem(value1, value2)) return refuse(op, "%s", why), 0;
    const int id = next_id(op);
    if (id) materials_.add(id) = Material{value1, value2};
    return id;
}

bool BulletPlugin::material_kill(int material) {
    Lock lock(mutex_);
    // The actors that took its values keep them.
    if (!find_material(material, "material_kill")) return false;
    materials_.erase(material);
    return true;
}

bool BulletPlugin::actor_set_material(int actor, int material) {
    constexpr const char* op = "actor_set_material";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    // The material is looked up only when the actor exists, so a call with two bad ids warns once,
    // about the actor.
    Material* m = a ? find_material(material, op) : nullptr;
    if (!m) return false;
    // The numbers are copied into the body, which keeps no link to the material: after a
    // material_update the actor has to be given the material again.
    a->body->setFriction(m->friction);
    a->body->setRestitution(m->restitution);
    return true;
}

bool BulletPlugin::material_update(int material, float value1, float value2) {
    constexpr const char* op = "material_update";
    Lock lock(mutex_);
    Material* m = find_material(material, op);
    if (!m) return false;
    // Checked before the assignment, so a refused update leaves the old pair whole.
    if (const char* why = material_problem(value1, value2)) return refuse(op, "%s", why);
    *m = Material{value1, value2};
    return true;
}

// Sets the mass and the inertia that follows from the actor's shape; a mass of 0 makes the body
// static. The order matters: out of the world, new mass, back in. All checks come before the
// removal, so a refusal cannot leave the body outside its scene.
bool BulletPlugin::actor_update_mass(int actor, float mass) {
    constexpr const char* op = "actor_update_mass";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return false;
    if (!finite(mass) || mass < 0.0f) return refuse(op, "the mass %g is not finite and 0 or more", mass);
    if (a->triangles && mass > 0.0f)
        return refuse(op, "actor %d is a triangle mesh, which stays static", actor);
    // The world sorts bodies into static and dynamic as they are added: out and in again.
    Scene* s = a->scene ? scenes_.find(a->scene) : nullptr;
    // An actor that is in no scene skips this and the adding below, and gets its new mass all the
    // same.
    if (s) s->world->removeRigidBody(a->body.get());
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // With a mass of 0 the inertia stays zero, which Bullet takes as a body that cannot be turned.
    if (mass > 0.0f) a->shape->calculateLocalInertia(mass, inertia);
    a->body->setMassProps(mass, inertia);
    // The inertia in world space is derived from the local one just set and the body's rotation,
    // so it would be stale without this.
    a->body->updateInertiaTensor();
    // A body that was moving would otherwise keep its last velocity as a static one, and contacts
    // would still reckon with it.
    if (mass == 0.0f) {
        a->body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        a->body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // Adding a body also hands it the scene's gravity, unless actor_set_gravity has set the flag
    // that prevents it.
    if (s) s->world->addRigidBody(a->body.get());
    a->body->activate(true);
    return true;
}

// Takes a snapshot of the scene's touching pairs and returns their number. The actor_get_contact_
// calls read this snapshot and not the live world, so it has to be taken again after a step to see
// the new contacts.
int BulletPlugin::scene_check_contacts(int scene) {
    Lock lock(mutex_);
    Scene* s = find_scene(scene, "scene_check_contacts");
    if (!s) return 0;
    s->contacts.clear();
    btDispatcher* d = s->world->getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        // Bullet keeps a manifold for a pair whose bounds overlap even while the bodies do not
        // touch; such a pair has no points and is left out.
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& p = m->getContactPoint(0);
        // One entry stands for one pair, with the number of its points but the positions of the
        // first point only. The second user index is what the contact queries below compare with
        // actor ids.
        s->contacts.push_back(Contact{m->getBody0()->getUserIndex2(), m->getBody1()->getUserIndex2(),
                                      m->getNumContacts(), p.getPositionWorldOnA(), p.getPositionWorldOnB()});
    }
    return static_cast<int>(s->contacts.size());
}

void BulletPlugin::actor_get_contact_info(int actor, unsigned long long* count, float* output) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_contact_info");
    if (!a) return;
    const Scene* s = a->scene ? scenes_.find(a->scene) : nullptr;
    unsigned long long points = 0;
    const btVector3* first = nullptr;
    if (s)
        for (const Contact& c : s->contacts) {
            if (c.actor_a != actor && c.actor_b != actor) continue;
            // Adds up points over all pairs of this actor: one pair with 4 points and one with 1
            // give 5.
            points += static_cast<unsigned long long>(c.points);
            // Takes the first pair's position on this actor's own surface, whichever side of the
            // pair it is on.
            if (!first) first = c.actor_a == actor ? &c.on_a : &c.on_b;
        }
    if (count) *count = points;
    // Without a contact the count is 0 and the output stays unwritten, so the count tells whether
    // the position is valid.
    if (output && first) write3(*first, output);
}

void BulletPlugin::actor_get_contact_actor_id(int actor, unsigned long long index, int* other_actor) {
    constexpr const char* op = "actor_get_contact_actor_id";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    const Scene* s = a->scene ? scenes_.find(a->scene) : nullptr;
    unsigned long long at = 0;
    if (s)
        for (const Contact& c : s->contacts) {
            if (c.actor_a != actor && c.actor_b != actor) continue;
            // The index counts this actor's pairs, not their points. With pairs (7, 8), (3, 9),
            // (3, 7) and actor 7, index 1 skips the first, passes over the second and answers 3.
            if (at++ != index) continue;
            if (other_actor) *other_actor = c.actor_a == actor ? c.actor_b : c.actor_a;
            return;
        }
    // Reached when the index is too high or the actor is in no scene; by now `at` is the number of
    // the actor's pairs.
    refuse(op, "actor %d has no collected contact %llu (it has %llu)", actor, index, at);
}

void BulletPlugin::scene_reset_all_contacts(int scene) {
    Lock lock(mutex_);
    // Empties the snapshot alone. Bullet's own manifolds stay, so the next scene_check_contacts
    // finds pairs that still touch.
    if (Scene* s = find_scene(scene, "scene_reset_all_contacts")) s->contacts.clear();
}

}  // namespace bullet3_plugin
