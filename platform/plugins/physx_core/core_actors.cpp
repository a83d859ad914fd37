// The core's materials and actors: shapes, poses, dynamics, forces, contacts and bound objects.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core.h"
#include "tdc/math.h"
#include "tdc/node.h"

namespace physx_core {

using bullet_glue::finite;
using tdc::kPhysXMaxCoordinate;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The rotation order and angle unit are those of tdc::quat's from_euler; only the components are
// copied over, in the x, y, z, w order that btQuaternion takes.
btQuaternion from_euler(float ax, float ay, float az) {
    tdc::quat q;
    q.from_euler(ax, ay, az);
    return btQuaternion(q.x, q.y, q.z, q.w);
}

}  // namespace

// Answers false once the refusal is traced, so callers can chain it with other checks. The text
// from point_problem completes the sentence, which is why the format ends with it.
bool Core::check_point(const btVector3& p, const char* what, const char* op) {
    if (const char* why = bullet_glue::point_problem(p, kPhysXMaxCoordinate))
        return refuse(op, "the %s (%g, %g, %g) %s", what, p.x(), p.y(), p.z(), why);
    return true;
}

// Zero passes, and it matters: a body of density 0 gets mass 0, which Bullet treats as static. The
// upper bound is the same number that limits coordinates.
bool Core::check_density(float density, const char* op) {
    if (!finite(density) || density < 0.0f || density > kPhysXMaxCoordinate)
        return refuse(op, "the density %g is not a finite number of 0 or more", density);
    return true;
}

// Binding depends on this: bind_object can keep a node only while the watch has been started.
void Core::watch(bool on) {
    if (on)
        bound_.start();
    else
        bound_.stop();
}

// ---- Materials ----

int Core::create_material(float s, float d, float r) {
    constexpr const char* op = "create_material";
    if (!bullet_glue::all_finite({s, d, r}) || s < 0.0f || d < 0.0f || r < 0.0f)
        return refuse(op, "the friction %g, %g and restitution %g are not finite numbers of 0 or more", s, d,
                      r),
               0;
    // The id is taken only after the values pass, so a refused material uses none up.
    const int id = next_id(op);
    if (!id) return 0;
    materials_.add(id) = {s, d, r};
    return id;
}

bool Core::kill_material(int material) {
    // Actors keep the values they took.
    if (!materials_.erase(material)) return refuse("kill_material", "no material %d", material);
    return true;
}

// Changes the stored values only. apply_material copies them into a body, so actors that already
// took this material keep the old ones until actor_set_material is called for them.
bool Core::update_material(int material, float s, float d, float r) {
    constexpr const char* op = "update_material";
    Material* m = materials_.find(material);
    if (!m) return refuse(op, "no material %d", material);
    if (!bullet_glue::all_finite({s, d, r}) || s < 0.0f || d < 0.0f || r < 0.0f)
        return refuse(op, "the friction %g, %g and restitution %g are not finite numbers of 0 or more", s, d,
                      r);
    *m = {s, d, r};
    return true;
}

// A material of 0 or below means the defaults of Material: friction 0.5, restitution 0. A positive
// id must exist, and nothing on the body changes when it does not.
bool Core::apply_material(Actor& a, int material, const char* op) {
    Material values;
    if (material > 0) {
        const Material* m = materials_.find(material);
        if (!m) return refuse(op, "no material %d", material);
        values = *m;
    }
    // A Bullet body has a single friction coefficient; it is given the dynamic one, and the static
    // one stays in the material.
    a.body->setFriction(values.dynamic_friction);
    a.body->setRestitution(values.restitution);
    return true;
}

// ---- Creation ----

