#pragma once
// What the PhysX benchmarks share: a block of boxes ten wide and ten deep, a unit apart and as many
// layers high as asked, and the same block built directly on Bullet with the core's documented
// world, as the tests build it.

#include <btBulletDynamicsCommon.h>

#include "physx_direct_world.h"

namespace physx_bench {

constexpr int kColumns = 10, kLayers = 10;
constexpr int kFrames = 300;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kHalf = 0.4f;
constexpr float kVolume = 8 * kHalf * kHalf * kHalf;

inline btVector3 box_at(int i) {
    const int c = i % kColumns, l = (i / kColumns) % kLayers, r = i / (kColumns * kLayers);
    return btVector3(static_cast<float>(c) - kColumns / 2.0f, 1.0f + static_cast<float>(r),
                     static_cast<float>(l) - kLayers / 2.0f);
}

// The plane y = 0 and then `count` boxes of density 1, in the engine scenes' order.
inline void add_boxes(physx3_test::DirectWorld& d, int count) {
    d.add(new btStaticPlaneShape(btVector3(0, 1, 0), 0), btVector3(0, 0, 0), 0);
    for (int i = 0; i < count; ++i) d.add(new btBoxShape(btVector3(kHalf, kHalf, kHalf)), box_at(i), kVolume);
}

}  // namespace physx_bench
