// The Box2D plugin file: worlds, the making and killing of actors, their shapes and stepping.
// Actor dynamics, queries and joints are in box2d_actors.cpp.

#include <climits>
#include <cstring>
#include <iterator>

#include "box2d_checks.h"
#include "box2d_world.h"

namespace box2d_plugin {

Box2dPlugin::~Box2dPlugin() { terminate(); }

void Box2dPlugin::terminate() {
    Lock lock(mutex_);
    // Worlds own their bodies and joints.
    actors_.clear();
    // Actors and joints hold plain pointers into the worlds, so their entries go before the worlds
    // are freed.
    joints_.clear();
    // last_id_ keeps its value, so an id from before terminate stays unknown to worlds made later.
    worlds_.clear();
}

int Box2dPlugin::next_id(const char* op) {
    // Tested before the increment, as a signed overflow is undefined. INT_MAX itself is still
    // given out once; the call after that gets 0.
    if (last_id_ == INT_MAX) return refuse(op, "no ids are left"), 0;
    return ++last_id_;
}

// Takes no lock of its own: the caller holds mutex_, and locking it twice on one thread is
// undefined. The pointer is for use under that same lock only, since another call may end the
// world afterwards.
b2World* Box2dPlugin::find_world(int world, const char* op) {
    auto it = worlds_.find(world);
    if (it == worlds_.end()) return refuse(op, "no world %d", world), nullptr;
    if (it->second.world->IsLocked()) return refuse(op, "world %d is stepping", world), nullptr;
    return it->second.world.get();
}

// The pointer leads into actors_ and stays good while other actors are added, until this actor's
// own entry is erased.
Actor* Box2dPlugin::find_actor(int actor, const char* op) {
    auto it = actors_.find(actor);
    if (it == actors_.end()) return refuse(op, "no actor %d", actor), nullptr;
    if (it->second.body->GetWorld()->IsLocked())
        return refuse(op, "the world of actor %d is stepping", actor), nullptr;
    return &it->second;
}

Joint* Box2dPlugin::find_joint(int joint, const char* op) {
    auto it = joints_.find(joint);
    if (it == joints_.end()) return refuse(op, "no joint %d", joint), nullptr;
    // A joint has no lock state of its own, so its world is reached through one of the two bodies;
    // both are in the same world.
    if (it->second.joint->GetBodyA()->GetWorld()->IsLocked())
        return refuse(op, "the world of joint %d is stepping", joint), nullptr;
    return &it->second;
}

b2DistanceJoint* Box2dPlugin::find_distance_joint(int joint, const char* op) {
    Joint* j = find_joint(joint, op);
    if (!j) return nullptr;
    // The type test is what makes the static_cast below valid, since ids of joints of another type
    // would pass find_joint.
    if (j->joint->GetType() != e_distanceJoint)
        return refuse(op, "joint %d is no distance joint", joint), nullptr;
    return static_cast<b2DistanceJoint*>(j->joint);
}

void Box2dPlugin::get_version(int* major, int* minor, int* patch) {
    // Reads no plugin state, hence no lock. Each null output is skipped by itself.
    if (major) *major = b2_version.major;
    if (minor) *minor = b2_version.minor;
    if (patch) *patch = b2_version.revision;
}

int Box2dPlugin::world_init(const float* gravity) {
    Lock lock(mutex_);
    if (!gravity) return refuse("world_init", "no gravity"), 0;
    // `gravity` has to point to 2 floats.
    const b2Vec2 g(gravity[0], gravity[1]);
    if (!finite(g)) return refuse("world_init", "the gravity (%g, %g) is not finite", g.x, g.y), 0;
    const int id = next_id("world_init");
    // The entry is made only for a real id; with 0 the map would gain a world under the number
    // that means failure.
    if (id) worlds_[id].world = std::make_unique<b2World>(g);
    return id;
}

// Expects a valid iterator and the lock held. The joints' ids are read from their user data while
// the joints still exist, then the body goes, then the entry, after which the iterator is dead.
void Box2dPlugin::kill_actor(std::unordered_map<int, Actor>::iterator it) {
    b2Body* body = it->second.body;
    // Box2D destroys the joints on the body with it: their ids go first.
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
        joints_.erase(static_cast<int>(e->joint->GetUserData().pointer));
    body->GetWorld()->DestroyBody(body);
    actors_.erase(it);
}

void Box2dPlugin::kill_world(std::unordered_map<int, World>::iterator it) {
    // Copied out because the scans below compare against it. They go over the actors and joints of
    // all worlds, and clear the entries before worlds_.erase frees what they point to.
    const int world = it->first;
    std::erase_if(actors_, [world](const auto& a) { return a.second.world == world; });
    std::erase_if(joints_, [world](const auto& j) { return j.second.world == world; });
    worlds_.erase(it);
}

void Box2dPlugin::world_terminate(int world) {
    Lock lock(mutex_);
    if (!find_world(world, "world_terminate")) return;
    // This lookup cannot miss: find_world found the id above and the lock has been held since.
    kill_world(worlds_.find(world));
}

void Box2dPlugin::world_set_gravity(int world, float x, float y) {
    Lock lock(mutex_);
    b2World* w = find_world(world, "world_set_gravity");
    if (!w) return;
    if (!finite(b2Vec2(x, y)))
        return (void)refuse("world_set_gravity", "the gravity (%g, %g) is not finite", x, y);
    w->SetGravity(b2Vec2(x, y));
}

bool Box2dPlugin::world_step_simulation(int world, float time_step, int velocity_iterations,
                                        int position_iterations) {
    constexpr const char* op = "world_step_simulation";
    Lock lock(mutex_);
    b2World* w = find_world(world, op);
    if (!w) return false;
    // A step of 0 is taken. The finite test comes first because a NaN would pass both comparisons.
    if (!finite(time_step) || time_step < 0.0f || time_step > tdc::kMaxStep)
        return refuse(op, "a step of %g s is not one of 0 to %g s", time_step, tdc::kMaxStep);
    if (velocity_iterations < 0 || velocity_iterations > tdc::kBox2dMaxIterations ||
        position_iterations < 0 || position_iterations > tdc::kBox2dMaxIterations)
        return refuse(op, "iteration counts %d and %d are not within 0 to %d", velocity_iterations,
                      position_iterations, tdc::kBox2dMaxIterations);
    // The lock is held for the whole step, so calls from other threads wait until it ends.
    w->Step(time_step, velocity_iterations, position_iterations);
    return true;
}

bool Box2dPlugin::world_clear_forces(int world) {
    Lock lock(mutex_);
    b2World* w = find_world(world, "world_clear_forces");
    if (!w) return false;
    w->ClearForces();
    return true;
}

bool Box2dPlugin::world_set_auto_clear_forces(int world, bool state) {
    Lock lock(mutex_);
    b2World* w = find_world(world, "world_set_auto_clear_forces");
    if (!w) return false;
    // With automatic clearing off, applied forces stay on the bodies from step to step until
    // world_clear_forces is called, which suits a frame split into several steps.
    w->SetAutoClearForces(state);
    return true;
}

// Checks the world, the type, the position and the id in that order, and only then touches the map
// or the world, so a refusal leaves nothing behind. `made` may be null; otherwise it gets the new
// entry, and is left alone on failure.
int Box2dPlugin::create_body(int world, float x, float y, const char* type, const char* op, Actor** made) {
    b2World* w = find_world(world, op);
    if (!w) return 0;
    b2BodyDef def;
    if (!type)
        return refuse(op, "no actor type (static, kinematic or dynamic)"), 0;
    else if (std::strcmp(type, "static") == 0)
        def.type = b2_staticBody;
    else if (std::strcmp(type, "kinematic") == 0)
        def.type = b2_kinematicBody;
    else if (std::strcmp(type, "dynamic") == 0)
        def.type = b2_dynamicBody;
    else
        return refuse(op, "unknown actor type \"%.64s\" (static, kinematic or dynamic)", type), 0;
    def.position.Set(x, y);
    if (const char* why = point_problem(def.position))
        return refuse(op, "the position (%g, %g) %s", x, y, why), 0;
    const int id = next_id(op);
    if (!id) return 0;
    // The id travels with the body, which leads back from a b2Body to its entry in actors_.
    def.userData.pointer = static_cast<uintptr_t>(id);
    Actor& a = actors_[id];
    a.world = world;
    a.body = w->CreateBody(&def);
    // The pointer stays good while the map grows, which create_shaped relies on.
    if (made) *made = &a;
    return id;
}

bool Box2dPlugin::set_fixture(Actor& actor, const b2Shape& shape, const char* op) {
    // The mass is checked before the old fixtures go, so a refused shape leaves the actor as it
    // was. Static and kinematic bodies have no mass to compute and skip the check.
    if (actor.body->GetType() == b2_dynamicBody)
        if (const char* why = check_mass(shape, actor.density)) return refuse(op, "%s", why);
    while (b2Fixture* f = actor.body->GetFixtureList()) actor.body->DestroyFixture(f);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = actor.density;
    def.friction = actor.friction;
    def.restitution = actor.restitution;
    // CreateFixture clones the shape, so callers can pass one from their stack. It also brings the
    // body's mass up to date when the density is above 0.
    actor.body->CreateFixture(&def);
    return true;
}

int Box2dPlugin::world_create_actor(int world, float x, float y, const char* type) {
    Lock lock(mutex_);
    // The body has no fixture until one of the build calls; those use the material defaults in
    // Actor.
    return create_body(world, x, y, type, "world_create_actor", nullptr);
}

void Box2dPlugin::actor_add_vertices(int actor, float x, float y) {
    constexpr const char* op = "actor_add_vertices";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (const char* why = point_problem(b2Vec2(x, y)))
        return (void)refuse(op, "the vertex (%g, %g) %s", x, y, why);
    // Tested before adding, so the list ends at exactly kBox2dMaxPendingVertices. The vertices
    // wait for a chain or a polygon build, whichever comes first.
    if (a->vertices.size() >= static_cast<size_t>(tdc::kBox2dMaxPendingVertices))
        return (void)refuse(op, "actor %d holds %d vertices already, the most a build takes", actor,
                            tdc::kBox2dMaxPendingVertices);
    a->vertices.emplace_back(x, y);
}

void Box2dPlugin::actor_box_set_size(int actor, float size_x, float size_y) {
    constexpr const char* op = "actor_box_set_size";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    b2PolygonShape box;
    // The shape is thrown away; only the verdict counts. The sizes are half-sizes: 1 and 0.5 stand
    // for a box 2 wide and 1 high. A refused size leaves the one stored before.
    if (const char* why = make_box(size_x, size_y, &box)) return (void)refuse(op, "%s", why);
    a->half_x = size_x;
    a->half_y = size_y;
    a->has_box_size = true;
}

void Box2dPlugin::actor_box_build(int actor) {
    constexpr const char* op = "actor_box_build";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!a->has_box_size) return (void)refuse(op, "actor %d has no box size", actor);
    b2PolygonShape box;
    // The result can be ignored, as actor_box_set_size stores only sizes that make_box took.
    // set_fixture may still refuse the shape for its mass.
    make_box(a->half_x, a->half_y, &box);
    set_fixture(*a, box, op);
}

