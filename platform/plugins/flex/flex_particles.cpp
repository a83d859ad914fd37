// Particle sets of the FleX plugin file: their making, active lists, mapped arrays and the
// single-particle accessors.

#include <algorithm>
#include <cmath>

#include "flex_state.h"

namespace flex_plugin {

// Takes no lock: the caller must hold mutex_, and must go on holding it while it uses the pointer,
// because particles_kill frees the set.
ParticleSet* FlexPlugin::find_particles(int particles, const char* op) {
    auto it = particles_.find(particles);
    if (it == particles_.end()) return refuse(op, "no particle set %d", particles), nullptr;
    return it->second.get();
}

// Adds the range check to find_particles. The index is unsigned, so one comparison is enough: a
// set of 100 takes 0 to 99. The lock rule is the same.
ParticleSet* FlexPlugin::find_particle(int particles, unsigned long long index, const char* op) {
    ParticleSet* p = find_particles(particles, op);
    if (p && index >= p->data.count())
        return refuse(op, "particle %llu: set %d holds %u", index, particles, p->data.count()), nullptr;
    return p;
}

// Checks the size, books it against the plugin's total, then takes an id. The set is made last,
// when nothing is left to refuse.
int FlexPlugin::particles_create(int count) {
    constexpr const char* op = "particles_create";
    Lock lock(mutex_);
    if (count < 1 || count > tdc::kMaxParticles)
        return refuse(op, "%d particles: a set holds 1 to %d", count, tdc::kMaxParticles), 0;
    if (!reserve(count, op)) return 0;
    const int id = next_id(op);
    // Gives the booked particles back, or they would count against the total with no set to free
    // them.
    if (!id) return total_particles_ -= count, 0;
    particles_[id] = std::make_unique<ParticleSet>(count);
    return id;
}

bool FlexPlugin::particles_kill(int particles) {
    Lock lock(mutex_);
    auto it = particles_.find(particles);
    if (it == particles_.end()) return refuse("particles_kill", "no particle set %d", particles);
    // The count is read from the set, so this has to come before the erase. Arrays mapped from the
    // set are gone after it.
    total_particles_ -= it->second->data.count();
    particles_.erase(it);
    return true;
}

unsigned long long FlexPlugin::particles_get_count(int particles) {
    Lock lock(mutex_);
    ParticleSet* p = find_particles(particles, "particles_get_count");
    return p ? p->data.count() : 0;
}

// Sets the length of the active list, not its contents. The former entries are overwritten with 0,
// so call this first and write the indices afterwards.
void FlexPlugin::particles_set_num_active_indices(int particles, int count) {
    Lock lock(mutex_);
    ParticleSet* p = find_particles(particles, "particles_set_num_active_indices");
    if (!p) return;
    // Clamped in long long, where the signed request and the unsigned count compare correctly: for
    // a set of 100, -5 becomes 0 and 250 becomes 100.
    const auto n = static_cast<uint32_t>(std::clamp<long long>(count, 0, p->data.count()));
    p->data.active.assign(n, 0);
}

// Returns the list's own storage, which the caller uses after the lock is released. A later
// particles_set_num_active_indices may move it and particles_kill frees it, so map again after
// either. For an empty list the address only tells success from a refusal; the list still has no
// entry to write.
int* FlexPlugin::particles_map_active_indices(int particles) {
    Lock lock(mutex_);
    ParticleSet* p = find_particles(particles, "particles_map_active_indices");
    if (!p) return nullptr;
    // An empty list still maps, so that a caller that writes nothing gets an answer.
    if (p->data.active.empty()) p->data.active.reserve(1);
    return p->data.active.data();
}

// Mapping hands out the set's own memory, so there is nothing to copy back and the id is not
// looked up. The other unmap calls here are empty for the same reason.
void FlexPlugin::particles_unmap_active_indices(int) {}

// Two different ranges apply: position must lie within the active list, index within the whole
// set. With 100 particles and 10 active entries, position 9 may name particle 99, but position 10
// is refused.
void FlexPlugin::particles_set_active_index(int particles, int position, int index) {
    constexpr const char* op = "particles_set_active_index";
    Lock lock(mutex_);
    ParticleSet* p = find_particles(particles, op);
    if (!p) return;
    if (position < 0 || static_cast<size_t>(position) >= p->data.active.size())
        return (void)refuse(op, "entry %d: the active list of set %d holds %zu", position, particles,
                            p->data.active.size());
    if (index < 0 || static_cast<uint32_t>(index) >= p->data.count())
        return (void)refuse(op, "particle %d: set %d holds %u", index, particles, p->data.count());
    p->data.active[static_cast<size_t>(position)] = index;
}

// Four floats per particle: x, y, z and the inverse mass. Values written through this pointer are
// not checked here, unlike those given to particles_set_position.
float* FlexPlugin::particles_map_position(int particles) {
    Lock lock(mutex_);
    ParticleSet* p = find_particles(particles, "particles_map_position");
    return p ? p->data.positions.data() : nullptr;
}

void FlexPlugin::particles_unmap_position(int) {}

// Checks all four values before copying any, so a refused call leaves the particle as it was.
void FlexPlugin::particles_set_position(int particles, unsigned long long index, float* position) {
    constexpr const char* op = "particles_set_position";
    Lock lock(mutex_);
    ParticleSet* p = find_particle(particles, index, op);
    if (!p) return;
    if (!position) return (void)refuse(op, "no position");
    const float* v = position;
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) || !std::isfinite(v[3]))
        return (void)refuse(op, "particle %llu: the position (%g, %g, %g, %g) is not finite", index, v[0],
                            v[1], v[2], v[3]);
    // Comes after the finite test, because a NaN would pass this comparison. Zero is allowed.
    if (v[3] < 0.0f) return (void)refuse(op, "particle %llu: the inverse mass %g is negative", index, v[3]);
    // Four floats each put particle 5 at 20 to 23.
    std::copy_n(v, 4, &p->data.positions[4 * index]);
}

