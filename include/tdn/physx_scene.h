#pragma once
// The host's description of a new PhysX scene: little-endian, 52 bytes, natural alignment, the same
// for the three PhysX kinds. tdn_physx3_create_scene (and its PhysX 4 and 5 forms) turns it into the
// plugin's description: every field from the scene value on moves 4 bytes on, option 1 is always 1,
// the reserved byte 0 and both bounds gain a w of 1. The gravity is copied as it is (w 1): a record
// of (0, 0, 0) makes a weightless scene, and a non-finite gravity makes no scene.

#include <cstddef>

#include "tdn/types.h"

struct physx3_scene_config {
    f32 gravity[3];  // x, y, z
    f32 scene_value;
    u8 options0;  // continuous collision for the scene's dynamic actors
    u8 options1;  // not read: always 1
    u8 options2;
    u8 options3;
    u8 gpu;
    u8 padding[3];
    u32 broadphase;     // 1 sap, 2 mbp, 3 gpu, 4 abp
    f32 bounds_min[3];  // the mbp box
    f32 bounds_max[3];
};
static_assert(sizeof(physx3_scene_config) == 52);
static_assert(offsetof(physx3_scene_config, scene_value) == 12);
static_assert(offsetof(physx3_scene_config, options0) == 16);
static_assert(offsetof(physx3_scene_config, options1) == 17);
static_assert(offsetof(physx3_scene_config, gpu) == 20);
static_assert(offsetof(physx3_scene_config, broadphase) == 24);
static_assert(offsetof(physx3_scene_config, bounds_min) == 28);
static_assert(offsetof(physx3_scene_config, bounds_max) == 40);

// PhysX 4 and PhysX 5 take the same record.
using physx4_scene_config = physx3_scene_config;
using physx5_scene_config = physx3_scene_config;
