/*
 * Declares the class behind the tdc::FleXPlugin interface and the three entry types it keeps by
 * integer id. Solvers, particle sets and shape sets sit in separate maps, so a call such as
 * solver_set_particles names both its solver and its particle set by id rather than by pointer. A
 * solver entry pairs the solver with a staged copy of its settings, and a shape set carries a flag
 * for whether it is mapped. One mutex, one id counter and one particle total belong to the plugin
 * as a whole.
 */
#pragma once
// The FleX plugin's state: solvers, particle sets and shape sets by id, under one lock.

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "pbd.h"
#include "tdc/flex_plugin.h"

namespace flex_plugin {

struct SolverEntry {
    // solver has to stay declared before staged: members are built in declaration order, and
    // staged starts from the new solver's settings. max must not be negative, since the cast would
    // turn -1 into 4294967295.
    explicit SolverEntry(int max) : solver(static_cast<uint32_t>(max)), staged(solver.settings()) {}
    pbd::Solver solver;
    pbd::Settings staged;  // what solver_update_params makes current
};

struct ParticleSet {
    // The same cast as for a solver, so count has to be checked for a negative value before an
    // entry is made.
    explicit ParticleSet(int count) : data(static_cast<uint32_t>(count)) {}
    pbd::Particles data;
};

struct ShapeSet {
    // Makes all count shapes at once. A count of -1 would become the largest size_t, and the
    // vector would throw std::length_error.
    explicit ShapeSet(int count) : shapes(static_cast<size_t>(count)) {}
    std::vector<pbd::Shape> shapes;
    // A new set starts unmapped, and slots are written only through a mapped set, so shapes_map
    // comes before the shape setters.
    bool mapped = false;
};

class FlexPlugin final : public tdc::FleXPlugin {
public:
    FlexPlugin() = default;
    ~FlexPlugin() override;

    void terminate() override;

    void set_device_index(int index) override;
    int get_version() override;
    const char* get_compute_device_name() override;
    bool flex_start() override;
    bool flex_stop() override;
    int solver_create(int max_particles) override;
    bool solver_kill(int solver) override;
    bool solver_set_particles(int solver, int particles) override;
    bool solver_get_particles(int solver, int particles) override;
    bool solver_set_num_active_particles(int solver, int count) override;
    bool solver_update(int solver, float time_step, int substeps) override;
    bool solver_set_shapes(int solver, int shapes) override;
    bool solver_set_param_1f(int solver, const char* name, float value) override;
    bool solver_set_param_3f(int solver, const char* name, float x, float y, float z) override;
    bool solver_set_param_collision_plane(int solver, int plane, float a, float b, float c, float d) override;
    bool solver_set_param_1i(int solver, const char* name, int value) override;
    bool solver_update_params(int solver) override;
    int particles_create(int count) override;
    bool particles_kill(int particles) override;
    unsigned long long particles_get_count(int particles) override;
    void particles_set_num_active_indices(int particles, int count) override;
    int* particles_map_active_indices(int particles) override;
    void particles_unmap_active_indices(int particles) override;
    void particles_set_active_index(int particles, int position, int index) override;
    float* particles_map_position(int particles) override;
    void particles_unmap_position(int particles) override;
    void particles_set_position(int particles, unsigned long long index, float* position) override;
    void particles_get_position(int particles, unsigned long long index, float* position) override;
    float* particles_map_velocity(int particles) override;
    void particles_unmap_velocity(int particles) override;
    void particles_set_velocity(int particles, unsigned long long index, float* velocity) override;
    void particles_get_velocity(int particles, unsigned long long index, float* velocity) override;
    int* particles_map_phase(int particles) override;
    void particles_unmap_phase(int particles) override;
    void particles_set_phase(int particles, unsigned long long index, int phase) override;
    void particles_get_phase(int particles, unsigned long long index, int* phase) override;
    int make_phase(int group, int flags, int channels) override;
    int shapes_create(int count) override;
    bool shapes_kill(int shapes) override;
    bool shapes_map(int shapes) override;
    bool shapes_unmap(int shapes) override;
    bool shapes_set_sphere(int shapes, int index, int channels, float x, float y, float z, float radius,
                           float w) override;
    bool shapes_set_box(int shapes, int index, int channels, float size_x, float size_y, float size_z,
                        const float* position, const float* rotation) override;
    bool shapes_set_mesh(int shapes, int index, int channels, tdc::Node* mesh, const float* position,
                         const float* rotation) override;

private:
    using Lock = std::lock_guard<std::mutex>;

    int next_id(const char* op);
    // Room for `count` more particles within the plugin's total; false (warned) when there is none.
    bool reserve(long long count, const char* op);
    // The find methods hand out plain pointers to entries that the maps own. Such a pointer is
    // good only until its entry is erased, so it should not be kept past the call that looked it
    // up.
    SolverEntry* find_solver(int solver, const char* op);
    ParticleSet* find_particles(int particles, const char* op);
    // The particle at `index`, null (warned) past the set's count.
    ParticleSet* find_particle(int particles, unsigned long long index, const char* op);
    // The shape slot `index` of a mapped set.
    pbd::Shape* find_writable_shape(int shapes, int index, const char* op);
    // Keeps `made` in its slot, or warns with the reason it was not made.
    bool place_shape(int shapes, int index, const char* why, pbd::Shape made, const char* op);

    // std::mutex is not recursive: a method that holds a Lock must not call another one that takes
    // it.
    std::mutex mutex_;
    int last_id_ = 0;
    // Wider than the int counts it adds up: two sets of 2000000000 particles already pass INT_MAX.
    long long total_particles_ = 0;
    // Each kind has its own map, so an id means something only together with the kind it was made
    // for.
    std::map<int, std::unique_ptr<SolverEntry>> solvers_;
    std::map<int, std::unique_ptr<ParticleSet>> particles_;
    std::map<int, std::unique_ptr<ShapeSet>> shapes_;
};

}  // namespace flex_plugin