// Writes zeros for an unknown set or particle, so the caller does not read what its buffer held
// before. A null buffer is ignored without a refusal.
void FlexPlugin::particles_get_position(int particles, unsigned long long index, float* position) {
    Lock lock(mutex_);
    if (!position) return;
    ParticleSet* p = find_particle(particles, index, "particles_get_position");
    if (p)
        std::copy_n(&p->data.positions[4 * index], 4, position);
    else
        std::fill_n(position, 4, 0.0f);
}

// Three floats per particle, with no fourth as in the positions, so the two arrays need different
// strides.
float* FlexPlugin::particles_map_velocity(int particles) {
    Lock lock(mutex_);
    ParticleSet* p = find_particles(particles, "particles_map_velocity");
    return p ? p->data.velocities.data() : nullptr;
}

void FlexPlugin::particles_unmap_velocity(int) {}

void FlexPlugin::particles_set_velocity(int particles, unsigned long long index, float* velocity) {
    constexpr const char* op = "particles_set_velocity";
    Lock lock(mutex_);
    ParticleSet* p = find_particle(particles, index, op);
    if (!p) return;
    if (!velocity) return (void)refuse(op, "no velocity");
    const float* v = velocity;
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
        return (void)refuse(op, "particle %llu: the velocity (%g, %g, %g) is not finite", index, v[0], v[1],
                            v[2]);
    // Particle 5 is at 15 to 17 here.
    std::copy_n(v, 3, &p->data.velocities[3 * index]);
}

// Fails the way particles_get_position does, with three zeros instead of four.
void FlexPlugin::particles_get_velocity(int particles, unsigned long long index, float* velocity) {
    Lock lock(mutex_);
    if (!velocity) return;
    ParticleSet* p = find_particle(particles, index, "particles_get_velocity");
    if (p)
        std::copy_n(&p->data.velocities[3 * index], 3, velocity);
    else
        std::fill_n(velocity, 3, 0.0f);
}

// One int per particle, so the particle's index is used as it is.
int* FlexPlugin::particles_map_phase(int particles) {
    Lock lock(mutex_);
    ParticleSet* p = find_particles(particles, "particles_map_phase");
    return p ? p->data.phases.data() : nullptr;
}

void FlexPlugin::particles_unmap_phase(int) {}

// Any int is stored without a check; make_phase builds the value from a group, flags and channels.
void FlexPlugin::particles_set_phase(int particles, unsigned long long index, int phase) {
    Lock lock(mutex_);
    ParticleSet* p = find_particle(particles, index, "particles_set_phase");
    if (p) p->data.phases[index] = phase;
}

// A failed lookup gives 0, which particles_set_phase can also have stored; the refusal tells them
// apart.
void FlexPlugin::particles_get_phase(int particles, unsigned long long index, int* phase) {
    Lock lock(mutex_);
    if (!phase) return;
    ParticleSet* p = find_particle(particles, index, "particles_get_phase");
    *phase = p ? p->data.phases[index] : 0;
}

}  // namespace flex_plugin
