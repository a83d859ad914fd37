// The Bullet3 plugin file: scenes and their stepping, the making and killing of actors, scene
// membership, 3D objects and transforms. Actor dynamics, materials, mass and contacts are in
// bullet3_actors.cpp.

#include <algorithm>

#include "bullet3_world.h"
#include "tdc/node.h"

namespace bullet3_plugin {

using bullet_glue::finite;
using bullet_glue::point_problem;
using bullet_glue::size_problem;
using tdc::kBullet3MaxCoordinate;

// Wraps Bullet worlds and rigid bodies behind integer ids, where 0 stands for none. A creator
// checks its input, builds a shape and passes it to create_body, which lists the new actor outside
// any scene; scene_add_actor then puts its body into a world, and scene_step_simulation moves it.
// The results are read back from the body's world transform, by getters or by copying it to 3D
// objects. Entry points that touch the id maps take mutex_, which is not recursive, so the private
// helpers expect it held. A world keeps bare pointers to bodies, so a body has to leave its world
// before it is destroyed.
BulletPlugin::~BulletPlugin() { terminate(); }

// Starts the watch that holds the 3D objects given to actors. Scenes and actors do not depend on
// it, but actor_set_3d_object refuses to bind an object while the watch is not running.
bool BulletPlugin::init() {
    bound_.start();
    return true;
}

// May run twice, once by an explicit call and again from the destructor: the second pass finds
// empty maps and has nothing to take out. The watch is stopped before mutex_ is taken.
void BulletPlugin::terminate() {
    bound_.stop();
    Lock lock(mutex_);
    // Bodies leave their worlds before either goes.
    for (auto& [id, actor] : actors_) {
        if (!actor.scene) continue;
        // The world holds the body by bare pointer and would be left with a dangling one once
        // actors_ is cleared below.
        if (Scene* s = scenes_.find(actor.scene)) s->world->removeRigidBody(actor.body.get());
        actor.scene = 0;
    }
    actors_.clear();
    materials_.clear();
    // Members of a Scene are destroyed in reverse order of declaration, so the world goes before
    // the solver, broadphase, dispatcher and configuration it points to. Reordering the struct's
    // fields would break this.
    scenes_.clear();
}

// Scenes and actors draw from this one counter. A result of 0 means failure, and that is why 0 can
// mark an actor that is in no scene.
int BulletPlugin::next_id(const char* op) {
    const int id = ids_.next();
    if (!id) refuse(op, "no ids are left");
    return id;
}

// The pointer leads into the map, so use it while mutex_ is held and drop it once the entry is
// erased.
Scene* BulletPlugin::find_scene(int scene, const char* op) {
    Scene* s = scenes_.find(scene);
    if (!s) refuse(op, "no scene %d", scene);
    return s;
}

Actor* BulletPlugin::find_actor(int actor, const char* op) {
    Actor* a = actors_.find(actor);
    if (!a) refuse(op, "no actor %d", actor);
    return a;
}

Material* BulletPlugin::find_material(int material, const char* op) {
    Material* m = materials_.find(material);
    if (!m) refuse(op, "no material %d", material);
    return m;
}

// The index is a place in Bullet's own array, not an id. Removing a body can move another one to a
// different index, so an index should not be kept across membership changes. With 3 objects, 0 to
// 2 are accepted and 3 is refused.
btCollisionObject* BulletPlugin::find_collision_object(int scene, int index, const char* op) {
    Scene* s = find_scene(scene, op);
    if (!s) return nullptr;
    const btCollisionObjectArray& objects = s->world->getCollisionObjectArray();
    if (index < 0 || index >= objects.size())
        return refuse(op, "scene %d has no collision object %d (it has %d)", scene, index, objects.size()),
               nullptr;
    return objects[index];
}

// The type test has to come before the cast, since static_cast checks nothing at run time. Null
// and nodes of another type are refused with separate messages.
tdc::Object* BulletPlugin::as_object(tdc::Node* node, const char* op) {
    if (!node) return refuse(op, "no 3D object"), nullptr;
    if (!node->is_type_of(tdc::NODE_TYPE_OBJECT))
        return refuse(op, "node %u is no 3D object", node->getid()), nullptr;
    return static_cast<tdc::Object*>(node);
}

// A constant from the Bullet headers the plugin was built with; it touches no shared state, so no
// lock is taken.
int BulletPlugin::get_api_version() { return BT_BULLET_VERSION; }

// Input is checked in full before an id is drawn or a scene is listed, so a refused description
// leaves nothing behind. Kind 1 gets a dynamic tree broadphase without bounds, kind 2 a sweep over
// a fixed world box.
int BulletPlugin::scene_init(const tdc::bullet3_scene_config* config) {
    constexpr const char* op = "scene_init";
    Lock lock(mutex_);
    if (!config) return refuse(op, "no scene description"), 0;
    const btVector3 gravity(config->gravity[0], config->gravity[1], config->gravity[2]);
    if (const char* why = point_problem(gravity, kBullet3MaxCoordinate))
        return refuse(op, "the gravity %s", why), 0;
    const btVector3 lo(config->box_min[0], config->box_min[1], config->box_min[2]);
    const btVector3 hi(config->box_max[0], config->box_max[1], config->box_max[2]);
    if (config->kind == 2) {
        if (point_problem(lo, kBullet3MaxCoordinate) || point_problem(hi, kBullet3MaxCoordinate))
            return refuse(op, "a corner of the world box is not finite or too far out"), 0;
        // The comparison is strict on each axis: a box from (-10, 0, -10) to (10, 0, 10) is flat
        // in y and is refused.
        if (!(lo.x() < hi.x() && lo.y() < hi.y() && lo.z() < hi.z()))
            return refuse(op, "the world box's minimum is not below its maximum on every axis"), 0;
    } else if (config->kind != 1) {
        return refuse(op, "unknown scene kind %u (1 or 2)", config->kind), 0;
    }
    const int id = next_id(op);
    if (!id) return 0;
    // The parts are built in order of need: the dispatcher points to the configuration, and the
    // world to all four others.
    Scene& s = scenes_.add(id);
    s.configuration = std::make_unique<btDefaultCollisionConfiguration>();
    s.dispatcher = std::make_unique<btCollisionDispatcher>(s.configuration.get());
    // The sweep's number of handles is fixed when it is built, so it is sized from the same limit
    // that scene_add_actor enforces later. The tree grows as needed and has no such limit.
    if (config->kind == 2)
        s.broadphase = std::make_unique<btAxisSweep3>(
            lo, hi, static_cast<unsigned short>(tdc::kBullet3MaxSapActors + 2));
    else
        s.broadphase = std::make_unique<btDbvtBroadphase>();
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<btDiscreteDynamicsWorld>(s.dispatcher.get(), s.broadphase.get(),
                                                        s.solver.get(), s.configuration.get());
    s.world->setGravity(gravity);
    return id;
}

// Does not go through leave_scene, which erases from the very list walked here. The contacts need
// no cleaning, as they go with the scene.
bool BulletPlugin::scene_terminate(int scene) {
    Lock lock(mutex_);
    Scene* s = find_scene(scene, "scene_terminate");
    if (!s) return false;
    // Its actors stay actors, in no scene.
    for (int id : s->actors) {
        // No null check is needed: actor_kill takes an id off its scene's list before it erases
        // the actor, so a listed id has an actor.
        Actor* a = actors_.find(id);
        s->world->removeRigidBody(a->body.get());
        // With 0 here the actor can be added to another scene, keeping its transform and velocity.
        a->scene = 0;
    }
    scenes_.erase(scene);
    return true;
}

void BulletPlugin::scene_set_gravity(int scene, float x, float y, float z) {
    constexpr const char* op = "scene_set_gravity";
    Lock lock(mutex_);
    Scene* s = find_scene(scene, op);
    if (!s) return;
    const btVector3 g(x, y, z);
    if (const char* why = point_problem(g, kBullet3MaxCoordinate))
        return (void)refuse(op, "the gravity (%g, %g, %g) %s", x, y, z, why);
    // Bullet passes the vector to the bodies that are awake now and to those added later.
    s->world->setGravity(g);
}

void BulletPlugin::scene_set_solver_num_iterations(int scene, int iterations) {
    constexpr const char* op = "scene_set_solver_num_iterations";
    Lock lock(mutex_);
    Scene* s = find_scene(scene, op);
    if (!s) return;
    if (iterations < 1 || iterations > tdc::kBullet3MaxIterations)
        return (void)refuse(op, "%d iterations are not within 1 to %d", iterations,
                            tdc::kBullet3MaxIterations);
    // getSolverInfo returns a reference to the world's own settings, so the value holds for the
    // steps that follow until it is changed again.
    s->world->getSolverInfo().m_numIterations = iterations;
}

void BulletPlugin::scene_step_simulation(int scene, float time_step, int max_sub_steps,
                                         float fixed_sub_step) {
    constexpr const char* op = "scene_step_simulation";
    Lock lock(mutex_);
    Scene* s = find_scene(scene, op);
    if (!s) return;
    // A step of 0 s is accepted; NaN and infinity are caught by the finite test, since NaN would
    // slip past the comparison with 0.
    if (!finite(time_step) || time_step < 0.0f)
        return (void)refuse(op, "a step of %g s is not one of 0 s or more", time_step);
    if (max_sub_steps < 0 || max_sub_steps > tdc::kBullet3MaxSubSteps)
        return (void)refuse(op, "%d sub-steps are not within 0 to %d", max_sub_steps,
                            tdc::kBullet3MaxSubSteps);
    if (!finite(fixed_sub_step) || !(fixed_sub_step > 0.0f) || fixed_sub_step > tdc::kMaxStep)
        return (void)refuse(op, "a fixed sub-step of %g s is not within 0 to %g s", fixed_sub_step,
                            tdc::kMaxStep);
    // With 0 sub-steps Bullet takes the whole time as a single step and ignores fixed_sub_step, so
    // the time itself has to stay within the step limit.
    if (max_sub_steps == 0 && time_step > tdc::kMaxStep)
        return (void)refuse(op, "a step of %g s without sub-steps is longer than %g s", time_step,
                            tdc::kMaxStep);
    // Bullet takes at most max_sub_steps fixed sub-steps and drops the rest of the time; it counts
    // the sub-steps the whole time asks for in an int, which a long step overflows (and then takes
    // none, ever again), so the time handed over is no longer than one sub-step more than those.
    if (max_sub_steps > 0)
        time_step = std::min(time_step, static_cast<float>(max_sub_steps + 1) * fixed_sub_step);
    // With 4 sub-steps of 0.02 s, a call for 10 s arrives here as 5 * 0.02 = 0.1 s, while one for
    // 0.05 s passes unchanged. Time too short for a full sub-step is kept by Bullet and counts
    // towards the next call.
    s->world->stepSimulation(time_step, max_sub_steps, fixed_sub_step);
}

// An unknown scene also gives 0; the warning is what tells it from an empty one.
int BulletPlugin::scene_get_num_collision_objects(int scene) {
    Lock lock(mutex_);
    Scene* s = find_scene(scene, "scene_get_num_collision_objects");
    return s ? s->world->getNumCollisionObjects() : 0;
}

// Returns the caller's own number, not the actor's id, which sits in user index 2. A miss gives
// -1, which a body may also carry as its user index.
int BulletPlugin::scene_get_collision_object_user_index(int scene, int index) {
    Lock lock(mutex_);
    btCollisionObject* o = find_collision_object(scene, index, "scene_get_collision_object_user_index");
    return o ? o->getUserIndex() : -1;
}

// Reaches the body by its place in the world, so it works for bodies without a bound object and
// leaves any binding alone.
bool BulletPlugin::scene_sync_object_transform(int scene, int index, tdc::Node* object) {
    constexpr const char* op = "scene_sync_object_transform";
    Lock lock(mutex_);
    btCollisionObject* o = find_collision_object(scene, index, op);
    if (!o) return false;
    tdc::Object* target = as_object(object, op);
    if (!target) return false;
    bullet_glue::move_object(o->getWorldTransform(), *target);
    return true;
}

void BulletPlugin::actor_set_user_index(int actor, int user_index) {
    Lock lock(mutex_);
    if (Actor* a = find_actor(actor, "actor_set_user_index")) a->body->setUserIndex(user_index);
}

// Records the binding under the actor's id and moves nothing; scene_sync_3d_objects does the
// moving. A null object undoes the binding and puts value back to -1.
void BulletPlugin::actor_set_3d_object(int actor, tdc::Node* object, int value) {
    constexpr const char* op = "actor_set_3d_object";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!object) {
        bound_.forget(static_cast<tdc::NodeWatch::Key>(actor));
        a->bound = false;
        a->value = -1;
        return;
    }
    if (!as_object(object, op)) return;
    if (!bound_.keep(static_cast<tdc::NodeWatch::Key>(actor), object))
        return (void)refuse(op, "the plugin was not initialised: no object can be kept");
    // Set after the watch has accepted the object, so a refused call does not mark the actor as
    // bound.
    a->bound = true;
    a->value = value;
}