void Box2dPlugin::actor_circle_set_radius(int actor, float radius) {
    constexpr const char* op = "actor_circle_set_radius";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    b2CircleShape circle;
    if (const char* why = make_circle(radius, &circle)) return (void)refuse(op, "%s", why);
    // Stored only after make_circle took it, so that actor_circle_build can skip the answer of its
    // own make_circle call.
    a->radius = radius;
    a->has_radius = true;
}

void Box2dPlugin::actor_circle_build(int actor) {
    constexpr const char* op = "actor_circle_build";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    if (!a->has_radius) return (void)refuse(op, "actor %d has no radius", actor);
    b2CircleShape circle;
    make_circle(a->radius, &circle);
    set_fixture(*a, circle, op);
}

void Box2dPlugin::actor_chain_build(int actor) {
    constexpr const char* op = "actor_chain_build";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    b2ChainShape chain;
    if (const char* why = make_chain(a->vertices, &chain))
        return (void)refuse(op, "actor %d: %s", actor, why);
    // A successful build uses the vertices up. After a refusal they stay, and vertices added later
    // join them at the end.
    if (set_fixture(*a, chain, op)) a->vertices.clear();
}

void Box2dPlugin::actor_polygon_build(int actor) {
    constexpr const char* op = "actor_polygon_build";
    Lock lock(mutex_);
    Actor* a = find_actor(actor, op);
    if (!a) return;
    b2PolygonShape polygon;
    // More vertices than b2_maxPolygonVertices may be pending, as a chain can take them;
    // make_polygon refuses such a count before it reads a point.
    if (const char* why = make_polygon(a->vertices.data(), static_cast<int>(a->vertices.size()), &polygon))
        return (void)refuse(op, "actor %d: %s", actor, why);
    if (set_fixture(*a, polygon, op)) a->vertices.clear();
}