void Core::set_mass(Actor& a, float density) {
    // The density is kept even when the mass comes out as 0, so that set_kinematic can restore the
    // mass later.
    a.density = density;
    // For example, a box of volume 48 and density 2 weighs 96, but 0 while it is kinematic. Bullet
    // reads mass 0 as immovable, and the inertia then stays zero too.
    const float mass = a.fixed || a.kinematic ? 0.0f : density * a.volume;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) a.shape->calculateLocalInertia(mass, inertia);
    a.body->setMassProps(mass, inertia);
    // The inertia in world axes is derived from the local one and the current rotation; without
    // this the body would go on turning with the old inertia until Bullet next refreshed it.
    a.body->updateInertiaTensor();
    if (mass > 0.0f)
        a.body->setCollisionFlags(a.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    else if (!a.kinematic)
        a.body->setCollisionFlags(a.body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
}

// The common end of all the creators. The new actor is in no scene until scene_add_actor, and its
// body is placed directly at the given transform.
int Core::add_body(std::unique_ptr<btCollisionShape> shape, const btTransform& at, float volume,
                   float density, bool fixed, int material, const char* op,
                   std::unique_ptr<btTriangleMesh> triangles) {
    // Checked before an id or an actor exists, so a refusal leaves nothing behind and the
    // apply_material call below cannot fail for want of the material.
    if (material > 0 && !materials_.find(material)) return refuse(op, "no material %d", material), 0;
    const int id = next_id(op);
    if (!id) return 0;
    const float mass = fixed ? 0.0f : density * volume;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    // There is no motion state, so the body's own world transform is the one place its pose is
    // kept; set_pose writes it and sync_objects reads it. The raw shape pointer stays valid when
    // the unique_ptr moves into the actor.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = at;
    Actor& a = actors_.add(id);
    // Bullet's triangle mesh shape refers to this data without owning it, so the actor must hold
    // it as long as the shape. It is declared before the shape in Actor and is therefore destroyed
    // after it.
    a.triangles = std::move(triangles);
    a.shape = std::move(shape);
    a.body = std::make_unique<btRigidBody>(info);
    // count_contacts finds the actor again from this index, since a contact manifold names only
    // the collision objects.
    a.body->setUserIndex(id);
    a.volume = volume;
    a.density = density;
    a.fixed = fixed;
    apply_material(a, material, op);
    return id;
}

int Core::create_plane(float nx, float ny, float nz, float distance, int material) {
    constexpr const char* op = "create_actor_plane";
    const btVector3 n(nx, ny, nz);
    if (!check_point(n, "normal", op)) return 0;
    if (!finite(distance) || std::fabs(distance) > kPhysXMaxCoordinate)
        return refuse(op, "the distance %g is not finite or too far out", distance), 0;
    // The components can be finite while the length is zero or overflows, and dividing by either
    // would spoil the normal.
    const float length = n.length();
    if (!(length > 0.0f) || !std::isfinite(length)) return refuse(op, "the normal has no length"), 0;
    btTransform at;
    at.setIdentity();
    // The distance applies to the unit normal and is not scaled with it: normal (0, 2, 0) with
    // distance 3 gives the plane y = 3. The body stays at the origin, because the shape itself
    // carries the offset.
    return add_body(std::make_unique<btStaticPlaneShape>(n / length, distance), at, 0.0f, 0.0f, true,
                    material, op);
}

int Core::create_sphere(const btVector3& p, float radius, float density, int material) {
    constexpr const char* op = "create_actor_sphere";
    if (!check_point(p, "position", op) || !check_density(density, op)) return 0;
    if (const char* why = bullet_glue::size_problem(radius, kPhysXMaxCoordinate))
        return refuse(op, "the radius %g %s", radius, why), 0;
    btTransform at(btQuaternion::getIdentity(), p);
    return add_body(std::make_unique<btSphereShape>(radius), at, 4.0f / 3.0f * kPi * radius * radius * radius,
                    density, false, material, op);
}

int Core::create_capsule(const btVector3& p, float radius, float half_height, float density, int material) {
    constexpr const char* op = "create_actor_capsule";
    if (!check_point(p, "position", op) || !check_density(density, op)) return 0;
    for (float size : {radius, half_height})
        if (const char* why = bullet_glue::size_problem(size, kPhysXMaxCoordinate))
            return refuse(op, "the radius %g or half-height %g %s", radius, half_height, why), 0;
    btTransform at(btQuaternion::getIdentity(), p);
    // A sphere's volume for the two caps plus a cylinder of twice the half-height: radius 1 and
    // half-height 1 give pi * (4/3 + 2), about 10.47.
    const float volume = kPi * radius * radius * (4.0f / 3.0f * radius + 2.0f * half_height);
    // The half-height excludes the caps. Bullet wants the full distance between the cap centres,
    // along the Y axis, hence the doubling.
    return add_body(std::make_unique<btCapsuleShape>(radius, 2.0f * half_height), at, volume, density, false,
                    material, op);
}

int Core::create_box(const btVector3& p, const btVector3& half, float density, int material, float ax,
                     float ay, float az) {
    constexpr const char* op = "create_actor_box";
    if (!check_point(p, "position", op) || !check_density(density, op)) return 0;
    for (int i = 0; i < 3; ++i)
        if (const char* why = bullet_glue::size_problem(half[i], kPhysXMaxCoordinate))
            return refuse(op, "the half-extents (%g, %g, %g) %s", half.x(), half.y(), half.z(), why), 0;
    if (!bullet_glue::all_finite({ax, ay, az}))
        return refuse(op, "the angles (%g, %g, %g) are not finite", ax, ay, az), 0;
    btTransform at(from_euler(ax, ay, az), p);
    // Bullet's box takes half-extents, so the volume needs the factor 8: halves of 1, 2 and 3 make
    // a 2 by 4 by 6 box of volume 48.
    return add_body(std::make_unique<btBoxShape>(half), at, 8.0f * half.x() * half.y() * half.z(), density,
                    false, material, op);
}

// Exact triangles become a fixed body of no mass, whatever valid density was given; otherwise the
// mesh becomes a convex hull that can move. Both shapes are built from copies of the mesh's data.
int Core::create_mesh(bool triangles, tdc::Node* mesh, const btVector3& p, float density, int material) {
    constexpr const char* op = "create_actor_mesh";
    if (!check_point(p, "position", op) || !check_density(density, op)) return 0;
    const char* why = nullptr;
    btTransform at(btQuaternion::getIdentity(), p);
    if (triangles) {
        std::unique_ptr<btTriangleMesh> copy = bullet_glue::copy_triangles(mesh, &why);
        if (!copy) return refuse(op, "%s", why), 0;
        auto shape = std::make_unique<btBvhTriangleMeshShape>(copy.get(), true);
        return add_body(std::move(shape), at, 0.0f, 0.0f, true, material, op, std::move(copy));
    }
    std::unique_ptr<btConvexHullShape> hull = bullet_glue::copy_hull(mesh, &why);
    if (!hull) return refuse(op, "%s", why), 0;
    // The hull's mass is its density times its bounding box's volume.
    btVector3 lo, hi;
    // Measured at the identity transform, so the actor's position has no part in the size.
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    return add_body(std::move(hull), at, size.x() * size.y() * size.z(), density, false, material, op);
}

// ---- Membership and killing ----

Actor* Core::find_dynamic(int actor, const char* op) {
    Actor* a = find_actor(actor, op);
    if (a && a->fixed) return refuse(op, "actor %d is static", actor), nullptr;
    return a;
}

// Works for an actor in no scene as well, which kill_actor relies on: the plain map lookup finds
// nothing and traces no refusal. Joints go first, while both their bodies are still in the world.
void Core::leave_scene(int id, Actor& a) {
    drop_joints_of(id);
    Scene* s = scenes_.find(a.scene);
    a.scene = 0;
    if (!s) return;
    s->world->removeRigidBody(a.body.get());
    std::erase(s->actors, id);
}

bool Core::kill_actor(int actor) {
    Actor* a = find_actor(actor, "kill_actor");
    if (!a) return false;
    // Bullet keeps the body's address in its world and its joints: out first.
    drop_joints_of(actor);
    leave_scene(actor, *a);
    // The watch is keyed by actor id, so its entry has to go with the actor. Erasing the actor
    // comes last, because that destroys the body and shape the steps above still use.
    bound_.forget(static_cast<tdc::NodeWatch::Key>(actor));
    actors_.erase(actor);
    return true;
}

bool Core::scene_add_actor(int scene, int actor) {
    constexpr const char* op = "scene_add_actor";
    Scene* s = find_scene(scene, op);
    // The actor is looked up only when the scene exists, so a call with two bad ids traces one
    // refusal.
    Actor* a = s ? find_actor(actor, op) : nullptr;
    if (!a) return false;
    if (a->scene) return refuse(op, "actor %d is in scene %d already", actor, a->scene);
    // Two handles are set aside for Bullet: with 16382 actors the sum reaches 16384 and the next
    // one is refused. Other broad phases have no such limit here.
    if (dynamic_cast<btAxisSweep3*>(s->broadphase.get()) && s->actors.size() + 2 >= kSapHandles)
        return refuse(op, "scene %d holds %zu actors, the most its sweep takes", scene, s->actors.size());
    // Sweeping starts once a body moves more than half its bounding radius in a step, using a
    // smaller sphere inside it. A box with half-extents 1, 2, 2 has bounding radius 3, so the
    // threshold is 1.5 and the swept radius 0.6.
    if (s->ccd && !a->fixed) {
        btVector3 centre;
        btScalar radius = 0;
        a->shape->getBoundingSphere(centre, radius);
        a->body->setCcdMotionThreshold(radius * 0.5f);
        a->body->setCcdSweptSphereRadius(radius * 0.2f);
    }
    s->world->addRigidBody(a->body.get());
    s->actors.push_back(actor);
    a->scene = scene;
    return true;
}

bool Core::scene_remove_actor(int scene, int actor) {
    constexpr const char* op = "scene_remove_actor";
    Scene* s = find_scene(scene, op);
    Actor* a = s ? find_actor(actor, op) : nullptr;
    if (!a) return false;
    if (a->scene != scene) return refuse(op, "actor %d is not in scene %d", actor, scene);
    leave_scene(actor, *a);
    return true;
}

bool Core::actor_set_material(int actor, int material) {
    Actor* a = find_actor(actor, "actor_set_material");
    return a && apply_material(*a, material, "actor_set_material");
}

bool Core::actor_update_mass(int actor, float density) {
    constexpr const char* op = "actor_update_mass";
    Actor* a = find_actor(actor, op);
    if (!a || !check_density(density, op)) return false;
    // This goes to the world directly and not through leave_scene, which would drop the actor's
    // joints and its place in the scene's list.
    Scene* s = a->scene ? scenes_.find(a->scene) : nullptr;
    // Bullet sorts bodies by their mass when they enter the world: out and in again.
    if (s) s->world->removeRigidBody(a->body.get());
    set_mass(*a, density);
    // On entry Bullet picks the collision group and gives gravity by whether the body is static,
    // so a body that went from mass 0 to a real mass starts to fall only because it enters again.
    if (s) s->world->addRigidBody(a->body.get());
    a->body->activate(true);
    return true;
}

// ---- Poses and dynamics ----

void Core::set_pose(int actor, const float* position, const float* orientation, const char* op) {
    Actor* a = find_actor(actor, op);
    if (!a) return;
    btTransform t = a->body->getWorldTransform();
    if (position) {
        const btVector3 p(position[0], position[1], position[2]);
        if (!check_point(p, "position", op)) return;
        t.setOrigin(p);
    }
    if (orientation) {
        const btQuaternion q(orientation[0], orientation[1], orientation[2], orientation[3]);
        const float length = q.length();
        if (!bullet_glue::all_finite({q.x(), q.y(), q.z(), q.w()}) || !(length > 0.0f) ||
            !std::isfinite(length))
            return (void)refuse(op, "the orientation (%g, %g, %g, %g) is not a finite rotation", q.x(), q.y(),
                                q.z(), q.w());
        // Bullet expects unit quaternions: (0, 0, 0, 2) is stored as (0, 0, 0, 1).
        t.setRotation(q / length);
    }
    a->body->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // one. Setting both makes the move a jump without speed.
    a->body->setInterpolationWorldTransform(t);
    a->body->activate(true);
}

bool Core::set_kinematic_target(int actor, const btVector3& at, const btQuaternion& q, const char* op) {
    Actor* a = find_actor(actor, op);
    if (!a) return false;
    if (!a->kinematic) return refuse(op, "actor %d is not kinematic", actor);
    const float length = q.length();
    if (!check_point(at, "target", op)) return false;
    if (!bullet_glue::all_finite({q.x(), q.y(), q.z(), q.w()}) || !(length > 0.0f) || !std::isfinite(length))
        return refuse(op, "the target's orientation is not a finite rotation");
    // The interpolation transform is left at the old pose on purpose of motion: the next step
    // turns the difference into a velocity, so the body pushes what it meets, unlike after
    // set_pose.
    a->body->setWorldTransform(btTransform(q / length, at));
    a->body->activate(true);
    return true;
}

bool Core::add_force(int actor, const btVector3& force, const btVector3* at, int mode, const char* op) {
    Actor* a = find_dynamic(actor, op);
    if (!a) return false;
    if (mode < 0 || mode > 3)
        return refuse(op, "unknown force mode %d (0 force, 1 impulse, 2 velocity change, 3 acceleration)",
                      mode);
    if (!check_point(force, "force", op) || (at && !check_point(*at, "position", op))) return false;
    btRigidBody& b = *a->body;
    // Bullet wants the point relative to the centre of mass, in world axes. Without a point the
    // offset is zero and the force causes no spin.
    const btVector3 rel = at ? *at - b.getCenterOfMassPosition() : btVector3(0, 0, 0);
    // Bullet stores the inverse mass, which is 0 for static and kinematic bodies; they get mass 0
    // here instead of a division by zero.
    const float mass = b.getInvMass() > 0.0f ? 1.0f / b.getInvMass() : 0.0f;
    switch (mode) {
        case 0:
            b.applyForce(force, rel);
            break;
        case 1:
            b.applyImpulse(force, rel);
            break;
        case 2:
            // Multiplying by the mass cancels Bullet's division by it: a change of 3 on a body of
            // mass 4 is an impulse of 12, and 12 / 4 gives 3 again. The acceleration mode does the
            // same with a force, which acts over the coming step.
            b.applyImpulse(force * mass, rel);
            break;
        default:
            b.applyForce(force * mass, rel);
            break;
    }
    b.activate(true);
    return true;
}

bool Core::set_solver_iterations(int actor, int position, int velocity) {
    constexpr const char* op = "actor_set_solver_iterations";
    Actor* a = find_actor(actor, op);
    if (!a) return false;
    if (position < 1 || position > tdc::kPhysXMaxIterations || velocity < 1 ||
        velocity > tdc::kPhysXMaxIterations)
        return refuse(op, "%d and %d iterations are not within 1 to %d", position, velocity,
                      tdc::kPhysXMaxIterations);
    // Bullet has one count per scene: the largest asked.
    if (Scene* s = a->scene ? scenes_.find(a->scene) : nullptr) {
        int& n = s->world->getSolverInfo().m_numIterations;
        // The count only goes up: at 10, an actor asking for 4 leaves it at 10 and one asking for
        // 20 raises it for the whole scene. The velocity count is range-checked but has no place
        // in Bullet's setting.
        n = std::max(n, position);
    }
    return true;
}

bool Core::set_kinematic(int actor, bool on) {
    constexpr const char* op = "actor_set_kinematic_state";
    Actor* a = find_dynamic(actor, op);
    if (!a) return false;
    if (a->kinematic == on) return true;
    Scene* s = a->scene ? scenes_.find(a->scene) : nullptr;
    // The body must be out of the world while its flags and mass change, since Bullet files it by
    // them on entry. Joints and the scene's list are left as they are.
    if (s) s->world->removeRigidBody(a->body.get());
    // Set before set_mass below, which reads it to choose between mass 0 and the density's mass.
    a->kinematic = on;
    btRigidBody& b = *a->body;
    if (on) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved by its transform and not by forces, so Bullet must not put it
        // to sleep between targets.
        b.setActivationState(DISABLE_DEACTIVATION);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Forced, because Bullet's ordinary setActivationState does not leave
        // DISABLE_DEACTIVATION; the body could otherwise never sleep again.
        b.forceActivationState(ACTIVE_TAG);
    }
    set_mass(*a, a->density);
    if (s) s->world->addRigidBody(a->body.get());
    return true;
}