// Moves the bound objects of this scene's actors to where their bodies are, usually after a step.
// True means the scene exists, even if no object was moved.
bool BulletPlugin::scene_sync_3d_objects(int scene) {
    Lock lock(mutex_);
    Scene* s = find_scene(scene, "scene_sync_3d_objects");
    if (!s) return false;
    for (int id : s->actors) {
        const Actor* a = actors_.find(id);
        // The flag tells that a binding was made, not that its object still lives, so the watch is
        // asked as well. The cast below relies on actor_set_3d_object having let in nothing but 3D
        // objects.
        if (!a->bound) continue;
        // A killed object reads null: skipped.
        if (tdc::Node* node = bound_.find(static_cast<tdc::NodeWatch::Key>(id)))
            bullet_glue::move_object(a->body->getWorldTransform(), *static_cast<tdc::Object*>(node));
    }
    return true;
}

// Shared by actor_kill and scene_remove_actor. An actor in no scene has 0 here, which is no
// scene's id, so the lookup finds nothing and the call ends without harm.
void BulletPlugin::leave_scene(int id, Actor& actor) {
    Scene* s = scenes_.find(actor.scene);
    actor.scene = 0;
    if (!s) return;
    s->world->removeRigidBody(actor.body.get());
    // The rest of the list keeps its order of adding.
    std::erase(s->actors, id);
    // Contacts naming the actor would outlive it otherwise. With pairs (3, 5), (5, 8) and (3, 8),
    // taking out 5 leaves (3, 8).
    std::erase_if(s->contacts, [id](const Contact& c) { return c.actor_a == id || c.actor_b == id; });
}

