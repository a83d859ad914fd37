// The exported FleX family: each function obtains the plugin (loading it, or from the cache only)
// and forwards to one operation of tdc::FleXPlugin. The copies into vertex buffers and the active
// list are in flex_copies.cpp.

#include "tdn/flex.h"

#include "api/physics/flex_access.h"
#include "engine/caller_text.h"
#include "engine/window3d.h"
#include "tdc/math.h"
#include "tdc/node.h"

namespace {

using tdc::FleXPlugin;
using tdn::flex::cached;

// Counterpart of the shared cached helper for the functions that may be called first. The default
// argument is evaluated in the calling function, so the call site comes from there.
FleXPlugin* loaded(const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::loading<FleXPlugin>(tdn::PluginKind::FleX, site);
}

// A map's array into the out-pointer; false, null stored, for none.
template <class T>
bool mapped(T* array, T** out, const char* what, const tdn::CallSite& site = tdn::CallSite::current()) {
    // The out-pointer may be null, in which case the result still tells whether the mapping
    // worked. A null array is stored too, so a pointer left from an earlier mapping does not
    // survive a failed one.
    if (out) *out = array;
    // The failure is raised only for a null array, and with the site passed in, so it is tied to
    // the exported function rather than to this helper.
    return array || tdn::fail_at(site, "the plugin mapped no %s", what);
}

// A placement's position and rotation, (0, 0, 0, 1) each unless given; the rotation from a
// quaternion or, with `euler`, from three angles.
struct Placement {
    // These initialisers run before the constructor's body, so whatever the body skips keeps its
    // default.
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    // A given position must hold four floats. A given rotation must hold three with `euler` and
    // four without, since the fourth is read only for a quaternion.
    Placement(const float* p, const float* r, bool euler) {
        if (p)
            for (int i = 0; i < 4; ++i) position[i] = p[i];
        // Without a rotation the default (0, 0, 0, 1) stands, which is the identity quaternion, so
        // the shape is placed unrotated.
        if (!r) return;
        // Both forms of rotation meet in this one quaternion, so the plugin is always given four
        // components and never needs to know which form the caller used.
        tdc::quat q;
        if (euler)
            q.from_euler(r[0], r[1], r[2]);
        else
            q.set(r[0], r[1], r[2], r[3]);
        // Copied by name with w last, the same order as the default above; swapping the order
        // would make the default and a given rotation disagree.
        rotation[0] = q.x;
        rotation[1] = q.y;
        rotation[2] = q.z;
        rotation[3] = q.w;
    }
};

// Shared by both exported mesh setters, which differ only in `euler`. They pass their own call
// site down so that a failed plugin or mesh lookup is reported against them.
bool set_mesh(int shapes, int index, int channels, int mesh, const float* position, const float* rotation,
              bool euler, const tdn::CallSite& site) {
    FleXPlugin* p = cached(site);
    if (!p) return false;
    // Looked up at every call, so that no node is kept; nothing is called without a mesh.
    tdc::Node* node = tdn::window3d_node(0, static_cast<tdn::u32>(mesh), tdc::NODE_TYPE_MESH, site);
    if (!node) return false;
    // Built only after the mesh is found, so a failed lookup never reads the caller's arrays. The
    // object is a local, and the pointers taken from it are valid only until this function
    // returns.
    const Placement at(position, rotation, euler);
    return p->shapes_set_mesh(shapes, index, channels, node, at.position, at.rotation);
}

// The sizes are forwarded as given. With neither position nor rotation the plugin receives (0, 0,
// 0, 1) for both, never a null pointer.
bool set_box(int shapes, int index, int channels, float sx, float sy, float sz, const float* position,
             const float* rotation, bool euler, const tdn::CallSite& site) {
    FleXPlugin* p = cached(site);
    if (!p) return false;
    const Placement at(position, rotation, euler);
    return p->shapes_set_box(shapes, index, channels, sx, sy, sz, at.position, at.rotation);
}

}  // namespace

bool tdn_flex_start() {
    FleXPlugin* p = loaded();
    return p && p->flex_start();
}

// Takes the plugin from the cache, so stopping never loads it; false also covers the case where
// there was nothing to stop.
bool tdn_flex_stop() {
    FleXPlugin* p = cached();
    return p && p->flex_stop();
}

bool tdn_flex_get_version(int* version) {
    FleXPlugin* p = loaded();
    if (!p) return false;
    if (!version) return TDN_FAIL("no out-pointer for the version");
    *version = p->get_version();
    return true;
}

// Loads the plugin itself, so no earlier call is needed to obtain it. True says the index was
// handed over, not that such a device exists.
bool tdn_flex_set_device_index(int index) {
    FleXPlugin* p = loaded();
    return p && (p->set_device_index(index), true);
}

