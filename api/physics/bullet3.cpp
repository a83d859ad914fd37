// The exported Bullet3 family: each function obtains the plugin (five of them loading it, the rest
// from the cache only) and forwards to one operation of tdc::Bullet3Plugin.

#include "tdn/bullet3.h"

#include <algorithm>

#include "api/physics/plugin_access.h"
#include "engine/window3d.h"
#include "tdc/bullet3_plugin.h"
#include "tdc/node.h"

namespace {

using tdc::Bullet3Plugin;
using tdn::CallSite;

// The default argument is evaluated at each call that omits it, so the call site is taken in the
// function that calls this helper, not inside it. A null result means there is no plugin, and each
// function below tests for that before using the pointer.
Bullet3Plugin* loaded(const CallSite& site = CallSite::current()) {
    return tdn::loading<Bullet3Plugin>(tdn::PluginKind::Bullet3, site);
}
// Meant for work on things that already exist: a function built on this helper never causes a load
// and returns false while the cache holds no plugin.
Bullet3Plugin* cached(const CallSite& site = CallSite::current()) {
    return tdn::cached<Bullet3Plugin>(tdn::PluginKind::Bullet3, site);
}

// A new scene's description: the gravity, the world box and the broadphase kind.
tdc::bullet3_scene_config default_scene() {
    // The braces fill the members by position, so reordering tdc::bullet3_scene_config would
    // silently shift these values. The box runs from -100 to 100 in x and z but from 0 to 100 in
    // y, so its bottom lies at height 0; the last number is the kind.
    return {{0.0f, -9.81f, 0.0f, 1.0f}, {-100.0f, 0.0f, -100.0f, 1.0f}, {100.0f, 100.0f, 100.0f, 1.0f}, 1};
}

// Starts from the default scene so that gravity is the same for both ways of making one; just the
// box and the kind are replaced. Both pointers must be non-null here, which the exported caller
// has checked.
tdc::bullet3_scene_config sap_scene(const float* minimum, const float* maximum) {
    tdc::bullet3_scene_config c = default_scene();
    // Reads three floats and leaves the fourth component at the default 1: a minimum of (-10, -5,
    // -10) is stored as (-10, -5, -10, 1).
    std::copy(minimum, minimum + 3, c.box_min);
    std::copy(maximum, maximum + 3, c.box_max);
    c.kind = 2;
    return c;
}

// The 3D object of that id in the current window's registry copy, or null.
tdc::Node* object_of(int object_id, const CallSite& site = CallSite::current()) {
    // The cast turns a negative id into a large unsigned one, so -1 is looked up as 4294967295.
    // The three functions that use this helper hand its result straight to the plugin, null
    // included.
    return tdn::window3d_node(0, static_cast<tdn::u32>(object_id), tdc::NODE_TYPE_OBJECT, site);
}

}  // namespace

// Obtains the plugin without starting it; tdn_bullet3_start does both, so calling this first is
// optional.
bool tdn_bullet3_load_plugin() { return loaded() != nullptr; }

bool tdn_bullet3_start() {
    Bullet3Plugin* p = loaded();
    return p && p->start();
}

// Works from the cache, so asking to stop never loads a plugin just to shut it down; with none
// cached the answer is false.
bool tdn_bullet3_stop() {
    Bullet3Plugin* p = cached();
    return p && p->stop();
}

// Returns the number itself rather than through an out-pointer, so 0 is what a caller sees when
// the plugin cannot be obtained.
int tdn_bullet3_get_api_version() {
    Bullet3Plugin* p = loaded();
    return p ? p->get_api_version() : 0;
}

// The out-pointer is checked before the plugin is asked for a scene; otherwise a scene could be
// made whose id the caller never receives. The creating functions below keep the same order.
bool tdn_bullet3_scene_init(int* scene) {
    Bullet3Plugin* p = loaded();
    if (!p || !tdn::has_id_out(scene, "scene")) return false;
    // The description is a local whose address goes to the plugin, so it is valid only for the
    // duration of scene_init.
    const tdc::bullet3_scene_config config = default_scene();
    return tdn::id_made(p->scene_init(&config), scene, "scene");
}

bool tdn_bullet3_scene_init_sap(int* scene, const float* minimum, const float* maximum) {
    Bullet3Plugin* p = loaded();
    if (!p || !tdn::has_id_out(scene, "scene")) return false;
    // Names the first corner that is missing: with both null the message says minimum, and it says
    // maximum only when the minimum was given.
    if (!minimum || !maximum)
        return TDN_FAIL("no %s corner of the scene's box", minimum ? "maximum" : "minimum");
    const tdc::bullet3_scene_config config = sap_scene(minimum, maximum);
    return tdn::id_made(p->scene_init(&config), scene, "scene");
}