int Box2dPlugin::create_shaped(int world, float x, float y, const char* type, const b2Shape& shape,
                               float density, float friction, float restitution, const char* op) {
    // The material comes first because it needs no body; past this point a failure has to be
    // undone.
    if (const char* why = check_material(density, friction, restitution)) return refuse(op, "%s", why), 0;
    Actor* a = nullptr;
    const int id = create_body(world, x, y, type, op, &a);
    if (!id) return 0;
    a->density = density;
    a->friction = friction;
    a->restitution = restitution;
    if (!set_fixture(*a, shape, op)) {
        // The body was made only to be tried with this shape. Its entry and body go again, but its
        // id is spent and not given to a later actor.
        kill_actor(actors_.find(id));
        return 0;
    }
    return id;
}

int Box2dPlugin::world_create_actor_box(int world, float x, float y, float size_x, float size_y,
                                        const char* type, float density, float friction, float restitution) {
    constexpr const char* op = "world_create_actor_box";
    Lock lock(mutex_);
    b2PolygonShape box;
    // Checked before create_shaped, so a bad size costs neither an id nor a body.
    if (const char* why = make_box(size_x, size_y, &box)) return refuse(op, "%s", why), 0;
    return create_shaped(world, x, y, type, box, density, friction, restitution, op);
}