bool BulletPlugin::actor_kill(int actor) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_kill");
    if (!a) return false;
    // Bullet keeps the body's address in its world: out first.
    leave_scene(actor, *a);
    bound_.forget(static_cast<tdc::NodeWatch::Key>(actor));
    // Frees the body, shape and triangles and leaves `a` dangling, so it has to stay the last use
    // of the actor.
    actors_.erase(actor);
    return true;
}

bool BulletPlugin::scene_add_actor(int scene, int actor) {
    constexpr const char* op = "scene_add_actor";
    Lock lock(mutex_);
    Scene* s = find_scene(scene, op);
    // The actor is looked up only if the scene was found, so one call gives one warning.
    Actor* a = s ? find_actor(actor, op) : nullptr;
    if (!a) return false;
    // A body may be in one world at a time, so moving an actor to another scene takes
    // scene_remove_actor first.
    if (a->scene) return refuse(op, "actor %d is in scene %d already", actor, a->scene);
    // The scene does not store its kind, so the type of its broadphase tells whether the limit
    // applies.
    if (dynamic_cast<btAxisSweep3*>(s->broadphase.get()) &&
        s->actors.size() >= static_cast<size_t>(tdc::kBullet3MaxSapActors))
        return refuse(op, "scene %d holds %d actors, the most its sweep takes", scene,
                      tdc::kBullet3MaxSapActors);
    // Bullet gives a dynamic body the world's gravity here, unless the body is flagged to ignore
    // it. The list and a->scene are updated along with the world; the three have to agree, as
    // removal and syncing rely on them.
    s->world->addRigidBody(a->body.get());
    s->actors.push_back(actor);
    a->scene = scene;
    return true;
}