bool tdn_bullet3_scene_terminate(int scene) {
    Bullet3Plugin* p = cached();
    return p && p->scene_terminate(scene);
}

// The comma expression drops whatever the operation yields and answers true. For this function and
// the others written this way, true means that the plugin was there and the call was made, not
// that the scene or actor id was accepted.
bool tdn_bullet3_scene_set_gravity(int scene, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->scene_set_gravity(scene, x, y, z), true);
}

bool tdn_bullet3_scene_set_solver_num_iterations(int scene, int iterations) {
    Bullet3Plugin* p = cached();
    return p && (p->scene_set_solver_num_iterations(scene, iterations), true);
}

// Both times and the sub-step limit are forwarded unchanged, with no clamping or unit conversion,
// so they must already be in the form the plugin expects.
bool tdn_bullet3_scene_step_simulation(int scene, float time_step, int max_sub_steps, float fixed_sub_step) {
    Bullet3Plugin* p = cached();
    return p && (p->scene_step_simulation(scene, time_step, max_sub_steps, fixed_sub_step), true);
}

bool tdn_bullet3_scene_get_num_collision_objects(int scene, int* count) {
    Bullet3Plugin* p = cached();
    if (!p) return false;
    // Checked only once the plugin is known to be there, so a missing plugin is the failure that
    // shows first. On either failure the caller's count keeps its old value.
    if (!count) return TDN_FAIL("no out-pointer for the count");
    *count = p->scene_get_num_collision_objects(scene);
    return true;
}

// Whatever int the plugin returns is stored and counted as success, so a caller cannot tell a
// special value from a real user index by the return value alone.
bool tdn_bullet3_scene_get_collision_object_user_index(int scene, int index, int* user_index) {
    Bullet3Plugin* p = cached();
    if (!p) return false;
    if (!user_index) return TDN_FAIL("no out-pointer for the user index");
    *user_index = p->scene_get_collision_object_user_index(scene, index);
    return true;
}

// The object is looked up anew at each call, and only after the plugin is found, because the right
// side of && is not evaluated for a null pointer. The result is the plugin's own verdict.
bool tdn_bullet3_scene_sync_object_transform(int scene, int index, int object_id) {
    Bullet3Plugin* p = cached();
    return p && p->scene_sync_object_transform(scene, index, object_of(object_id));
}

bool tdn_bullet3_scene_sync_3d_objects(int scene) {
    Bullet3Plugin* p = cached();
    return p && p->scene_sync_3d_objects(scene);
}

bool tdn_bullet3_actor_set_user_index(int actor, int user_index) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_user_index(actor, user_index), true);
}

// The object id is resolved to a node before the plugin is called, and the plugin receives that
// pointer rather than the id. The answer is true even when the lookup gave null.
bool tdn_bullet3_actor_set_3d_object(int actor, int object_id, int value) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_3d_object(actor, object_of(object_id), value), true);
}

bool tdn_bullet3_actor_kill(int actor) {
    Bullet3Plugin* p = cached();
    if (!p) return false;
    // Id 0 is stopped here and never reaches the plugin; any other value, negative ones too, is
    // left for the plugin to judge.
    if (actor == 0) return TDN_FAIL("actor 0 names no actor");
    return p->actor_kill(actor);
}

// The actor_create functions take no scene, so making an actor and placing it in one are separate
// steps, and this call is the link between the two ids.
bool tdn_bullet3_scene_add_actor(int scene, int actor) {
    Bullet3Plugin* p = cached();
    return p && p->scene_add_actor(scene, actor);
}

bool tdn_bullet3_scene_remove_actor(int scene, int actor) {
    Bullet3Plugin* p = cached();
    return p && p->scene_remove_actor(scene, actor);
}

// Uses the cache only, so the plugin must have been obtained by an earlier loading call. Position
// and vector go on as the pointers received, without a test or a copy, and must stay readable
// during the call.
bool tdn_bullet3_actor_create_box(int* actor, float x, float y, float z, const float* position, float mass,
                                  const float* vector, int value) {
    Bullet3Plugin* p = cached();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(p->actor_create_box(x, y, z, position, mass, vector, value), actor, "actor");
}

bool tdn_bullet3_actor_create_sphere(int* actor, float radius, const float* position, float mass,
                                     const float* vector, int value) {
    Bullet3Plugin* p = cached();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(p->actor_create_sphere(radius, position, mass, vector, value), actor, "actor");
}