// ---- Contacts and bound objects ----

void Core::count_contacts(Scene& s) {
    // The lookup is used unchecked: each id in a scene's list must name a living actor, which
    // holds because kill_actor passes through leave_scene before it erases.
    for (int id : s.actors) actors_.find(id)->contact_points = 0;
    btDispatcher* d = s.world->getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold for a pair whose bounds overlap even when the shapes do not
        // touch.
        if (points == 0) continue;
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()}) {
            // Bodies that are not actors find nothing here and are passed over. Points add up over
            // manifolds: a box with 4 points on a plane and 2 on a sphere gets 6, the plane 4 and
            // the sphere 2.
            Actor* a = actors_.find(o->getUserIndex());
            if (!a) continue;
            // Only the first touching manifold sets the position, taken on this actor's own
            // surface. It means something only while contact_points is above 0, since resetting
            // the count does not clear it.
            if (a->contact_points == 0)
                a->first_contact = o == m->getBody0() ? m->getContactPoint(0).getPositionWorldOnA()
                                                      : m->getContactPoint(0).getPositionWorldOnB();
            a->contact_points += points;
        }
    }
}

void Core::reset_contacts() {
    for (auto& [id, a] : actors_) a.contact_points = 0;
}

void Core::bind_object(int actor, tdc::Node* object, int value) {
    constexpr const char* op = "actor_set_3d_object";
    Actor* a = find_actor(actor, op);
    if (!a) return;
    // A null object undoes the binding.
    if (!object) {
        bound_.forget(static_cast<tdc::NodeWatch::Key>(actor));
        a->bound = false;
        return;
    }
    // This check is what lets sync_objects cast the watched node to an object without asking
    // again. A node refused here leaves an earlier binding as it was.
    if (!object->is_type_of(tdc::NODE_TYPE_OBJECT))
        return (void)refuse(op, "node %u is no 3D object", object->getid());
    if (!bound_.keep(static_cast<tdc::NodeWatch::Key>(actor), object))
        return (void)refuse(op, "the plugin was not initialised: no object can be kept");
    a->bound = true;
    a->value = value;
}

