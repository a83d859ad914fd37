#pragma once
// Particle systems: a fixed pool of particles with a common lifetime, fed by point emitters and
// changed by gravity and size actions, drawn as points. Emitters and actions are 3D objects that
// their system owns. A system's random numbers come from its own seeded generator, so that the
// same calls give the same particles.

#include <vector>

#include "tdc/math.h"
#include "tdc/node.h"
#include "tdc/types.h"

namespace tdc {

enum PARTICLE_EMITTER_TYPE : i32 {
    PARTICLE_EMITTER_TYPE_POINT = 0,
};

enum PARTICLE_ACTION_TYPE : i32 {
    PARTICLE_ACTION_TYPE_GRAVITY = 0,
    PARTICLE_ACTION_TYPE_SIZE = 1,
};

// Spawns `rate` particles a second at its position plus a point between the two spawn positions,
// moving at `speed` along a direction between the two spawn directions (each picked at random).
class ParticleEmitter : public Object {
public:
    ParticleEmitter() : Object(NODE_TYPE_PARTICLE_EMITTER) {}
    void set_emitter_type(i32 type) { type_ = type; }
    i32 get_emitter_type() const { return type_; }
    void set_particle_rate(f32 rate) { rate_ = rate; }
    void set_particle_speed(f32 speed) { speed_ = speed; }
    f32 get_particle_rate() const { return rate_; }
    f32 get_particle_speed() const { return speed_; }
    void set_spawn_directions(const vec3& first, const vec3& second) {
        directions_[0] = first, directions_[1] = second;
    }
    void set_spawn_positions(const vec3& first, const vec3& second) {
        positions_[0] = first, positions_[1] = second;
    }
    const vec3& get_spawn_direction(u32 i) const { return directions_[i & 1]; }
    const vec3& get_spawn_position(u32 i) const { return positions_[i & 1]; }

private:
    friend class ParticleSystem;
    i32 type_ = PARTICLE_EMITTER_TYPE_POINT;
    f32 rate_ = 0.0f;
    f32 speed_ = 1.0f;
    vec3 directions_[2] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    vec3 positions_[2] = {};
    f32 pending_ = 0.0f;  // the fraction of a particle not spawned yet
};

// Gravity adds its acceleration to every particle's velocity; a size action makes every particle
// grow by its increment a second.
class ParticleAction : public Object {
public:
    ParticleAction() : Object(NODE_TYPE_PARTICLE_ACTION) {}
    void set_action_type(i32 type) { type_ = type; }
    i32 get_action_type() const { return type_; }
    void set_gravity(const vec3& g) { gravity_ = g; }
    const vec3& get_gravity() const { return gravity_; }
    void add_size(f32 increment) { size_ += increment; }
    f32 get_size() const { return size_; }

private:
    i32 type_ = PARTICLE_ACTION_TYPE_GRAVITY;
    vec3 gravity_{0.0f, -9.81f, 0.0f};
    f32 size_ = 0.0f;
};

// Owns its emitters and actions, which follow its transform and go with the system unless they
// were detached from it first.
struct PoolParticle {
    vec4 position;
    vec4 velocity;
    f32 age = 0.0f;
    f32 size = 1.0f;
    bool alive = false;
};

// The particle array of a core particle system with its size, as a physics plugin reads and writes
// it in place: initialize sets the size, nothing else changes it.
class ParticlePool {
public:
    u64 size() const { return particles_.size(); }
    PoolParticle* data() { return particles_.data(); }
    const PoolParticle* data() const { return particles_.data(); }

private:
    friend class ParticleSystem;
    std::vector<PoolParticle> particles_;
};

class ParticleSystem : public Object {
public:
    // Pools past this are refused before anything is allocated.
    static constexpr u64 kMaxParticles = u64{1} << 20;

    using Particle = PoolParticle;

    ParticleSystem() : Object(NODE_TYPE_PARTICLE_SYSTEM) {}
    ~ParticleSystem() override;
    ParticleEmitter* create_emitter();
    ParticleAction* create_action();
    u32 get_num_emitters() const { return static_cast<u32>(emitters_.size()); }
    u32 get_num_actions() const { return static_cast<u32>(actions_.size()); }
    ParticleEmitter* get_emitter_by_index(u32 index) const;
    ParticleAction* get_action_by_index(u32 index) const;
    // The system forgets one of its own and hands its reference to the caller; false for a node
    // that is not one of them.
    bool detach_emitter(ParticleEmitter* emitter);
    bool detach_action(ParticleAction* action);
    void cleanup(Renderer* renderer) override;

    // A pool of `count` dead particles; false (the pool left as it was) for 0 or a count past the
    // cap. Option 1 draws the particles as point sprites, 0 as plain points; others are refused.
    bool initialize(u64 count);
    bool initialize_v2(u64 count, i32 option);
    void set_particle_lifetime(f32 seconds) { lifetime_ = seconds; }
    f32 get_particle_lifetime() const { return lifetime_; }
    // The generator starts from the seed again.
    void set_random_seed(u32 seed) { random_ = seed ? seed : 1; }

    // One step: the emitters spawn, the actions act and the particles move, the particles age.
    void process_particle_emitters(f32 dt);
    void process_particle_actions(f32 dt);
    void update_particles_lifetime(f32 dt);
    u64 get_num_alive_particles() const { return alive_; }
    u64 get_num_particles() const { return pool_.size(); }
    // The live particles come first, in the order they were spawned (which is also the order they
    // are drawn in), the dead ones after them: a step costs what it spawns and what lives.
    const Particle* get_particle(u64 index) const {
        return index < pool_.particles_.size() ? &pool_.particles_[index] : nullptr;
    }
    ParticlePool* get_particle_pool() { return &pool_; }

    bool render_geometry_draw(Renderer* renderer) override;

protected:
    bool detach_owned(Node* owned) override;
    void _update(f32 dt) override;

private:
    // A number in [0, 1).
    f32 next_random();
    // Into the first dead slot, which the caller sees there is.
    void spawn(const ParticleEmitter& e, const vec4& origin);

    std::vector<ParticleEmitter*> emitters_;
    std::vector<ParticleAction*> actions_;
    ParticlePool pool_;
    u64 alive_ = 0;
    f32 lifetime_ = 1.0f;
    bool sprites_ = false;
    u32 random_ = 1;
};

}  // namespace tdc