bool tdn_bullet3_actor_create_cylinder(int* actor, int value1, float dimension1, float dimension2,
                                       const float* position, float mass, const float* vector, int value) {
    Bullet3Plugin* p = cached();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(
        p->actor_create_cylinder(value1, dimension1, dimension2, position, mass, vector, value), actor,
        "actor");
}

// Unlike the other shapes this one takes no position, mass or vector: the six plane numbers and
// the trailing value are all that is forwarded.
bool tdn_bullet3_actor_create_static_plane(int* actor, float plane1, float plane2, float plane3, float plane4,
                                           float plane5, float plane6, int value) {
    Bullet3Plugin* p = cached();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    return tdn::id_made(p->actor_create_static_plane(plane1, plane2, plane3, plane4, plane5, plane6, value),
                        actor, "actor");
}

// Any nonzero flag counts as true, so 1, 2 and -1 behave alike.
bool tdn_bullet3_actor_create_mesh(int* actor, int mesh_id, int flag, const float* position, float mass,
                                   const float* vector, int value) {
    Bullet3Plugin* p = cached();
    if (!p || !tdn::has_id_out(actor, "actor")) return false;
    // The mesh is resolved before the actor is made, so an id that finds no mesh ends the call
    // with nothing created and the caller's actor id not yet handed to id_made.
    tdc::Node* mesh = tdn::window3d_node(0, static_cast<tdn::u32>(mesh_id), tdc::NODE_TYPE_MESH);
    if (!mesh) return false;
    // The slot takes the flag before the mesh.
    return tdn::id_made(p->actor_create_mesh(flag != 0, mesh, position, mass, vector, value), actor, "actor");
}

bool tdn_bullet3_actor_set_position(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_position(actor, x, y, z), true);
}

bool tdn_bullet3_actor_set_orientation(int actor, float x, float y, float z, float w) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_orientation(actor, x, y, z, w), true);
}

// The plugin fills a local array of four floats and only the first three are copied out, so the
// caller's array needs room for three.
bool tdn_bullet3_actor_get_position(int actor, float* position) {
    Bullet3Plugin* p = cached();
    if (!p) return false;
    if (!position) return TDN_FAIL("no output for the position");
    // Preset so that the copy below never reads uninitialised memory: if the plugin writes
    // nothing, the caller gets (0, 0, 0) and still true.
    float buffer[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    p->actor_get_position(actor, buffer);
    std::copy(buffer, buffer + 3, position);
    return true;
}

// All four components are copied out here, so the caller's array must hold four floats, one more
// than for the position.
bool tdn_bullet3_actor_get_orientation(int actor, float* orientation) {
    Bullet3Plugin* p = cached();
    if (!p) return false;
    if (!orientation) return TDN_FAIL("no output for the orientation");
    // As a quaternion with w last, this preset is the identity, so an untouched buffer reads as no
    // rotation.
    float buffer[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    p->actor_get_orientation(actor, buffer);
    std::copy(buffer, buffer + 4, orientation);
    return true;
}

bool tdn_bullet3_actor_apply_transform(int actor, int object_id) {
    Bullet3Plugin* p = cached();
    return p && p->actor_apply_transform(actor, object_of(object_id));
}

// The three output pointers go to the plugin as given, and its verdict is returned; there is no
// local buffer or preset value as in the two getters above.
bool tdn_bullet3_actor_get_transform(int actor, float* matrix, float* position, float* orientation) {
    Bullet3Plugin* p = cached();
    return p && p->actor_get_transform(actor, matrix, position, orientation);
}

bool tdn_bullet3_actor_set_linear_velocity(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_linear_velocity(actor, x, y, z), true);
}

// The plugin writes directly into the caller's memory, so that array must be as large as what the
// operation writes.
bool tdn_bullet3_actor_get_linear_velocity(int actor, float* velocity) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_get_linear_velocity(actor, velocity), true);
}

bool tdn_bullet3_actor_get_linear_speed2(int actor, float* speed2) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_get_linear_speed2(actor, speed2), true);
}

bool tdn_bullet3_actor_set_angular_velocity(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_angular_velocity(actor, x, y, z), true);
}

bool tdn_bullet3_actor_get_angular_velocity(int actor, float* velocity) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_get_angular_velocity(actor, velocity), true);
}

bool tdn_bullet3_actor_get_angular_speed2(int actor, float* speed2) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_get_angular_speed2(actor, speed2), true);
}

