#pragma once
// Glue between Bullet and the core library, for every plugin file that runs on Bullet: the copy of
// a tdc::Mesh into a collision shape, the move of a body's transform onto a 3D object, id maps
// made from one counter, and the checks of numbers before Bullet sees them.

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <btBulletCollisionCommon.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <unordered_map>

namespace tdc {
class Mesh;
class Node;
class Object;
}  // namespace tdc

namespace bullet_glue {

inline bool finite(float v) { return std::isfinite(v); }
bool all_finite(std::initializer_list<float> values);
inline bool finite(const btVector3& v) { return all_finite({v.x(), v.y(), v.z()}); }
// Why a point (a position, a plane constant's point) cannot be taken: "is not finite", "lies
// farther than 1e+15 from the origin" (Bullet squares lengths in single floats); null when it can.
const char* point_problem(const btVector3& p, float max_coordinate);
// Why a size (a half-extent, a radius, a height) cannot be taken; null when it can.
const char* size_problem(float size, float max_coordinate);

// Ids of a plugin's objects: one counter for every kind, never 0 and never given twice while the
// counter lives; 0 once the ids run out.
class IdCounter {
public:
    int next() { return last_ == INT_MAX ? 0 : ++last_; }

private:
    int last_ = 0;
};

// The objects of one kind by id.
template <class T>
class IdMap {
public:
    using Map = std::unordered_map<int, T>;

    T* find(int id) {
        auto it = map_.find(id);
        return it == map_.end() ? nullptr : &it->second;
    }
    // The new object under the id (which IdCounter made); its address stays while it lives.
    T& add(int id) { return map_[id]; }
    bool erase(int id) { return map_.erase(id) != 0; }
    void clear() { map_.clear(); }
    typename Map::iterator begin() { return map_.begin(); }
    typename Map::iterator end() { return map_.end(); }
    size_t size() const { return map_.size(); }

private:
    Map map_;
};

// The mesh's triangles in its own frame (vertex positions, faces in order), copied: the shape
// keeps no node. Null with the reason for a node that is no mesh, a mesh without faces, faces
// naming missing vertices, or positions that are not finite.
std::unique_ptr<btTriangleMesh> copy_triangles(tdc::Node* node, const char** why);
// The convex hull of the vertices its faces use, copied likewise.
std::unique_ptr<btConvexHullShape> copy_hull(tdc::Node* node, const char** why);

// The body's transform as the 3D object's position and orientation, set in one step.
void move_object(const btTransform& transform, tdc::Object& object);
// The transform as sixteen floats, column-major as tdc::mat4 keeps them.
void write_matrix(const btTransform& transform, float* matrix);
// A rotation as four floats x, y, z, w.
void write_quaternion(const btQuaternion& q, float* out);
// The transform as a matrix (16 floats), a position (3) and a quaternion (4); null ones are skipped.
void write_transform(const btTransform& transform, float* matrix, float* position, float* orientation);

}  // namespace bullet_glue