int Box2dPlugin::world_create_actor_circle(int world, float x, float y, float radius, const char* type,
                                           float density, float friction, float restitution) {
    constexpr const char* op = "world_create_actor_circle";
    Lock lock(mutex_);
    b2CircleShape circle;
    if (const char* why = make_circle(radius, &circle)) return refuse(op, "%s", why), 0;
    return create_shaped(world, x, y, type, circle, density, friction, restitution, op);
}

int Box2dPlugin::create_polygon(int world, float x, float y, const float* const* vertices, int count,
                                const char* type, float density, float friction, float restitution,
                                const char* op) {
    // Room for 4, so `count` must not exceed that; the triangle passes 3 and the quad 4.
    b2Vec2 points[4];
    for (int i = 0; i < count; ++i) {
        // Tested before the read below, which takes 2 floats from each vertex.
        if (!vertices[i]) return refuse(op, "vertex %d is null", i), 0;
        points[i].Set(vertices[i][0], vertices[i][1]);
    }
    b2PolygonShape polygon;
    if (const char* why = make_polygon(points, count, &polygon)) return refuse(op, "%s", why), 0;
    return create_shaped(world, x, y, type, polygon, density, friction, restitution, op);
}

int Box2dPlugin::world_create_actor_triangle(int world, float x, float y, const float* vertex0,
                                             const float* vertex1, const float* vertex2, const char* type,
                                             float density, float friction, float restitution) {
    Lock lock(mutex_);
    const float* vertices[] = {vertex0, vertex1, vertex2};
    return create_polygon(world, x, y, vertices, 3, type, density, friction, restitution,
                          "world_create_actor_triangle");
}

int Box2dPlugin::world_create_actor_quad(int world, float x, float y, const float* vertex0,
                                         const float* vertex1, const float* vertex2, const float* vertex3,
                                         const char* type, float density, float friction, float restitution) {
    Lock lock(mutex_);
    const float* vertices[] = {vertex0, vertex1, vertex2, vertex3};
    return create_polygon(world, x, y, vertices, 4, type, density, friction, restitution,
                          "world_create_actor_quad");
}

void Box2dPlugin::world_kill_actor(int world, int actor) {
    constexpr const char* op = "world_kill_actor";
    Lock lock(mutex_);
    // Stops at the first miss, so an unknown world gives one warning and the actor is not looked
    // up.
    if (!find_world(world, op) || !find_actor(actor, op)) return;
    auto it = actors_.find(actor);
    // Actor ids are shared by all worlds, so a valid id may belong to another world than the one
    // named.
    if (it->second.world != world) return (void)refuse(op, "actor %d is not in world %d", actor, world);
    kill_actor(it);
}

}  // namespace box2d_plugin

// Nothing here keeps the pointer: whoever calls this owns the plugin.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new box2d_plugin::Box2dPlugin; }
