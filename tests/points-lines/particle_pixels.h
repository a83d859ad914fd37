#pragma once
// The pixels a particle system's living particles fall on when they are drawn as one-pixel points
// with no transform, and the pixels an image lights: what the renderers' particle tests compare,
// and the scene they draw.

#include <cmath>
#include <set>
#include <utility>

#include "tdc/particles.h"
#include "tdc/renderer.h"

namespace points_test {

// Lua: a fountain, the global `ps` a pool of 10,000 particles fed from below the centre, thrown up
// and pulled down.
inline constexpr const char* kFountain =
    "ps = td_ps.create(10000, 2)\n"
    "e = td_ps.create_emitter_point(ps)\n"
    "td_ps.emitter_set_particle_rate_and_speed(e, 10000, 1.5)\n"
    "td_ps.emitter_set_spawn_directions(e, -0.4, 1, 0, 0.4, 1, 0)\n"
    "td_ps.emitter_set_spawn_positions(e, -0.05, -0.8, 0, 0.05, -0.8, 0)\n"
    "g = td_ps.create_action_gravity(ps)\n"
    "td_ps.action_set_gravity(g, 0, -3, 0)\n";

// Column and row (rows top down, as presented images hold them).
using Pixels = std::set<std::pair<tdc::u32, tdc::u32>>;

// Rasterisers snap positions to a fraction of a pixel: a particle that close to a pixel's edge may
// light the pixel on either side.
struct ParticlePixels {
    Pixels sure;      // lit by a particle clear of every edge
    Pixels possible;  // every pixel a particle may light
    // Whether the lit pixels are those.
    bool drawn_as(const Pixels& lit) const {
        for (const auto& p : sure)
            if (!lit.count(p)) return false;
        for (const auto& p : lit)
            if (!possible.count(p)) return false;
        return true;
    }
};

inline ParticlePixels particle_pixels(const tdc::ParticleSystem& s, tdc::u32 width, tdc::u32 height) {
    constexpr double kSnap = 1.0 / 64;
    ParticlePixels out;
    for (tdc::u64 i = 0; i < s.get_num_particles(); ++i) {
        const tdc::ParticleSystem::Particle* p = s.get_particle(i);
        if (!p->alive) continue;
        const double x = (p->position.x + 1.0) * 0.5 * width;
        const double y = height - (p->position.y + 1.0) * 0.5 * height;  // down from the top
        bool clear = true;
        for (const double dx : {-kSnap, 0.0, kSnap})
            for (const double dy : {-kSnap, 0.0, kSnap}) {
                const double px = std::floor(x + dx), py = std::floor(y + dy);
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                out.possible.insert({static_cast<tdc::u32>(px), static_cast<tdc::u32>(py)});
                clear = clear && px == std::floor(x) && py == std::floor(y);
            }
        if (clear && x >= 0 && y >= 0 && x < width && y < height)
            out.sure.insert({static_cast<tdc::u32>(x), static_cast<tdc::u32>(y)});
    }
    return out;
}

// Pixels whose colour is not black.
inline Pixels lit_pixels(const tdc::PresentedImage& img) {
    Pixels out;
    for (tdc::u32 row = 0; row < img.height; ++row)
        for (tdc::u32 x = 0; x < img.width; ++x) {
            const size_t i = (static_cast<size_t>(row) * img.width + x) * 4;
            if (img.rgba[i] || img.rgba[i + 1] || img.rgba[i + 2]) out.insert({x, row});
        }
    return out;
}

}  // namespace points_test
