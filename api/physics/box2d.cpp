// The exported Box2D family: each function obtains the plugin (loading it, or from the cache only)
// and forwards to one operation of tdc::Box2DPlugin.

#include "tdn/box2d.h"

#include "api/physics/plugin_access.h"
#include "engine/window3d.h"
#include "tdc/box2d_plugin.h"
#include "tdc/node.h"

namespace {

using tdc::Box2DPlugin;
using tdn::CallSite;

// For operations that may be the first use of the plugin. A null result makes the export return
// false without forwarding anything.
Box2DPlugin* loaded(const CallSite& site = CallSite::current()) {
    return tdn::loading<Box2DPlugin>(tdn::PluginKind::Box2D, site);
}
// For operations that make sense only once the plugin is loaded: a miss fails instead of loading
// it. The inner call needs its tdn:: prefix, or it would name this function itself.
Box2DPlugin* cached(const CallSite& site = CallSite::current()) {
    return tdn::cached<Box2DPlugin>(tdn::PluginKind::Box2D, site);
}

// Every world made here starts with it; another pull has to be set afterwards through
// tdn_box2d_world_set_gravity.
constexpr float kDefaultGravity[4] = {0.0f, -9.81f, 0.0f, 1.0f};

}  // namespace

bool tdn_box2d_load_plugin() { return loaded() != nullptr; }

bool tdn_box2d_start() {
    Box2DPlugin* p = loaded();
    return p && p->start();
}

// Uses the cache, so that stopping a plugin that was never loaded does not load it.
bool tdn_box2d_stop() {
    Box2DPlugin* p = cached();
    return p && p->stop();
}

bool tdn_box2d_get_version(int* major, int* minor, int* patch) {
    Box2DPlugin* p = loaded();
    // The comma operator runs the call, drops its result and yields true. The many exports in this
    // form return true once the call was forwarded, so true says nothing about whether the ids
    // named anything.
    return p && (p->get_version(major, minor, patch), true);
}

bool tdn_box2d_world_init(int* world) {
    Box2DPlugin* p = loaded();
    // The out-pointer is checked before the world is made, because without it the caller could not
    // learn the id and so could not terminate the world. The other creating exports keep this
    // order too.
    if (!p || !tdn::has_id_out(world, "world")) return false;
    // The new id goes through id_made, which is given the out-pointer and decides the answer, so a
    // creation the plugin failed can be told from a success.
    return tdn::id_made(p->world_init(kDefaultGravity), world, "world");
}

bool tdn_box2d_world_terminate(int world) {
    Box2DPlugin* p = loaded();
    return p && (p->world_terminate(world), true);
}

// Takes x and y only, unlike the four-component default used at creation.
bool tdn_box2d_world_set_gravity(int world, float x, float y) {
    Box2DPlugin* p = loaded();
    return p && (p->world_set_gravity(world, x, y), true);
}

// Returns the plugin's own answer. The step length and both iteration counts are passed on as
// given, with no clamping or subdivision here.
bool tdn_box2d_world_step_simulation(int world, float time_step, int velocity_iterations,
                                     int position_iterations) {
    Box2DPlugin* p = loaded();
    return p && p->world_step_simulation(world, time_step, velocity_iterations, position_iterations);
}

bool tdn_box2d_world_clear_forces(int world) {
    Box2DPlugin* p = loaded();
    return p && p->world_clear_forces(world);
}

// The counterpart of tdn_box2d_world_clear_forces: this one sets a lasting state, the other acts
// once per call.
bool tdn_box2d_world_set_auto_clear_forces(int world, bool state) {
    Box2DPlugin* p = loaded();
    return p && p->world_set_auto_clear_forces(world, state);
}

// The plugin receives position and type before the actor id, an order that differs from this
// signature. The type text is forwarded without a check here.
bool tdn_box2d_world_create_actor(int world, int* actor, float x, float y, const char* type) {
    Box2DPlugin* p = loaded();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(p->world_create_actor(world, x, y, type), actor, "actor");
}

// Adds one point per call, so an outline takes several calls. Like the size, radius and build
// calls below, it uses the cache, since an actor id can only come from a plugin that is already
// loaded.
bool tdn_box2d_actor_add_vertices(int actor, float x, float y) {
    Box2DPlugin* p = cached();
    return p && (p->actor_add_vertices(actor, x, y), true);
}

// Size and build are separate calls to the plugin, and nothing is remembered between them on this
// side.
bool tdn_box2d_actor_box_set_size(int actor, float size_x, float size_y) {
    Box2DPlugin* p = cached();
    return p && (p->actor_box_set_size(actor, size_x, size_y), true);
}