bool BulletPlugin::scene_remove_actor(int scene, int actor) {
    constexpr const char* op = "scene_remove_actor";
    Lock lock(mutex_);
    Scene* s = find_scene(scene, op);
    Actor* a = s ? find_actor(actor, op) : nullptr;
    if (!a) return false;
    // Also catches an actor in no scene, whose 0 differs from any scene id.
    if (a->scene != scene) return refuse(op, "actor %d is not in scene %d", actor, scene);
    leave_scene(actor, *a);
    return true;
}

// Run by the creators before they build a body, as create_body reads these values unchecked. The
// position is required and the velocity may be null; where given, each has to point to three
// floats.
bool BulletPlugin::check_placement(const float* position, float mass, const float* velocity, const char* op) {
    if (!position) return refuse(op, "no position");
    if (const char* why =
            point_problem(btVector3(position[0], position[1], position[2]), kBullet3MaxCoordinate))
        return refuse(op, "the position (%g, %g, %g) %s", position[0], position[1], position[2], why);
    if (!finite(mass) || mass < 0.0f) return refuse(op, "the mass %g is not finite and 0 or more", mass);
    if (velocity)
        if (const char* why =
                point_problem(btVector3(velocity[0], velocity[1], velocity[2]), kBullet3MaxCoordinate))
            return refuse(op, "the velocity (%g, %g, %g) %s", velocity[0], velocity[1], velocity[2], why);
    return true;
}

