// The Box2D plugin file: actors' transforms, dynamics and materials, ray casts, contacts and
// distance joints.

#include <cmath>

#include "box2d_checks.h"
#include "box2d_world.h"
#include "tdc/node.h"

namespace box2d_plugin {

namespace {

// Lets callers move and push Box2D bodies by actor id, change their damping and materials, cast
// rays at them, read their contacts, and join them with distance joints. The methods take the
// plugin's lock, look the id up, and check the arguments before Box2D sees them, because one NaN
// or infinity in a body would spread through the simulation. A failed check goes to refuse and
// leaves the body or joint unchanged. Material values are kept both in the Actor record and in the
// fixtures, and the setters write both.
bool all_finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!finite(v)) return false;
    return true;
}

// Reads the actor id out of the body's user data, so a body has to carry its id there for contacts
// to be traced back to actors.
int id_of(b2Body* body) { return static_cast<int>(body->GetUserData().pointer); }

// The index-th touching contact of the body, or null.
b2ContactEdge* touching(b2Body* body, unsigned long long index) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        if (!e->contact->IsTouching()) continue;
        if (index-- == 0) return e;
    }
    return nullptr;
}

b2Vec2 first_point(const b2Contact* contact) {
    b2WorldManifold m;
    contact->GetWorldManifold(&m);
    // A touching contact can have no points, as with sensors. Box2D then leaves m unset, so the
    // origin is returned instead of reading it.
    return contact->GetManifold()->pointCount > 0 ? m.points[0] : b2Vec2(0.0f, 0.0f);
}

}  // namespace

bool Box2dPlugin::actor_apply_transform(int actor, tdc::Node* object) {
    constexpr const char* op = "actor_apply_transform";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return false;
    if (!object) return refuse(op, "no 3D object for actor %d", actor);
    // The type is tested before the cast below, which would not notice a wrong node.
    if (!object->is_type_of(tdc::NODE_TYPE_OBJECT))
        return refuse(op, "node %u is no 3D object", object->getid());
    auto* o = static_cast<tdc::Object*>(object);
    const b2Vec2 p = a->body->GetPosition();
    // A turn about z by an angle is the quaternion (0, 0, sin(angle/2), cos(angle/2)). A quarter
    // turn gives about (0, 0, 0.707, 0.707). The object's z position is set to 0, the plane of the
    // simulation.
    const float half = 0.5f * a->body->GetAngle();
    o->set_position_orientation(p.x, p.y, 0.0f, tdc::quat(0.0f, 0.0f, std::sin(half), std::cos(half)));
    return true;
}

void Box2dPlugin::actor_set_transform(int actor, float x, float y, float angle) {
    constexpr const char* op = "actor_set_transform";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    // point_problem gives null for a usable point and otherwise the reason, which completes the
    // message. The cast to void drops the result of refuse, as this method returns nothing.
    if (const char* why = point_problem(b2Vec2(x, y)))
        return (void)refuse(op, "the position (%g, %g) %s", x, y, why);
    if (!finite(angle)) return (void)refuse(op, "the angle %g is not finite", angle);
    a->body->SetTransform(b2Vec2(x, y), angle);
}

// Any out-pointer may be null. With an unknown actor none is written. The angle is in radians and
// is not wrapped, so two full turns read as about 12.57.
void Box2dPlugin::actor_get_transform(int actor, float* x, float* y, float* angle) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_transform");
    if (!a) return;
    const b2Vec2 p = a->body->GetPosition();
    if (x) *x = p.x;
    if (y) *y = p.y;
    if (angle) *angle = a->body->GetAngle();
}

void Box2dPlugin::actor_set_damping(int actor, float linear, float angular) {
    constexpr const char* op = "actor_set_damping";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    // Finiteness is tested as well as the sign because NaN < 0 is false and would slip through.
    // Both values are checked before either is set, so a refusal changes neither.
    if (!all_finite({linear, angular}) || linear < 0.0f || angular < 0.0f)
        return (void)refuse(op, "damping (%g, %g) must be finite and not negative", linear, angular);
    a->body->SetLinearDamping(linear);
    a->body->SetAngularDamping(angular);
}

void Box2dPlugin::actor_set_ccd(int actor, bool state) {
    Lock lock(mutex_);
    // A bullet body is also swept against other moving bodies, so it does not tunnel through them;
    // this costs more time in each step.
    if (Actor* a = find_actor(actor, "actor_set_ccd")) a->body->SetBullet(state);
}

