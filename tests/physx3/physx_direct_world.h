#pragma once
// The PhysX core's documented world built directly with libbullet, for tests that compare the real
// plugin files with Bullet itself in the same process.

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace physx3_test {

inline constexpr float kDt = 1.0f / 60.0f;

// A soft-rigid world over a sweep of the default bounds, the sequential impulse solver (with split
// impulses for solver type 1), 10 iterations, one step per dt.
struct DirectWorld {
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btAxisSweep3 broadphase{btVector3(-1000, 0, -1000), btVector3(1000, 1000, 1000), 16384};
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit DirectWorld(const btVector3& gravity, int solver_type = 0) {
        world.setGravity(gravity);
        world.getWorldInfo().m_gravity = gravity;
        world.getSolverInfo().m_splitImpulse = solver_type == 1 ? 1 : 0;
        world.getSolverInfo().m_numIterations = 10;
    }
    ~DirectWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody* add(btCollisionShape* shape, const btVector3& at, float mass) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setFriction(0.5f);
        bodies.back()->setRestitution(0.0f);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) world.stepSimulation(kDt, 0, kDt);
    }
};

}  // namespace physx3_test