// Expects checked input and mutex_ held. It takes over the shape and triangles, so if no id is
// left they are freed on return. The new actor is in no scene and does not move until
// scene_add_actor.
int BulletPlugin::create_body(std::unique_ptr<btCollisionShape> shape, const float* position, float mass,
                              const float* velocity, int user_index, const char* op,
                              std::unique_ptr<btTriangleMesh> triangles) {
    const int id = next_id(op);
    if (!id) return 0;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // Mass 0 makes a body static in Bullet, and its inertia stays zero.
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    // No motion state is given, so the body's world transform is the one record of its place,
    // which the getters and syncs read. The shape goes in as a bare pointer, which stays valid
    // when its owner is moved into the actor below.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(btVector3(position[0], position[1], position[2]));
    Actor& a = actors_.add(id);
    // The body points to the shape, and a mesh shape to the triangles. Actor declares them in the
    // opposite order of destruction, so the body goes first and the triangles last.
    a.triangles = std::move(triangles);
    a.shape = std::move(shape);
    a.body = std::make_unique<btRigidBody>(info);
    a.body->setUserIndex(user_index);
    // Leads from a body back to its actor. The first user index cannot serve for this, as it
    // belongs to the caller.
    a.body->setUserIndex2(id);
    if (velocity) a.body->setLinearVelocity(btVector3(velocity[0], velocity[1], velocity[2]));
    return id;
}

// Sizes are half-extents, measured from the centre: (1, 2, 3) makes a box of 2 by 4 by 6.
int BulletPlugin::actor_create_box(float x, float y, float z, const float* position, float mass,
                                   const float* vector, int value) {
    constexpr const char* op = "actor_create_box";
    Lock lock(mutex_);
    for (float h : {x, y, z})
        if (const char* why = size_problem(h, kBullet3MaxCoordinate))
            return refuse(op, "a half-extent of (%g, %g, %g) %s", x, y, z, why), 0;
    if (!check_placement(position, mass, vector, op)) return 0;
    return create_body(std::make_unique<btBoxShape>(btVector3(x, y, z)), position, mass, vector, value, op);
}