void Box2dPlugin::actor_set_enabled(int actor, bool state) {
    Lock lock(mutex_);
    // Disabling a body takes it out of collision and drops its contacts, so actor_read_contacts
    // then returns 0 for it.
    if (Actor* a = find_actor(actor, "actor_set_enabled")) a->body->SetEnabled(state);
}

void Box2dPlugin::actor_set_awake(int actor, bool state) {
    Lock lock(mutex_);
    // Putting a body to sleep also clears its velocities and pending forces, so waking it later
    // does not resume the old motion.
    if (Actor* a = find_actor(actor, "actor_set_awake")) a->body->SetAwake(state);
}

bool Box2dPlugin::actor_is_awake(int actor) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_is_awake");
    return a && a->body->IsAwake();
}

void Box2dPlugin::actor_set_sleeping_allowed(int actor, bool state) {
    Lock lock(mutex_);
    // Forbidding sleep also wakes a body that is asleep.
    if (Actor* a = find_actor(actor, "actor_set_sleeping_allowed")) a->body->SetSleepingAllowed(state);
}

void Box2dPlugin::actor_set_linear_velocity(int actor, float x, float y) {
    constexpr const char* op = "actor_set_linear_velocity";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!all_finite({x, y})) return (void)refuse(op, "the velocity (%g, %g) is not finite", x, y);
    // Box2D ignores this for static bodies, and a nonzero velocity wakes a sleeping one.
    a->body->SetLinearVelocity(b2Vec2(x, y));
}

void Box2dPlugin::actor_set_angular_velocity(int actor, float velocity) {
    constexpr const char* op = "actor_set_angular_velocity";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!finite(velocity)) return (void)refuse(op, "the velocity %g is not finite", velocity);
    a->body->SetAngularVelocity(velocity);
}

void Box2dPlugin::actor_set_density(int actor, float density) {
    constexpr const char* op = "actor_set_density";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    // check_material takes all three values together, so the stored friction and restitution go
    // along with the new density.
    if (const char* why = check_material(density, a->friction, a->restitution))
        return (void)refuse(op, "%s", why);
    b2Body* body = a->body;
    // Every shape is checked before any fixture changes, so a refusal keeps the old density
    // throughout. Other body types have no mass in Box2D and skip this check.
    if (body->GetType() == b2_dynamicBody)
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            if (const char* why = check_mass(*f->GetShape(), density)) return (void)refuse(op, "%s", why);
    a->density = density;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(density);
    // SetDensity alone does not update the body. Here the mass is worked out again from all
    // fixtures: a single 2 by 1 box at density 3 gets a mass of 6.
    body->ResetMassData();
}

void Box2dPlugin::actor_set_friction(int actor, float friction) {
    constexpr const char* op = "actor_set_friction";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = check_material(a->density, friction, a->restitution))
        return (void)refuse(op, "%s", why);
    a->friction = friction;
    // Box2D mixes the friction of two fixtures when their contact begins, so contacts that already
    // exist keep their former value.
    for (b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(friction);
}

void Box2dPlugin::actor_set_restitution(int actor, float restitution) {
    constexpr const char* op = "actor_set_restitution";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = check_material(a->density, a->friction, restitution))
        return (void)refuse(op, "%s", why);
    a->restitution = restitution;
    // As with friction, the new value counts for contacts that begin later.
    for (b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(restitution);
}

void Box2dPlugin::actor_apply_force(int actor, float force_x, float force_y, float point_x, float point_y,
                                    bool wake) {
    constexpr const char* op = "actor_apply_force";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!all_finite({force_x, force_y, point_x, point_y})) return (void)refuse(op, "a number is not finite");
    // The point is in world coordinates, and a force off the centre of mass also turns the body:
    // (0, 10) applied 2 to the right of it adds a torque of 20. Forces act during the next step.
    // With wake false, a sleeping body ignores the call.
    a->body->ApplyForce(b2Vec2(force_x, force_y), b2Vec2(point_x, point_y), wake);
}

void Box2dPlugin::actor_apply_force_to_center(int actor, float force_x, float force_y, bool wake) {
    constexpr const char* op = "actor_apply_force_to_center";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!all_finite({force_x, force_y}))
        return (void)refuse(op, "the force (%g, %g) is not finite", force_x, force_y);
    // Acting at the centre of mass, the force adds no torque.
    a->body->ApplyForceToCenter(b2Vec2(force_x, force_y), wake);
}