bool tdn_box2d_actor_box_build(int actor) {
    Box2DPlugin* p = cached();
    return p && (p->actor_box_build(actor), true);
}

bool tdn_box2d_actor_circle_set_radius(int actor, float radius) {
    Box2DPlugin* p = cached();
    return p && (p->actor_circle_set_radius(actor, radius), true);
}

bool tdn_box2d_actor_circle_build(int actor) {
    Box2DPlugin* p = cached();
    return p && (p->actor_circle_build(actor), true);
}

// Takes no points itself; only the actor id is forwarded.
bool tdn_box2d_actor_chain_build(int actor) {
    Box2DPlugin* p = cached();
    return p && (p->actor_chain_build(actor), true);
}

bool tdn_box2d_actor_polygon_build(int actor) {
    Box2DPlugin* p = cached();
    return p && (p->actor_polygon_build(actor), true);
}

// Hands over body, shape and material in a single plugin call, where tdn_box2d_world_create_actor
// gives only position and type.
bool tdn_box2d_world_create_actor_box(int world, int* actor, float x, float y, float size_x, float size_y,
                                      const char* type, float density, float friction, float restitution) {
    Box2DPlugin* p = loaded();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(
        p->world_create_actor_box(world, x, y, size_x, size_y, type, density, friction, restitution), actor,
        "actor");
}

bool tdn_box2d_world_create_actor_circle(int world, int* actor, float x, float y, float radius,
                                         const char* type, float density, float friction, float restitution) {
    Box2DPlugin* p = loaded();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(
        p->world_create_actor_circle(world, x, y, radius, type, density, friction, restitution), actor,
        "actor");
}

// The three vertices are separate pointers and go to the plugin as they are; no length or null
// check is made here.
bool tdn_box2d_world_create_actor_triangle(int world, int* actor, float x, float y, const float* vertex0,
                                           const float* vertex1, const float* vertex2, const char* type,
                                           float density, float friction, float restitution) {
    Box2DPlugin* p = loaded();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(p->world_create_actor_triangle(world, x, y, vertex0, vertex1, vertex2, type, density,
                                                       friction, restitution),
                        actor, "actor");
}

// The same as the triangle with a fourth vertex. The order of the vertices is kept.
bool tdn_box2d_world_create_actor_quad(int world, int* actor, float x, float y, const float* vertex0,
                                       const float* vertex1, const float* vertex2, const float* vertex3,
                                       const char* type, float density, float friction, float restitution) {
    Box2DPlugin* p = loaded();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(p->world_create_actor_quad(world, x, y, vertex0, vertex1, vertex2, vertex3, type,
                                                   density, friction, restitution),
                        actor, "actor");
}

// Needs the world as well as the actor; whether the two belong together is not checked here.
bool tdn_box2d_world_kill_actor(int world, int actor) {
    Box2DPlugin* p = loaded();
    return p && (p->world_kill_actor(world, actor), true);
}

// The object is searched in window 0, whatever window the caller is working with. The actor's id,
// by contrast, goes to the plugin unchecked.
bool tdn_box2d_actor_apply_transform(int actor, int object_id) {
    Box2DPlugin* p = cached();
    if (!p) return false;
    // The object is looked up at every call, so that no node is kept; none is handed over as null.
    tdc::Node* object = tdn::window3d_node(0, static_cast<tdn::u32>(object_id), tdc::NODE_TYPE_OBJECT);
    return p->actor_apply_transform(actor, object);
}

// Sets position and angle in one call, so a caller that wants to change only one of them must pass
// the current values of the others.
bool tdn_box2d_actor_set_transform(int actor, float x, float y, float angle) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_transform(actor, x, y, angle), true);
}

// The three pointers go straight to the plugin; this function does not write to them.
bool tdn_box2d_actor_get_transform(int actor, float* x, float* y, float* angle) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_get_transform(actor, x, y, angle), true);
}

bool tdn_box2d_actor_set_damping(int actor, float linear, float angular) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_damping(actor, linear, angular), true);
}

bool tdn_box2d_actor_set_ccd(int actor, bool state) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_ccd(actor, state), true);
}

bool tdn_box2d_actor_set_enabled(int actor, bool state) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_enabled(actor, state), true);
}

bool tdn_box2d_actor_set_awake(int actor, bool state) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_awake(actor, state), true);
}

// One of the few actor calls whose result is the answer itself, so false means either asleep or no
// plugin.
bool tdn_box2d_actor_is_awake(int actor) {
    Box2DPlugin* p = loaded();
    return p && p->actor_is_awake(actor);
}

bool tdn_box2d_actor_set_sleeping_allowed(int actor, bool state) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_sleeping_allowed(actor, state), true);
}