// The radius and placement are checked before the shape is made, so a refusal returns 0 without
// using up an id.
int BulletPlugin::actor_create_sphere(float radius, const float* position, float mass, const float* vector,
                                      int value) {
    constexpr const char* op = "actor_create_sphere";
    Lock lock(mutex_);
    if (const char* why = size_problem(radius, kBullet3MaxCoordinate))
        return refuse(op, "the radius %g %s", radius, why), 0;
    if (!check_placement(position, mass, vector, op)) return 0;
    return create_body(std::make_unique<btSphereShape>(radius), position, mass, vector, value, op);
}

int BulletPlugin::actor_create_cylinder(int value1, float dimension1, float dimension2, const float* position,
                                        float mass, const float* vector, int value) {
    constexpr const char* op = "actor_create_cylinder";
    Lock lock(mutex_);
    if (value1 < 0 || value1 > 2) return refuse(op, "the axis %d is not 0 (x), 1 (y) or 2 (z)", value1), 0;
    if (const char* why = size_problem(dimension1, kBullet3MaxCoordinate))
        return refuse(op, "the radius %g %s", dimension1, why), 0;
    if (const char* why = size_problem(dimension2, kBullet3MaxCoordinate))
        return refuse(op, "the half-height %g %s", dimension2, why), 0;
    if (!check_placement(position, mass, vector, op)) return 0;
    const float r = dimension1, h = dimension2;
    std::unique_ptr<btCollisionShape> shape;
    // Bullet takes half-extents with the half-height in the slot of the axis. Axis 0 with radius 1
    // and half-height 3 gives (3, 1, 1), a cylinder 6 long along x.
    if (value1 == 0)
        shape = std::make_unique<btCylinderShapeX>(btVector3(h, r, r));
    else if (value1 == 1)
        shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
    else
        shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, h));
    return create_body(std::move(shape), position, mass, vector, value, op);
}

int BulletPlugin::actor_create_static_plane(float plane1, float plane2, float plane3, float plane4,
                                            float plane5, float plane6, int value) {
    constexpr const char* op = "actor_create_static_plane";
    Lock lock(mutex_);
    const btVector3 normal(plane1, plane2, plane3);
    if (!bullet_glue::all_finite({plane1, plane2, plane3, plane4, plane5, plane6}))
        return refuse(op, "a plane value is not finite"), 0;
    // The squared length is tested because the normal is divided by its length below. A tiny
    // normal such as (1e-30, 0, 0) is not zero, but its square is in single precision, so it is
    // refused too.
    if (point_problem(normal, kBullet3MaxCoordinate) || !(normal.length2() > 0.0f) ||
        !finite(normal.length2()))
        return refuse(op, "the normal (%g, %g, %g) has no usable length", plane1, plane2, plane3), 0;
    if (std::fabs(plane5) > kBullet3MaxCoordinate)
        return refuse(op, "the plane constant %g is too large", plane5), 0;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // plane5 is the distance from the origin along the unit normal: (0, 2, 0) with 4 gives the
    // plane y = 4. The body itself sits at the origin with mass 0, so it is static.
    return create_body(std::make_unique<btStaticPlaneShape>(normal.normalized(), plane5), origin, 0.0f,
                       nullptr, value, op);
}

// With the flag set, the body collides as the mesh's own triangles and is static; without it, as a
// convex hull, which fills in hollows but can move. The placement is checked in full either way,
// so a bad mass is refused for a static mesh as well.
int BulletPlugin::actor_create_mesh(bool flag, tdc::Node* mesh, const float* position, float mass,
                                    const float* vector, int value) {
    constexpr const char* op = "actor_create_mesh";
    Lock lock(mutex_);
    if (!check_placement(position, mass, vector, op)) return 0;
    const char* why = nullptr;
    if (flag) {
        std::unique_ptr<btTriangleMesh> triangles = bullet_glue::copy_triangles(mesh, &why);
        if (!triangles) return refuse(op, "%s", why), 0;
        // The shape refers to the triangles instead of copying them, so they are handed on to live
        // in the same actor. Moving the owning pointer does not move the mesh itself.
        auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
        // A triangle mesh has no inertia in Bullet: it is static whatever its mass.
        return create_body(std::move(shape), position, 0.0f, nullptr, value, op, std::move(triangles));
    }
    std::unique_ptr<btConvexHullShape> hull = bullet_glue::copy_hull(mesh, &why);
    if (!hull) return refuse(op, "%s", why), 0;
    return create_body(std::move(hull), position, mass, vector, value, op);
}