bool tdn_flex_get_compute_device_name(char* name) {
    FleXPlugin* p = loaded();
    if (!p) return false;
    if (!name) return TDN_FAIL("no buffer for the device name");
    const char* text = p->get_compute_device_name();
    // Tested before the copy, so the caller's buffer is left as it was when there is no name to
    // give.
    if (!text) return TDN_FAIL("the plugin names no compute device");
    // The caller passes no size, and 128 is the only limit the copy is told, so the buffer should
    // have room for at least that many characters.
    tdn::copy_text_to_caller(name, 128, text, true);
    return true;
}

// Loads the plugin, unlike the creation of particle and shape sets below, which needs it cached
// already. The out-pointer is tested first so that no solver is made whose id would be lost.
bool tdn_flex_solver_create(int max_particles, int* solver) {
    FleXPlugin* p = loaded();
    if (!p || !tdn::has_id_out(solver, "solver")) return false;
    return tdn::id_made(p->solver_create(max_particles), solver, "solver");
}

bool tdn_flex_solver_kill(int solver) {
    FleXPlugin* p = cached();
    return p && p->solver_kill(solver);
}

// Both arguments are ids, not data: the solver is told which particle set to use, and
// tdn_flex_solver_get_particles takes the same pair for the opposite operation.
bool tdn_flex_solver_set_particles(int solver, int particles) {
    FleXPlugin* p = cached();
    return p && p->solver_set_particles(solver, particles);
}

bool tdn_flex_solver_get_particles(int solver, int particles) {
    FleXPlugin* p = cached();
    return p && p->solver_get_particles(solver, particles);
}

// Separate from tdn_flex_particles_set_num_active_indices: this count goes to the solver, that one
// to a particle set, and neither function calls the other.
bool tdn_flex_solver_set_num_active_particles(int solver, int count) {
    FleXPlugin* p = cached();
    return p && p->solver_set_num_active_particles(solver, count);
}

bool tdn_flex_solver_update(int solver, float time_step, int substeps) {
    FleXPlugin* p = cached();
    return p && p->solver_update(solver, time_step, substeps);
}

bool tdn_flex_solver_set_shapes(int solver, int shapes) {
    FleXPlugin* p = cached();
    return p && p->solver_set_shapes(solver, shapes);
}

// The parameter is picked by its text name and the function by its type; the float, three-float
// and int forms each reach a different plugin operation. The name is not checked here, so the
// result is the plugin's answer.
bool tdn_flex_solver_set_param_1f(int solver, const char* name, float value) {
    FleXPlugin* p = cached();
    return p && p->solver_set_param_1f(solver, name, value);
}

bool tdn_flex_solver_set_param_3f(int solver, const char* name, float x, float y, float z) {
    FleXPlugin* p = cached();
    return p && p->solver_set_param_3f(solver, name, x, y, z);
}

bool tdn_flex_solver_set_param_collision_plane(int solver, int plane, float a, float b, float c, float d) {
    FleXPlugin* p = cached();
    return p && p->solver_set_param_collision_plane(solver, plane, a, b, c, d);
}

bool tdn_flex_solver_set_param_1i(int solver, const char* name, int value) {
    FleXPlugin* p = cached();
    return p && p->solver_set_param_1i(solver, name, value);
}

// None of the parameter setters above calls this, so a caller who needs the update must request it
// after setting the values.
bool tdn_flex_solver_update_params(int solver) {
    FleXPlugin* p = cached();
    return p && p->solver_update_params(solver);
}

bool tdn_flex_particles_create(int count, int* particles) {
    FleXPlugin* p = cached();
    if (!p || !tdn::has_id_out(particles, "particle set")) return false;
    return tdn::id_made(p->particles_create(count), particles, "particle set");
}

bool tdn_flex_particles_kill(int particles) {
    FleXPlugin* p = cached();
    return p && p->particles_kill(particles);
}

bool tdn_flex_particles_set_num_active_indices(int particles, int count) {
    FleXPlugin* p = cached();
    return p && (p->particles_set_num_active_indices(particles, count), true);
}

// Hands out the plugin's own pointer, not a copy, so writes through it go directly to the mapped
// memory. Each kind of array has its own map and unmap pair, and they are to be matched by kind.
bool tdn_flex_particles_map_active_indices(int particles, int** indices) {
    FleXPlugin* p = cached();
    return p && mapped(p->particles_map_active_indices(particles), indices, "active indices");
}

bool tdn_flex_particles_unmap_active_indices(int particles) {
    FleXPlugin* p = cached();
    return p && (p->particles_unmap_active_indices(particles), true);
}

// Here position is a place in the active list, not a coordinate, and index is the value put there;
// both are ints, so swapping them compiles without complaint.
bool tdn_flex_particles_set_active_index(int particles, int position, int index) {
    FleXPlugin* p = cached();
    return p && (p->particles_set_active_index(particles, position, index), true);
}

bool tdn_flex_particles_map_position(int particles, float** positions) {
    FleXPlugin* p = cached();
    return p && mapped(p->particles_map_position(particles), positions, "positions");
}

bool tdn_flex_particles_unmap_position(int particles) {
    FleXPlugin* p = cached();
    return p && (p->particles_unmap_position(particles), true);
}

