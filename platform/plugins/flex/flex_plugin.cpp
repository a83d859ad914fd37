// The FleX plugin file: the device, solvers and their settings, and shape sets, over the engine's
// position-based solver. Particle sets are in flex_particles.cpp.

#include <climits>
#include <cmath>
#include <vector>

#include "flex_state.h"
#include "tdc/mesh.h"
#include "tdc/node.h"
#include "tdc/particles.h"

namespace flex_plugin {

// One cap of particles for the core's particle systems, the engine's copies and the solver.
static_assert(tdc::kMaxParticles == static_cast<int>(tdc::ParticleSystem::kMaxParticles));
// With both equalities a count that passes the check in particles_create or solver_create is
// within the solver's own cap too. Changing one constant alone stops the build.
static_assert(static_cast<uint32_t>(tdc::kMaxParticles) == pbd::kMaxParticles);

FlexPlugin::~FlexPlugin() { terminate(); }

// The total goes back to 0 together with the solvers and sets it counts. last_id_ stays, so ids
// from before are refused and not given to something new.
void FlexPlugin::terminate() {
    Lock lock(mutex_);
    solvers_.clear();
    particles_.clear();
    shapes_.clear();
    total_particles_ = 0;
}

// Solvers, particle sets and shape sets draw from one counter. If a solver gets 1 and a particle
// set 2, then 2 is refused wherever a solver is asked for. Returns 0 when the counter is used up,
// tested before the increment would overflow. The caller holds mutex_.
int FlexPlugin::next_id(const char* op) {
    if (last_id_ == INT_MAX) return refuse(op, "no ids are left"), 0;
    return ++last_id_;
}

// Books particles against one total shared by particle sets and solvers. A refusal changes
// nothing; after a success the caller must subtract the same count if a later step fails. The
// caller holds mutex_, so the test and the addition belong together.
bool FlexPlugin::reserve(long long count, const char* op) {
    if (total_particles_ + count > tdc::kFlexMaxTotalParticles)
        return refuse(op, "the plugin holds %lld particles; %lld more would pass its %lld", total_particles_,
                      count, tdc::kFlexMaxTotalParticles);
    total_particles_ += count;
    return true;
}

// Like find_particles, it needs mutex_ held by the caller for as long as the pointer is used.
SolverEntry* FlexPlugin::find_solver(int solver, const char* op) {
    auto it = solvers_.find(solver);
    if (it == solvers_.end()) return refuse(op, "no solver %d", solver), nullptr;
    return it->second.get();
}

// Stores nothing: 0 is accepted silently, and any other index is only reported.
void FlexPlugin::set_device_index(int index) {
    if (index != 0) refuse("set_device_index", "device %d: the only device is 0 (the CPU)", index);
}

int FlexPlugin::get_version() { return 100; }

const char* FlexPlugin::get_compute_device_name() { return "CPU"; }

// No device has to be brought up for a solver on the CPU, so starting and stopping succeed at
// once.
bool FlexPlugin::flex_start() { return true; }

bool FlexPlugin::flex_stop() { return true; }

// Books the full capacity asked for, not the number of particles later put in. A solver for 1000
// and a set of 1000 take 2000 from the total.
int FlexPlugin::solver_create(int max_particles) {
    constexpr const char* op = "solver_create";
    Lock lock(mutex_);
    if (max_particles < 1 || max_particles > tdc::kMaxParticles)
        return refuse(op, "%d particles: a solver takes 1 to %d", max_particles, tdc::kMaxParticles), 0;
    if (!reserve(max_particles, op)) return 0;
    const int id = next_id(op);
    // As for particle sets, a booking without an id is undone.
    if (!id) return total_particles_ -= max_particles, 0;
    solvers_[id] = std::make_unique<SolverEntry>(max_particles);
    return id;
}

bool FlexPlugin::solver_kill(int solver) {
    Lock lock(mutex_);
    auto it = solvers_.find(solver);
    if (it == solvers_.end()) return refuse("solver_kill", "no solver %d", solver);
    // Must give back what solver_create booked, and must run before the erase, as the figure is
    // read from the solver.
    total_particles_ -= it->second->solver.max_particles();
    solvers_.erase(it);
    return true;
}

// Hands the set's data to the solver. The calls into the solver and pbd return null for success
// and a reason otherwise, which is why a non-null why is the failing branch here and below.
bool FlexPlugin::solver_set_particles(int solver, int particles) {
    constexpr const char* op = "solver_set_particles";
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, op);
    // The set is looked up only when the solver exists, so one call reports one missing id.
    ParticleSet* p = s ? find_particles(particles, op) : nullptr;
    if (!p) return false;
    if (const char* why = s->solver.set_particles(p->data))
        return refuse(op, "particle set %d: %s; the solver keeps its particles", particles, why);
    return true;
}