// Replaces both components in one call, unlike the force and impulse exports, which have the
// plugin apply an amount.
bool tdn_box2d_actor_set_linear_velocity(int actor, float x, float y) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_linear_velocity(actor, x, y), true);
}

bool tdn_box2d_actor_set_angular_velocity(int actor, float velocity) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_angular_velocity(actor, velocity), true);
}

// Density, friction and restitution each have their own setter, so one can be changed without
// knowing the other two.
bool tdn_box2d_actor_set_density(int actor, float density) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_density(actor, density), true);
}

bool tdn_box2d_actor_set_friction(int actor, float friction) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_friction(actor, friction), true);
}

bool tdn_box2d_actor_set_restitution(int actor, float restitution) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_set_restitution(actor, restitution), true);
}

// Takes a force and a point; the variant to the center has no point. The wake flag is handed on in
// both.
bool tdn_box2d_actor_apply_force(int actor, float force_x, float force_y, float point_x, float point_y,
                                 bool wake) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_apply_force(actor, force_x, force_y, point_x, point_y, wake), true);
}

bool tdn_box2d_actor_apply_force_to_center(int actor, float force_x, float force_y, bool wake) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_apply_force_to_center(actor, force_x, force_y, wake), true);
}

bool tdn_box2d_actor_apply_torque(int actor, float torque, bool wake) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_apply_torque(actor, torque, wake), true);
}

// The impulse counterpart of tdn_box2d_actor_apply_force, with the same argument order but a
// different plugin operation.
bool tdn_box2d_actor_apply_linear_impulse(int actor, float impulse_x, float impulse_y, float point_x,
                                          float point_y, bool wake) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_apply_linear_impulse(actor, impulse_x, impulse_y, point_x, point_y, wake), true);
}

bool tdn_box2d_actor_apply_linear_impulse_to_center(int actor, float impulse_x, float impulse_y, bool wake) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_apply_linear_impulse_to_center(actor, impulse_x, impulse_y, wake), true);
}

// True means that the ray was handed to the plugin, not that it hit. A hit has to be read from
// what the plugin leaves in output.
bool tdn_box2d_actor_raycast(int actor, const float* point1, const float* point2, float* output) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_raycast(actor, point1, point2, output), true);
}

bool tdn_box2d_actor_read_contacts(int actor, int* count, float* output) {
    Box2DPlugin* p = loaded();
    if (!p) return false;
    // The count is required and is checked before the plugin is called. The output pointer is not
    // checked here but forwarded as given.
    if (!count) return TDN_FAIL("no out-pointer for the contact count");
    *count = p->actor_read_contacts(actor, output);
    return true;
}

// Gives the details of one contact by its index. The range is not checked here, so the index
// should lie below the count from tdn_box2d_actor_read_contacts.
bool tdn_box2d_actor_get_contact_actor_id(int actor, unsigned long long index, int* other_actor, float* first,
                                          float* second) {
    Box2DPlugin* p = loaded();
    return p && (p->actor_get_contact_actor_id(actor, index, other_actor, first, second), true);
}

bool tdn_box2d_world_kill_joint(int world, int joint) {
    Box2DPlugin* p = loaded();
    return p && (p->world_kill_joint(world, joint), true);
}

// Joins two actors of one world. The joint id is needed later for its stiffness, its damping and
// its removal, so a missing out-pointer stops the call before anything is made.
bool tdn_box2d_world_create_joint_distance(int world, int* joint, int actor_a, int actor_b, float* anchor_a,
                                           float* anchor_b) {
    Box2DPlugin* p = loaded();
    if (!p || !tdn::has_id_out(joint, "joint")) return false;
    return tdn::id_made(p->world_create_joint_distance(world, actor_a, actor_b, anchor_a, anchor_b), joint,
                        "joint");
}

// Stiffness and damping are set one at a time, while
// tdn_box2d_joint_distance_compute_linear_stiffness handles both together.
bool tdn_box2d_joint_distance_set_stiffness(int joint, float stiffness) {
    Box2DPlugin* p = loaded();
    return p && (p->joint_distance_set_stiffness(joint, stiffness), true);
}

bool tdn_box2d_joint_distance_set_damping(int joint, float damping) {
    Box2DPlugin* p = loaded();
    return p && (p->joint_distance_set_damping(joint, damping), true);
}

// Passes a frequency and a damping ratio in, with two pointers for the stiffness and the damping.
// This export does not set them on the joint; the two setters above do that.
bool tdn_box2d_joint_distance_compute_linear_stiffness(int joint, float frequency, float damping_ratio,
                                                       float* stiffness, float* damping) {
    Box2DPlugin* p = loaded();
    return p &&
           (p->joint_distance_compute_linear_stiffness(joint, frequency, damping_ratio, stiffness, damping),
            true);
}
