#pragma once
// Core scenes.

#include <mutex>
#include <vector>

#include "tdc/geometry.h"
#include "tdc/types.h"

namespace tdc {

class Camera;
class Model;
class Renderer;

// What a scene file holds: its models and cameras, each kept with one reference of the scene,
// and the layout its meshes are made in.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    virtual ~Scene();
    u32 id = 0;

    void set_mesh_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params) { params_ = params; }
    const MeshDataVertexAttribsAllocParams& get_mesh_vertex_alloc_params() const { return params_; }

    // The scene takes the caller's reference. Null past the last one.
    void model_add(Model* model);
    void camera_add(Camera* camera);
    Model* model_get_by_index(u64 index) const;
    Camera* camera_get_by_index(u64 index) const;
    u64 get_num_models() const { return models_.size(); }
    u64 get_num_cameras() const { return cameras_.size(); }
    // The scene's reference goes to the caller; false when the scene does not hold it.
    bool model_remove(Model* model);
    bool camera_remove(Camera* camera);

private:
    MeshDataVertexAttribsAllocParams params_{};
    std::vector<Model*> models_;
    std::vector<Camera*> cameras_;
};

class SceneMgr {
public:
    static SceneMgr& get();
    Scene* create_scene();
    // Frees the scene; false for a scene this manager does not hold.
    bool kill_scene(Renderer* renderer, Scene* scene);
    size_t count() const;

private:
    SceneMgr() = default;
    mutable std::mutex mutex_;
    std::vector<Scene*> scenes_;
};

}  // namespace tdc
