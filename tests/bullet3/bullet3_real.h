#pragma once
// The real Bullet3 plugin file beside a bare Bullet world that the test builds itself with the same
// configuration, broadphase, solver, gravity, shapes, masses and steps, so that what the plugin
// computes is checked against Bullet's own answer.

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bullet3_fixture.h"

namespace bullet3_test {

inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr int kSubSteps = 10;

// A bare world: kind 1 a dynamic tree, kind 2 a sweep over the box.
struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BareWorld(int kind = 1, btVector3 lo = {}, btVector3 hi = {}) {
        if (kind == 2)
            broadphase = std::make_unique<btAxisSweep3>(
                lo, hi, static_cast<unsigned short>(tdc::kBullet3MaxSapActors + 2));
        else
            broadphase = std::make_unique<btDbvtBroadphase>();
        world =
            std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &configuration);
        world->setGravity(btVector3(0, -9.81f, 0));
    }
    ~BareWorld() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
    btRigidBody* add(btCollisionShape* shape, float mass, btVector3 at) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    btRigidBody* add_ground() {
        return add(new btStaticPlaneShape(btVector3(0, 1, 0), 0), 0, btVector3(0, 0, 0));
    }
    void step(int steps) {
        for (int i = 0; i < steps; ++i) world->stepSimulation(kStep, kSubSteps, kStep);
    }
};

using RealBulletTest = RealTest;

inline int make_scene() {
    int s = 0;
    EXPECT_TRUE(tdn_bullet3_scene_init(&s));
    return s;
}
// A static plane y = 0 in the scene.
inline int add_ground(int scene) {
    int g = 0;
    EXPECT_TRUE(tdn_bullet3_actor_create_static_plane(&g, 0, 1, 0, 0, 0, 0, 0));
    EXPECT_TRUE(tdn_bullet3_scene_add_actor(scene, g));
    return g;
}
inline void step(int scene, int steps) {
    for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(tdn_bullet3_scene_step_simulation(scene, kStep, kSubSteps, kStep));
}
inline btVector3 position(int actor) {
    float p[3] = {};
    EXPECT_TRUE(tdn_bullet3_actor_get_position(actor, p));
    return {p[0], p[1], p[2]};
}

}  // namespace bullet3_test