void BulletPlugin::actor_set_position(int actor, float x, float y, float z) {
    constexpr const char* op = "actor_set_position";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    const btVector3 p(x, y, z);
    if (const char* why = point_problem(p, kBullet3MaxCoordinate))
        return (void)refuse(op, "the position (%g, %g, %g) %s", x, y, z, why);
    // Starts from the current transform so that the rotation is kept. The velocity is not touched
    // either.
    btTransform t = a->body->getWorldTransform();
    t.setOrigin(p);
    a->body->setWorldTransform(t);
    // Bullet keeps a second transform for interpolation, which would still hold the old place
    // after the jump.
    a->body->setInterpolationWorldTransform(t);
    // A sleeping body is not simulated and would hang at its new place; true wakes it even if it
    // is static or kinematic.
    a->body->activate(true);
}

void BulletPlugin::actor_set_orientation(int actor, float x, float y, float z, float w) {
    constexpr const char* op = "actor_set_orientation";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    const btQuaternion q(x, y, z, w);
    // An all-zero quaternion has no direction to normalise and is refused. Other lengths are
    // accepted: (0, 0, 0, 2) becomes (0, 0, 0, 1), no rotation.
    if (!bullet_glue::all_finite({x, y, z, w}) || !(q.length2() > 0.0f) || !finite(q.length2()))
        return (void)refuse(op, "the orientation (%g, %g, %g, %g) is no usable quaternion", x, y, z, w);
    btTransform t = a->body->getWorldTransform();
    t.setRotation(q.normalized());
    a->body->setWorldTransform(t);
    // As in actor_set_position, the interpolation copy has to follow and the body has to wake.
    a->body->setInterpolationWorldTransform(t);
    a->body->activate(true);
}

// The output needs room for three floats and is left untouched for an unknown actor, so a caller
// should fill it beforehand if it has to tell the two apart.
void BulletPlugin::actor_get_position(int actor, float* output) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_position");
    if (!a || !output) return;
    const btVector3& p = a->body->getWorldTransform().getOrigin();
    output[0] = p.x();
    output[1] = p.y();
    output[2] = p.z();
}

void BulletPlugin::actor_get_orientation(int actor, float* output) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_orientation");
    if (!a || !output) return;
    // Worked out from the rotation matrix, so the signs may differ from those that were set: q and
    // -q are the same rotation. The output needs room for four floats, w last.
    const btQuaternion q = a->body->getWorldTransform().getRotation();
    output[0] = q.x();
    output[1] = q.y();
    output[2] = q.z();
    output[3] = q.w();
}

// Moves the given object once, whether or not it is bound to the actor and whether or not the
// actor is in a scene.
bool BulletPlugin::actor_apply_transform(int actor, tdc::Node* object) {
    constexpr const char* op = "actor_apply_transform";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return false;
    tdc::Object* target = as_object(object, op);
    if (!target) return false;
    bullet_glue::move_object(a->body->getWorldTransform(), *target);
    return true;
}

// Takes the results from one transform under one lock, so they belong to the same moment; with
// separate getters another thread could step the scene in between.
bool BulletPlugin::actor_get_transform(int actor, float* matrix, float* position, float* orientation) {
    Lock lock(mutex_);
    Actor* a = find_actor(actor, "actor_get_transform");
    if (!a) return false;
    bullet_glue::write_transform(a->body->getWorldTransform(), matrix, position, orientation);
    return true;
}

}  // namespace bullet3_plugin

// Construction starts nothing: init has to run before 3D objects can be bound.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new bullet3_plugin::BulletPlugin; }