// One bool selects between two separate plugin operations. The integer state of
// tdn_bullet3_actor_set_activation_state takes a different route and is not touched by this code.
bool tdn_bullet3_actor_set_active_state(int actor, bool state) {
    Bullet3Plugin* p = cached();
    if (!p) return false;
    if (state)
        p->actor_activate(actor);
    else
        p->actor_deactivate(actor);
    return true;
}

// Returns the plugin's own answer, as the collision margin setter below does, so here false can
// also mean that the plugin refused.
bool tdn_bullet3_actor_set_ccd_params(int actor, float value1, float value2) {
    Bullet3Plugin* p = cached();
    return p && p->actor_set_ccd_params(actor, value1, value2);
}

bool tdn_bullet3_actor_set_collision_margin(int actor, float margin) {
    Bullet3Plugin* p = cached();
    return p && p->actor_set_collision_margin(actor, margin);
}

bool tdn_bullet3_actor_set_gravity(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_gravity(actor, x, y, z), true);
}

bool tdn_bullet3_actor_set_linear_factor(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_linear_factor(actor, x, y, z), true);
}

bool tdn_bullet3_actor_set_angular_factor(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_angular_factor(actor, x, y, z), true);
}

bool tdn_bullet3_actor_apply_central_force(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_apply_central_force(actor, x, y, z), true);
}

bool tdn_bullet3_actor_apply_central_impulse(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_apply_central_impulse(actor, x, y, z), true);
}

bool tdn_bullet3_actor_apply_torque(int actor, float x, float y, float z) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_apply_torque(actor, x, y, z), true);
}

bool tdn_bullet3_actor_clear_forces(int actor) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_clear_forces(actor), true);
}

bool tdn_bullet3_actor_set_sleeping_thresholds(int actor, float threshold1, float threshold2) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_sleeping_thresholds(actor, threshold1, threshold2), true);
}

bool tdn_bullet3_actor_set_damping(int actor, float damping1, float damping2) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_damping(actor, damping1, damping2), true);
}

bool tdn_bullet3_actor_set_activation_state(int actor, int state) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_set_activation_state(actor, state), true);
}

bool tdn_bullet3_actor_get_activation_state(int actor, int* state) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_get_activation_state(actor, state), true);
}

// A material is made on its own, with an id of its own; tdn_bullet3_actor_set_material ties it to
// an actor, and tdn_bullet3_material_update changes its two values by that same id.
bool tdn_bullet3_material_create(int* material, float value1, float value2) {
    Bullet3Plugin* p = cached();
    if (!p || !tdn::has_id_out(material, "material")) return false;
    return tdn::id_made(p->material_create(value1, value2), material, "material");
}

bool tdn_bullet3_material_kill(int material) {
    Bullet3Plugin* p = cached();
    return p && p->material_kill(material);
}

bool tdn_bullet3_actor_set_material(int actor, int material) {
    Bullet3Plugin* p = cached();
    return p && p->actor_set_material(actor, material);
}

bool tdn_bullet3_material_update(int material, float value1, float value2) {
    Bullet3Plugin* p = cached();
    return p && p->material_update(material, value1, value2);
}

// The mass arrives as an int although the creating functions take a float, so only whole masses
// can be set: 2 becomes 2.0, while a caller's 0.5 is already cut to 0 on the way in. Above
// 16777216 not every int survives the conversion exactly.
bool tdn_bullet3_actor_update_mass(int actor, int mass) {
    Bullet3Plugin* p = cached();
    return p && p->actor_update_mass(actor, static_cast<float>(mass));
}

// The count is the plugin's return value, so 0 contacts is a success with 0 stored, and false is
// left for a missing plugin or out-pointer.
bool tdn_bullet3_scene_check_contacts(int scene, int* count) {
    Bullet3Plugin* p = cached();
    if (!p) return false;
    if (!count) return TDN_FAIL("no out-pointer for the contact count");
    *count = p->scene_check_contacts(scene);
    return true;
}

bool tdn_bullet3_actor_get_contact_info(int actor, unsigned long long* count, float* position) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_get_contact_info(actor, count, position), true);
}

// The index has the same unsigned 64-bit type as the count from
// tdn_bullet3_actor_get_contact_info, so a loop over contacts needs no narrowing. A negative int
// passed here would turn into a huge index.
bool tdn_bullet3_actor_get_contact_actor_id(int actor, unsigned long long index, int* other_actor) {
    Bullet3Plugin* p = cached();
    return p && (p->actor_get_contact_actor_id(actor, index, other_actor), true);
}

bool tdn_bullet3_scene_reset_all_contacts(int scene) {
    Bullet3Plugin* p = cached();
    return p && (p->scene_reset_all_contacts(scene), true);
}