void Box2dPlugin::actor_apply_torque(int actor, float torque, bool wake) {
    constexpr const char* op = "actor_apply_torque";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!finite(torque)) return (void)refuse(op, "the torque %g is not finite", torque);
    // Like a force, a torque acts over the next step and has no effect on a sleeping body unless
    // wake is true.
    a->body->ApplyTorque(torque, wake);
}

void Box2dPlugin::actor_apply_linear_impulse(int actor, float impulse_x, float impulse_y, float point_x,
                                             float point_y, bool wake) {
    constexpr const char* op = "actor_apply_linear_impulse";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!all_finite({impulse_x, impulse_y, point_x, point_y}))
        return (void)refuse(op, "a number is not finite");
    // An impulse changes the velocity at once instead of over a step, and one applied off the
    // centre of mass changes the spin too.
    a->body->ApplyLinearImpulse(b2Vec2(impulse_x, impulse_y), b2Vec2(point_x, point_y), wake);
}

void Box2dPlugin::actor_apply_linear_impulse_to_center(int actor, float impulse_x, float impulse_y,
                                                       bool wake) {
    constexpr const char* op = "actor_apply_linear_impulse_to_center";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!all_finite({impulse_x, impulse_y}))
        return (void)refuse(op, "the impulse (%g, %g) is not finite", impulse_x, impulse_y);
    // The velocity changes by impulse over mass: an impulse of 6 on a mass of 2 adds 3, with no
    // change of spin.
    a->body->ApplyLinearImpulseToCenter(b2Vec2(impulse_x, impulse_y), wake);
}

// Tests the ray against this actor alone, so other bodies in between do not block it. Each point
// is two floats, and output takes two: the fraction of the way to the nearest hit, then 1 for a
// hit or 0 for a miss.
void Box2dPlugin::actor_raycast(int actor, const float* point1, const float* point2, float* output) {
    constexpr const char* op = "actor_raycast";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!point1 || !point2) return (void)refuse(op, "a point of the ray is null");
    b2RayCastInput input;
    input.p1.Set(point1[0], point1[1]);
    input.p2.Set(point2[0], point2[1]);
    input.maxFraction = 1.0f;
    const b2Vec2 d = input.p2 - input.p1;
    if (point_problem(input.p1) || point_problem(input.p2))
        return (void)refuse(op, "a point of the ray is not finite or too far out");
    // Points so close that their squared distance rounds to 0 are refused as well.
    if (!(d.LengthSquared() > 0.0f)) return (void)refuse(op, "the ray's two points coincide");
    float fraction = 1.0f;
    bool hit = false;
    for (b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext()) {
        // A chain shape has one child for each edge, and RayCast tests a single child at a time.
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2RayCastOutput out;
            // Less-or-equal lets a hit exactly at the far end count, since fraction starts at 1.
            // On a ray from (0, 0) to (10, 0), surfaces at x = 7 and x = 4 give 0.7 and 0.4, and
            // 0.4 is kept.
            if (f->RayCast(&out, input, child) && out.fraction <= fraction) {
                fraction = out.fraction;
                hit = true;
            }
        }
    }
    if (output) {
        output[0] = fraction;
        // A miss leaves the fraction at 1, which a hit at the far end gives too, so this flag is
        // what tells them apart.
        output[1] = hit ? 1.0f : 0.0f;
    }
}

// Returns the number of touching contacts but writes the point of the first one only. With no
// contact, output stays as it was, so the caller should look at the count first.
int Box2dPlugin::actor_read_contacts(int actor, float* output) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_read_contacts");
    if (!a) return 0;
    int count = 0;
    for (b2ContactEdge* e = a->body->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) ++count;
    if (output && count > 0) {
        // The count is above 0 and the contacts have not changed under the lock, so touching finds
        // one here.
        const b2Vec2 p = first_point(touching(a->body, 0)->contact);
        output[0] = p.x;
        output[1] = p.y;
    }
    return count;
}

// The index runs from 0 to one less than the count from actor_read_contacts, in the same order.
void Box2dPlugin::actor_get_contact_actor_id(int actor, unsigned long long index, int* other_actor,
                                             float* first, float* second) {
    constexpr const char* op = "actor_get_contact_actor_id";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    b2ContactEdge* e = touching(a->body, index);
    // There is no return here: with a bad index the outputs are still written, as actor 0 at the
    // origin. An unknown actor, by contrast, leaves them untouched.
    if (!e) refuse(op, "actor %d has no touching contact %llu", actor, index);
    const b2Vec2 p = e ? first_point(e->contact) : b2Vec2(0.0f, 0.0f);
    if (other_actor) *other_actor = e ? id_of(e->other) : 0;
    if (first) *first = p.x;
    if (second) *second = p.y;
}

