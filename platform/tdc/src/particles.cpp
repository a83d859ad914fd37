// The simulation and drawing of particle systems (their ownership of emitters and actions is in
// node.cpp).
#include <algorithm>
#include <new>

#include "stream_draw.h"
#include "tdc/failure_report.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/vertex_layout.h"

namespace tdc {

namespace {

vec3 lerp(const vec3& a, const vec3& b, f32 t) { return a + (b - a) * t; }

}  // namespace

bool ParticleSystem::initialize(u64 count) { return initialize_v2(count, 0); }

bool ParticleSystem::initialize_v2(u64 count, i32 option) {
    if (count == 0 || count > kMaxParticles || (option != 0 && option != 1)) return false;
    try {
        std::vector<Particle> fresh(count);
        pool_.particles_.swap(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    }
    alive_ = 0;
    sprites_ = option == 1;
    return true;
}

f32 ParticleSystem::next_random() {
    // xorshift32: the same sequence on every platform.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<f32>(random_ >> 8) / static_cast<f32>(1u << 24);
}

void ParticleSystem::spawn(const ParticleEmitter& e, const vec4& origin) {
    Particle& p = pool_.particles_[alive_];
    const vec3 offset = lerp(e.positions_[0], e.positions_[1], next_random());
    vec3 direction = lerp(e.directions_[0], e.directions_[1], next_random());
    direction.normalize();
    const vec3 velocity = direction * e.speed_;
    p.position = {origin.x + offset.x, origin.y + offset.y, origin.z + offset.z, 1.0f};
    p.velocity = {velocity.x, velocity.y, velocity.z, 0.0f};
    p.age = 0.0f;
    p.size = 1.0f;
    p.alive = true;
    ++alive_;
}

void ParticleSystem::process_particle_emitters(f32 dt) {
    if (!(dt > 0.0f)) return;
    for (ParticleEmitter* e : emitters_) {
        if (!(e->rate_ > 0.0f)) continue;
        e->pending_ += e->rate_ * dt;
        // The pool bounds what one step can spawn, however large the rate (an infinite one too).
        const u64 room = pool_.particles_.size() - alive_;
        const f32 most = static_cast<f32>(room) + 1.0f;
        if (!(e->pending_ <= most)) e->pending_ = most;
        // Exact in f32: the pool's cap is far below 2^24.
        const u64 whole = static_cast<u64>(e->pending_);
        e->pending_ -= static_cast<f32>(whole);
        const u64 count = std::min(whole, room);
        if (count == 0) continue;
        const vec4 origin = e->get_absolute_position();
        for (u64 i = 0; i < count; ++i) spawn(*e, origin);
    }
}

void ParticleSystem::process_particle_actions(f32 dt) {
    for (u64 i = 0; i < alive_; ++i) {
        Particle& p = pool_.particles_[i];
        for (const ParticleAction* a : actions_) {
            if (a->get_action_type() == PARTICLE_ACTION_TYPE_GRAVITY) {
                const vec3& g = a->get_gravity();
                p.velocity = p.velocity + vec4(g.x, g.y, g.z, 0.0f) * dt;
            } else if (a->get_action_type() == PARTICLE_ACTION_TYPE_SIZE) {
                p.size = std::max(0.0f, p.size + a->get_size() * dt);
            }
        }
        p.position = p.position + p.velocity * dt;
        p.position.w = 1.0f;
    }
}

void ParticleSystem::update_particles_lifetime(f32 dt) {
    // The survivors close up in the order they were spawned.
    u64 kept = 0;
    for (u64 i = 0; i < alive_; ++i) {
        Particle& p = pool_.particles_[i];
        p.age += dt;
        if (p.age >= lifetime_) continue;
        if (kept != i) pool_.particles_[kept] = p;
        ++kept;
    }
    for (u64 i = kept; i < alive_; ++i) pool_.particles_[i].alive = false;
    alive_ = kept;
}

void ParticleSystem::_update(f32 dt) {
    process_particle_emitters(dt);
    process_particle_actions(dt);
    update_particles_lifetime(dt);
}

bool ParticleSystem::render_geometry_draw(Renderer* renderer) {
    if (!renderer) return false;
    std::vector<StreamVertex> points;
    f32 size = 0.0f;
    points.reserve(alive_);
    for (u64 i = 0; i < alive_; ++i) {
        const Particle& p = pool_.particles_[i];
        // Particles fade out over their lifetime.
        const f32 alpha = lifetime_ > 0.0f ? std::clamp(1.0f - p.age / lifetime_, 0.0f, 1.0f) : 1.0f;
        points.push_back({{p.position.x, p.position.y, p.position.z, 1.0f}, {1.0f, 1.0f, 1.0f, alpha}});
        size += p.size;
    }
    if (points.empty()) return true;
    // One size for the draw: the particles' mean, at least a pixel. A renderer that cannot set it
    // (where the program's vertex stage gives the size) still draws them, at its own size.
    const f32 mean = std::max(1.0f, size / static_cast<f32>(points.size()));
    const bool sized = renderer->set_point_size(mean);
    if (!sized)
        TDC_FAIL(
            "particle system %u: the renderer cannot set a point size of %g; its particles are drawn at "
            "the size it gives points",
            getid(), mean);
    if (sprites_ && !renderer->set_point_sprite(true)) return false;
    bool ok = draw_stream(renderer, PRIMITIVE_POINTS, points);
    if (sprites_) ok = renderer->set_point_sprite(false) && ok;
    return (!sized || renderer->set_point_size(1.0f)) && ok;
}

}  // namespace tdc