// The index is unsigned and 64 bits wide, so a caller's -1 arrives as 18446744073709551615.
// Nothing here compares it with the size of the set.
bool tdn_flex_particles_set_position(int particles, unsigned long long index, float* position) {
    FleXPlugin* p = cached();
    return p && (p->particles_set_position(particles, index, position), true);
}

bool tdn_flex_particles_get_position(int particles, unsigned long long index, float* position) {
    FleXPlugin* p = cached();
    return p && (p->particles_get_position(particles, index, position), true);
}

bool tdn_flex_particles_map_velocity(int particles, float** velocities) {
    FleXPlugin* p = cached();
    return p && mapped(p->particles_map_velocity(particles), velocities, "velocities");
}

bool tdn_flex_particles_unmap_velocity(int particles) {
    FleXPlugin* p = cached();
    return p && (p->particles_unmap_velocity(particles), true);
}

bool tdn_flex_particles_set_velocity(int particles, unsigned long long index, float* velocity) {
    FleXPlugin* p = cached();
    return p && (p->particles_set_velocity(particles, index, velocity), true);
}

bool tdn_flex_particles_get_velocity(int particles, unsigned long long index, float* velocity) {
    FleXPlugin* p = cached();
    return p && (p->particles_get_velocity(particles, index, velocity), true);
}

bool tdn_flex_particles_map_phase(int particles, int** phases) {
    FleXPlugin* p = cached();
    return p && mapped(p->particles_map_phase(particles), phases, "phases");
}

bool tdn_flex_particles_unmap_phase(int particles) {
    FleXPlugin* p = cached();
    return p && (p->particles_unmap_phase(particles), true);
}

// The phase travels by value, unlike position and velocity, which are passed as pointers to
// floats.
bool tdn_flex_particles_set_phase(int particles, unsigned long long index, int phase) {
    FleXPlugin* p = cached();
    return p && (p->particles_set_phase(particles, index, phase), true);
}

bool tdn_flex_particles_get_phase(int particles, unsigned long long index, int* phase) {
    FleXPlugin* p = cached();
    return p && (p->particles_get_phase(particles, index, phase), true);
}

// Combines three ints into a single one, in the form tdn_flex_particles_set_phase takes. It needs
// the plugin but no solver or particle set.
bool tdn_flex_make_phase(int group, int flags, int channels, int* phase) {
    FleXPlugin* p = cached();
    if (!p) return false;
    if (!phase) return TDN_FAIL("no out-pointer for the phase");
    *phase = p->make_phase(group, flags, channels);
    return true;
}

bool tdn_flex_shapes_create(int count, int* shapes) {
    FleXPlugin* p = cached();
    if (!p || !tdn::has_id_out(shapes, "shape set")) return false;
    return tdn::id_made(p->shapes_create(count), shapes, "shape set");
}

bool tdn_flex_shapes_kill(int shapes) {
    FleXPlugin* p = cached();
    return p && p->shapes_kill(shapes);
}

// Gives back only success or failure and no pointer, unlike the particle maps; entries are written
// by index through the shape setters. Both this and the unmap return the plugin's verdict.
bool tdn_flex_shapes_map(int shapes) {
    FleXPlugin* p = cached();
    return p && p->shapes_map(shapes);
}

bool tdn_flex_shapes_unmap(int shapes) {
    FleXPlugin* p = cached();
    return p && p->shapes_unmap(shapes);
}

// Takes its placement as plain numbers, so no Placement is involved. Note the order: w comes after
// the radius, not directly after z.
bool tdn_flex_shapes_set_sphere(int shapes, int index, int channels, float x, float y, float z, float radius,
                                float w) {
    FleXPlugin* p = cached();
    return p && p->shapes_set_sphere(shapes, index, channels, x, y, z, radius, w);
}

bool tdn_flex_shapes_set_box(int shapes, int index, int channels, float size_x, float size_y, float size_z,
                             const float* position, const float* rotation) {
    // False selects the quaternion form, so a non-null rotation must hold four floats.
    return set_box(shapes, index, channels, size_x, size_y, size_z, position, rotation, false,
                   tdn::CallSite::current());
}

// Differs from the function above only in reading the rotation as three angles, which go to
// from_euler in the order given and without unit conversion.
bool tdn_flex_shapes_set_box_v2(int shapes, int index, int channels, float size_x, float size_y, float size_z,
                                const float* position, const float* angles) {
    return set_box(shapes, index, channels, size_x, size_y, size_z, position, angles, true,
                   tdn::CallSite::current());
}

bool tdn_flex_shapes_set_mesh(int shapes, int index, int channels, int mesh, const float* position,
                              const float* rotation) {
    return set_mesh(shapes, index, channels, mesh, position, rotation, false, tdn::CallSite::current());
}

// The angle form of the mesh setter: a null pointer for angles still means no rotation, and a
// fourth element is never read.
bool tdn_flex_shapes_set_mesh_v2(int shapes, int index, int channels, int mesh, const float* position,
                                 const float* angles) {
    return set_mesh(shapes, index, channels, mesh, position, angles, true, tdn::CallSite::current());
}