void Box2dPlugin::world_kill_joint(int world, int joint) {
    constexpr const char* op = "world_kill_joint";
    Lock lock(mutex_);
    if (!find_world(world, op)) return;
    Joint* j = find_joint(joint, op);
    if (!j) return;
    if (j->world != world) return (void)refuse(op, "joint %d is not in world %d", joint, world);
    // The joint is destroyed before its entry is erased, because j points into that entry.
    worlds_[world].world->DestroyJoint(j->joint);
    joints_.erase(joint);
}

int Box2dPlugin::world_create_joint_distance(int world, int actor_a, int actor_b, const float* anchor_a,
                                             const float* anchor_b) {
    constexpr const char* op = "world_create_joint_distance";
    Lock lock(mutex_);
    b2World* w = find_world(world, op);
    if (!w) return 0;
    Actor* a = find_actor(actor_a, op);
    // The second actor is looked up only when the first was found, so one call reports one missing
    // actor at most.
    Actor* b = a ? find_actor(actor_b, op) : nullptr;
    if (!b) return 0;
    if (a->world != world || b->world != world)
        return refuse(op, "actors %d and %d are not both in world %d", actor_a, actor_b, world), 0;
    if (actor_a == actor_b) return refuse(op, "a joint needs two actors, not actor %d twice", actor_a), 0;
    if (!anchor_a || !anchor_b) return refuse(op, "an anchor is null"), 0;
    const b2Vec2 pa(anchor_a[0], anchor_a[1]), pb(anchor_b[0], anchor_b[1]);
    if (point_problem(pa) || point_problem(pb))
        return refuse(op, "an anchor is not finite or too far out"), 0;
    // The id is taken after all checks, so refused calls use none up.
    const int id = next_id(op);
    if (!id) return 0;
    b2DistanceJointDef def;
    // The anchors are world points, and their present distance becomes the joint's length: (0, 0)
    // and (3, 4) give 5.
    def.Initialize(a->body, b->body, pa, pb);
    // The id is stored in the joint as well, so it can be found from the Box2D side.
    def.userData.pointer = static_cast<uintptr_t>(id);
    joints_[id] = Joint{world, w->CreateJoint(&def)};
    return id;
}

void Box2dPlugin::joint_distance_set_stiffness(int joint, float stiffness) {
    constexpr const char* op = "joint_distance_set_stiffness";
    Lock lock(mutex_);
    b2DistanceJoint* j = find_distance_joint(joint, op);
    if (!j) return;
    // The explicit finiteness test is needed because NaN would pass the sign test.
    if (!finite(stiffness) || stiffness < 0.0f)
        return (void)refuse(op, "the stiffness %g must be finite and not negative", stiffness);
    j->SetStiffness(stiffness);
}

// This is the damping coefficient, not a ratio; joint_distance_compute_linear_stiffness turns a
// ratio into one.
void Box2dPlugin::joint_distance_set_damping(int joint, float damping) {
    constexpr const char* op = "joint_distance_set_damping";
    Lock lock(mutex_);
    b2DistanceJoint* j = find_distance_joint(joint, op);
    if (!j) return;
    if (!finite(damping) || damping < 0.0f)
        return (void)refuse(op, "the damping %g must be finite and not negative", damping);
    j->SetDamping(damping);
}

// Only computes the two values; the joint changes when the caller passes them to the stiffness and
// damping setters.
void Box2dPlugin::joint_distance_compute_linear_stiffness(int joint, float frequency, float damping_ratio,
                                                          float* stiffness, float* damping) {
    constexpr const char* op = "joint_distance_compute_linear_stiffness";
    Lock lock(mutex_);
    b2DistanceJoint* j = find_distance_joint(joint, op);
    if (!j) return;
    if (!all_finite({frequency, damping_ratio}))
        return (void)refuse(op, "frequency %g and damping ratio %g must be finite", frequency, damping_ratio);
    float k = 0.0f, c = 0.0f;
    // Box2D uses the combined mass m = mA * mB / (mA + mB), or the one mass that is not zero. With
    // w = 2 * pi * frequency, k is m * w * w and c is 2 * m * ratio * w. Two bodies of mass 2 at 1
    // Hz and ratio 0.5 have m = 1, so k is about 39.5 and c about 6.28.
    b2LinearStiffness(k, c, frequency, damping_ratio, j->GetBodyA(), j->GetBodyB());
    if (stiffness) *stiffness = k;
    if (damping) *damping = c;
}

}  // namespace box2d_plugin