// The way back: writes the solver's state into the set, where the mapped arrays and the getters
// can read it. Call it after solver_update to see the result of a step.
bool FlexPlugin::solver_get_particles(int solver, int particles) {
    constexpr const char* op = "solver_get_particles";
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, op);
    ParticleSet* p = s ? find_particles(particles, op) : nullptr;
    if (!p) return false;
    s->solver.get_particles(p->data);
    return true;
}

// The count goes to the solver as given, with no range check here. True means only that the solver
// exists.
bool FlexPlugin::solver_set_num_active_particles(int solver, int count) {
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, "solver_set_num_active_particles");
    if (!s) return false;
    s->solver.set_active_count(count);
    return true;
}

// Advances the solver with mutex_ held for the whole step, so other calls that take the lock wait
// until it ends.
bool FlexPlugin::solver_update(int solver, float time_step, int substeps) {
    constexpr const char* op = "solver_update";
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, op);
    if (!s) return false;
    // Written as a negated comparison so that NaN is refused too: NaN <= kMaxStep is false. A
    // plain greater-than test would let it through. A negative step passes here and is left to the
    // solver's own check, like the number of sub-steps.
    if (!(time_step <= tdc::kMaxStep))
        return refuse(op, "the time step %g is longer than 1 s or not a number", time_step);
    if (const char* why = s->solver.step(time_step, substeps))
        return refuse(op, "%s (time step %g, %d sub-steps)", why, time_step, substeps);
    return true;
}

// Gives the solver a copy of the shapes. Later edits of the set, or killing it, do not reach the
// solver until this is called again.
bool FlexPlugin::solver_set_shapes(int solver, int shapes) {
    constexpr const char* op = "solver_set_shapes";
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, op);
    if (!s) return false;
    auto it = shapes_.find(shapes);
    if (it == shapes_.end()) return refuse(op, "no shape set %d", shapes);
    // A mapped set may be half written, so it has to be unmapped first.
    if (it->second->mapped) return refuse(op, "shape set %d is mapped", shapes);
    std::vector<pbd::Shape> made;
    // Slots of type none are left out, so positions in the solver can differ from those in the
    // set: with only slots 1 and 3 of four filled, the solver gets two shapes, 0 and 1.
    for (const pbd::Shape& sh : it->second->shapes)
        if (sh.type != pbd::Shape::Type::none) made.push_back(sh);
    s->solver.set_shapes(std::move(made));
    return true;
}

// Changes the staged settings, not the solver's own. Several values can be set one after the other
// and take effect together with solver_update_params; the 3f, 1i and plane calls work the same
// way.
bool FlexPlugin::solver_set_param_1f(int solver, const char* name, float value) {
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, "solver_set_param_1f");
    if (!s) return false;
    // The name is replaced in the message when null, since printing a null string with %s is
    // undefined.
    if (const char* why = pbd::set_1f(s->staged, name, value))
        return refuse("solver_set_param_1f", "\"%s\" %g: %s", name ? name : "(null)", value, why);
    return true;
}

bool FlexPlugin::solver_set_param_3f(int solver, const char* name, float x, float y, float z) {
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, "solver_set_param_3f");
    if (!s) return false;
    if (const char* why = pbd::set_3f(s->staged, name, x, y, z))
        return refuse("solver_set_param_3f", "\"%s\" (%g, %g, %g): %s", name ? name : "(null)", x, y, z, why);
    return true;
}

// Planes are chosen by number instead of by name; both the number and the four values are left to
// pbd::set_plane to judge.
bool FlexPlugin::solver_set_param_collision_plane(int solver, int plane, float a, float b, float c, float d) {
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, "solver_set_param_collision_plane");
    if (!s) return false;
    if (const char* why = pbd::set_plane(s->staged, plane, a, b, c, d))
        return refuse("solver_set_param_collision_plane", "plane %d: %s", plane, why);
    return true;
}