// Poses go one way, from body to object.
void Core::sync_objects(int scene) {
    for (auto& [id, a] : actors_) {
        if (!a.bound || (scene != kAllScenes && a.scene != scene)) continue;
        // A killed object reads null: skipped.
        if (tdc::Node* node = bound_.find(static_cast<tdc::NodeWatch::Key>(id)))
            bullet_glue::move_object(a.body->getWorldTransform(), *static_cast<tdc::Object*>(node));
    }
}

unsigned Core::active_actors(int scene) {
    const Scene* s = find_scene(scene, "scene_get_num_active_actors");
    if (!s) return 0;
    unsigned count = 0;
    for (int id : s->actors) {
        const Actor* a = actors_.find(id);
        // The fixed flag does not cover a body of density 0, which Bullet holds as static, so both
        // are tested.
        if (a && !a->fixed && !a->body->isStaticObject() && a->body->isActive()) ++count;
    }
    return count;
}

// Works without a binding and at once, for an object the caller names; nothing about it is kept.
bool Core::apply_to_object(int actor, tdc::Node* object, const char* op) {
    Actor* a = find_actor(actor, op);
    if (!a) return false;
    if (!object || !object->is_type_of(tdc::NODE_TYPE_OBJECT)) return refuse(op, "no 3D object");
    bullet_glue::move_object(a->body->getWorldTransform(), *static_cast<tdc::Object*>(object));
    return true;
}

}  // namespace physx_core
