// The core's joints: fixed, distance, prismatic, revolute and spherical, on Bullet's fixed,
// six-degree spring, slider, hinge and point-to-point constraints.

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <cmath>

#include "core.h"

namespace physx_core {

using bullet_glue::finite;

// Makes and removes constraints between two actors, or between an actor and the fixed world.
// Creation checks both frames, resolves both actors to bodies of one scene, builds the Bullet
// constraint for the kind, then stores it under a new id and adds it to the scene's world. Removal
// goes through kill_joint, which takes the constraint out of the world before freeing it. A joint
// refers to its bodies without owning them, so it has to go before they do.
Joint* Core::find_joint(int joint, const char* op) {
    Joint* j = joints_.find(joint);
    if (!j) refuse(op, "no joint %d", joint);
    return j;
}

// Meant to run before an actor's body is destroyed, since the constraints refer to that body.
void Core::drop_joints_of(int actor) {
    std::vector<int> gone;
    // The ids are gathered first because kill_joint erases from joints_, which must not change
    // while it is being walked.
    for (auto& [id, j] : joints_)
        if (j.actors[0] == actor || j.actors[1] == actor) gone.push_back(id);
    for (int id : gone) kill_joint(id);
}

bool Core::kill_joint(int joint) {
    Joint* j = find_joint(joint, "joint_kill");
    if (!j) return false;
    // The world holds a raw pointer to the constraint, so it lets go before the erase frees it.
    if (Scene* s = scenes_.find(j->scene)) s->world->removeConstraint(j->constraint.get());
    joints_.erase(joint);
    return true;
}

// Works on a copy of the ids for the same reason as drop_joints_of, and succeeds when there are no
// joints.
bool Core::kill_all_joints() {
    std::vector<int> ids;
    for (auto& [id, j] : joints_) ids.push_back(id);
    for (int id : ids) kill_joint(id);
    return true;
}

// Each array has two entries, one per side, with the frame given in that body's own space. Returns
// the joint's id, or 0 after a refusal.
int Core::create_joint(int kind, const int* actors, const float* const* positions,
                       const float* const* orientations) {
    constexpr const char* op = "joint_create";
    if (kind < kJointFixed || kind > kJointSpherical)
        return refuse(op, "unknown joint kind %d (0 fixed, 1 distance, 2 prismatic, 3 revolute, 4 spherical)",
                      kind),
               0;
    btRigidBody* bodies[2] = {nullptr, nullptr};
    btTransform frames[2];
    int scene = 0;
    for (int i = 0; i < 2; ++i) {
        if (!positions[i] || !orientations[i]) return refuse(op, "no frame for actor %d", i), 0;
        const btVector3 p(positions[i][0], positions[i][1], positions[i][2]);
        const btQuaternion q(orientations[i][0], orientations[i][1], orientations[i][2], orientations[i][3]);
        const float length = q.length();
        if (!check_point(p, "frame position", op)) return 0;
        if (!bullet_glue::all_finite({q.x(), q.y(), q.z(), q.w()}) || !(length > 0.0f) ||
            !std::isfinite(length))
            return refuse(op, "frame %d's orientation is not a finite rotation", i), 0;
        frames[i] = btTransform(q / length, p);
        // Actor 0 is the world: Bullet's shared fixed body stands in for it, and since that body
        // sits at the identity, its frame is in world space.
        if (actors[i] == 0) {
            bodies[i] = &btTypedConstraint::getFixedBody();
            continue;
        }
        Actor* a = find_actor(actors[i], op);
        if (!a) return 0;
        if (!a->scene) return refuse(op, "actor %d is in no scene", actors[i]), 0;
        // scene stays 0 until a real actor is met, so the first one sets it and the second must
        // match.
        if (scene && a->scene != scene) return refuse(op, "the actors are in different scenes"), 0;
        scene = a->scene;
        bodies[i] = a->body.get();
    }
    // Two world sides end here, so the next test compares real actor ids.
    if (!scene) return refuse(op, "a joint needs an actor"), 0;
    if (actors[0] == actors[1]) return refuse(op, "a joint of actor %d with itself", actors[0]), 0;
    std::unique_ptr<btTypedConstraint> c;
    switch (kind) {
        case kJointFixed:
            c = std::make_unique<btFixedConstraint>(*bodies[0], *bodies[1], frames[0], frames[1]);
            break;
        case kJointDistance: {
            // The offset along the first frame's x axis, kept within the distances; the rest free.
            auto d = std::make_unique<btGeneric6DofSpringConstraint>(*bodies[0], *bodies[1], frames[0],
                                                                     frames[1], true);
            d->setLinearLowerLimit(btVector3(0, 0, 0));
            d->setLinearUpperLimit(btVector3(0, 0, 0));
            // Bullet treats a lower limit above the upper one as free, so 1 and -1 release all
            // three rotations. The equal linear limits of 0 and 0 lock the offset as created.
            d->setAngularLowerLimit(btVector3(1, 1, 1));
            d->setAngularUpperLimit(btVector3(-1, -1, -1));
            c = std::move(d);
            break;
        }
        case kJointPrismatic:
            // The slide runs along the x axis of the frames, and true measures it in the first
            // body's frame.
            c = std::make_unique<btSliderConstraint>(*bodies[0], *bodies[1], frames[0], frames[1], true);
            break;
        case kJointRevolute:
            // The hinge turns about the z axis of the frames.
            c = std::make_unique<btHingeConstraint>(*bodies[0], *bodies[1], frames[0], frames[1]);
            break;
        default:
            // A ball joint needs only the two anchor points; the orientations are checked above
            // but not used.
            c = std::make_unique<btPoint2PointConstraint>(*bodies[0], *bodies[1], frames[0].getOrigin(),
                                                          frames[1].getOrigin());
            break;
    }
    // If no id is left, the unique_ptr frees the constraint, which no world has seen yet.
    const int id = next_id(op);
    if (!id) return 0;
    Joint& j = joints_.add(id);
    j.kind = kind;
    j.actors[0] = actors[0];
    j.actors[1] = actors[1];
    j.scene = scene;
    j.constraint = std::move(c);
    // Bodies joined do not collide with each other.
    scenes_.find(scene)->world->addConstraint(j.constraint.get(), true);
    // Wakes sleeping bodies so that the new joint acts on them at the next step.
    for (btRigidBody* b : bodies) b->activate(true);
    return id;
}

}  // namespace physx_core