bool FlexPlugin::solver_set_param_1i(int solver, const char* name, int value) {
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, "solver_set_param_1i");
    if (!s) return false;
    if (const char* why = pbd::set_1i(s->staged, name, value))
        return refuse("solver_set_param_1i", "\"%s\" %d: %s", name ? name : "(null)", value, why);
    return true;
}

// Copies the whole staged set into the solver. Without this call the earlier set_param calls have
// no effect on a step. The staged values remain, so the next change builds on them.
bool FlexPlugin::solver_update_params(int solver) {
    Lock lock(mutex_);
    SolverEntry* s = find_solver(solver, "solver_update_params");
    if (!s) return false;
    s->solver.settings() = s->staged;
    return true;
}

// Pure calculation on its arguments, so it takes no lock and needs no solver.
int FlexPlugin::make_phase(int group, int flags, int channels) {
    return pbd::make_phase(group, flags, channels);
}

// Shapes do not count against the particle total, so there is nothing to give back when no id is
// left. In that case the 0 from next_id is returned as the failure value.
int FlexPlugin::shapes_create(int count) {
    constexpr const char* op = "shapes_create";
    Lock lock(mutex_);
    if (count < 1 || count > tdc::kFlexMaxShapes)
        return refuse(op, "%d shapes: a shape set holds 1 to %d", count, tdc::kFlexMaxShapes), 0;
    const int id = next_id(op);
    if (id) shapes_[id] = std::make_unique<ShapeSet>(count);
    return id;
}

bool FlexPlugin::shapes_kill(int shapes) {
    Lock lock(mutex_);
    // erase returns how many entries it removed, so 0 means the id was unknown. A set that is
    // still mapped can be killed too.
    if (!shapes_.erase(shapes)) return refuse("shapes_kill", "no shape set %d", shapes);
    return true;
}

// Only raises a flag and returns no memory. The order is shapes_map, then the shapes_set calls,
// then shapes_unmap, then solver_set_shapes. Mapping twice is refused, so each map pairs with one
// unmap.
bool FlexPlugin::shapes_map(int shapes) {
    Lock lock(mutex_);
    auto it = shapes_.find(shapes);
    if (it == shapes_.end()) return refuse("shapes_map", "no shape set %d", shapes);
    if (it->second->mapped) return refuse("shapes_map", "shape set %d is mapped already", shapes);
    it->second->mapped = true;
    return true;
}

bool FlexPlugin::shapes_unmap(int shapes) {
    Lock lock(mutex_);
    auto it = shapes_.find(shapes);
    if (it == shapes_.end()) return refuse("shapes_unmap", "no shape set %d", shapes);
    if (!it->second->mapped) return refuse("shapes_unmap", "shape set %d is not mapped", shapes);
    it->second->mapped = false;
    return true;
}

// Finds a slot that may be written now: the set exists, is mapped and holds the index. The pointer
// leads into the set's vector and is good only while the caller holds mutex_.
pbd::Shape* FlexPlugin::find_writable_shape(int shapes, int index, const char* op) {
    auto it = shapes_.find(shapes);
    if (it == shapes_.end()) return refuse(op, "no shape set %d", shapes), nullptr;
    if (!it->second->mapped)
        return refuse(op, "shape set %d is not mapped (call shapes_map first)", shapes), nullptr;
    std::vector<pbd::Shape>& list = it->second->shapes;
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return refuse(op, "shape %d: shape set %d holds %zu", index, shapes, list.size()), nullptr;
    return &list[static_cast<size_t>(index)];
}

// Last step of each shapes_set call. A missing or unmapped set is reported before a fault in the
// shape, and the slot is overwritten only when both are in order, so a refused shape leaves the
// former one in place.
bool FlexPlugin::place_shape(int shapes, int index, const char* why, pbd::Shape made, const char* op) {
    pbd::Shape* slot = find_writable_shape(shapes, index, op);
    if (!slot) return false;
    if (why) return refuse(op, "shape %d of set %d: %s", index, shapes, why);
    *slot = std::move(made);
    return true;
}

// The last float is unnamed and has no effect.
bool FlexPlugin::shapes_set_sphere(int shapes, int index, int channels, float x, float y, float z,
                                   float radius, float) {
    Lock lock(mutex_);
    const float at[3] = {x, y, z};
    pbd::Shape made;
    // Only the low eight bits of channels are kept: 0x1FF becomes 0xFF, and so does -1. The cast
    // to unsigned comes first, which gives negative values a defined bit pattern.
    const char* why = pbd::make_sphere(at, radius, static_cast<uint32_t>(channels) & 0xFFu, &made);
    return place_shape(shapes, index, why, std::move(made), "shapes_set_sphere");
}

// The three sizes go to make_box as given, with no halving or doubling here. Position and rotation
// are passed straight on.
bool FlexPlugin::shapes_set_box(int shapes, int index, int channels, float size_x, float size_y, float size_z,
                                const float* position, const float* rotation) {
    Lock lock(mutex_);
    const float half[3] = {size_x, size_y, size_z};
    pbd::Shape made;
    const char* why = pbd::make_box(position, rotation, half, static_cast<uint32_t>(channels) & 0xFFu, &made);
    return place_shape(shapes, index, why, std::move(made), "shapes_set_box");
}

namespace {

// The mesh's positions and faces, copied; null when it has them, else why not.
const char* copy_mesh(tdc::Node* node, std::vector<float>* vertices, std::vector<uint32_t>* triangles) {
    // The type is tested before the static_cast below, which checks nothing itself.
    if (!node || !node->is_type_of(tdc::NODE_TYPE_MESH)) return "the node is no mesh";
    const tdc::MeshData* data = static_cast<tdc::Mesh*>(node)->get_mesh_data();
    if (!data || data->num_faces() == 0 || data->num_vertices() == 0) return "the mesh has no face";
    // Tested before copying, so each index in the triangle list has a vertex behind it.
    if (!data->faces_in_range()) return "a face of the mesh names a vertex it does not have";
    // Three floats per vertex, so 100 vertices take 300. Reserving saves the list from growing
    // step by step.
    vertices->reserve(3 * data->num_vertices());
    for (tdc::u64 i = 0; i < data->num_vertices(); ++i) {
        // The attribute is read into four floats, but only the first three are kept. They are the
        // mesh's stored values: no transform of the node is applied, and the placement comes from
        // the position and rotation given to shapes_set_mesh.
        float v[4] = {};
        if (!data->get_vertex(i, tdc::MESH_ATTRIB_POSITION, v)) return "a vertex has no position";
        vertices->insert(vertices->end(), v, v + 3);
    }
    triangles->reserve(3 * data->num_faces());
    for (tdc::u64 f = 0; f < data->num_faces(); ++f) {
        // The indices can be copied unchanged because the loop above keeps the vertices in order
        // and gives up if one is missing, so none is skipped.
        tdc::u32 v[3] = {};
        data->get_face(f, v);
        triangles->insert(triangles->end(), v, v + 3);
    }
    return nullptr;
}

}  // namespace

bool FlexPlugin::shapes_set_mesh(int shapes, int index, int channels, tdc::Node* mesh, const float* position,
                                 const float* rotation) {
    constexpr const char* op = "shapes_set_mesh";
    Lock lock(mutex_);
    // Tries the slot first, so that a large mesh is not copied for a slot that cannot be written.
    // place_shape looks it up again; the lock is held in between, so the answer is the same.
    if (!find_writable_shape(shapes, index, op)) return false;
    std::vector<float> vertices;
    std::vector<uint32_t> triangles;
    pbd::Shape made;
    const char* why = copy_mesh(mesh, &vertices, &triangles);
    // Runs only when the copy succeeded, so the first reason found is the one reported. The lists
    // are moved, not copied, and are not used afterwards.
    if (!why)
        why = pbd::make_mesh(position, rotation, std::move(vertices), std::move(triangles),
                             static_cast<uint32_t>(channels) & 0xFFu, &made);
    return place_shape(shapes, index, why, std::move(made), op);
}

}  // namespace flex_plugin

// Made with new and not kept here, so the caller owns the plugin and deletes it.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new flex_plugin::FlexPlugin; }
