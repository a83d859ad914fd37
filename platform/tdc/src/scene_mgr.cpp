/*
 * Owns scenes and the models and cameras placed in them. A scene takes over the reference the
 * caller brings with each add: removing an item hands that reference back unreleased, and the
 * destructor releases what is left. The manager lists live scenes under mutex_, and kill_scene
 * deletes a scene only if it finds it there.
 */
#include "tdc/scene_mgr.h"

#include <algorithm>

#include "tdc/camera.h"
#include "tdc/journal.h"
#include "tdc/node.h"
#include "tdc/thread.h"

namespace tdc {

namespace {

template <class T>
T* at(const std::vector<T*>& list, u64 index) {
    return index < list.size() ? list[index] : nullptr;
}

template <class T>
bool take(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    // A null item is refused, as is one not in the list; only the first match is removed.
    if (!item || it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

Scene::~Scene() {
    for (Model* m : models_) m->release();
    for (Camera* c : cameras_) c->release();
}

void Scene::model_add(Model* model) {
    if (model) models_.push_back(model);
}

void Scene::camera_add(Camera* camera) {
    if (camera) cameras_.push_back(camera);
}

Model* Scene::model_get_by_index(u64 index) const { return at(models_, index); }
Camera* Scene::camera_get_by_index(u64 index) const { return at(cameras_, index); }
bool Scene::model_remove(Model* model) { return take(models_, model); }
bool Scene::camera_remove(Camera* camera) { return take(cameras_, camera); }

SceneMgr& SceneMgr::get() {
    static SceneMgr* mgr = new SceneMgr;
    return *mgr;
}

Scene* SceneMgr::create_scene() {
    auto* s = new Scene;
    s->id = GenId::next();
    std::lock_guard lock(mutex_);
    scenes_.push_back(s);
    return s;
}

bool SceneMgr::kill_scene(Renderer*, Scene* scene) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find(scenes_.begin(), scenes_.end(), scene);
        if (it == scenes_.end()) return false;
        // Unlisted under the lock and deleted after it, so of two calls killing the same scene
        // only one gets to the delete.
        scenes_.erase(it);
    }
    journal("scene_mgr.kill_scene");
    delete scene;
    return true;
}

size_t SceneMgr::count() const {
    std::lock_guard lock(mutex_);
    return scenes_.size();
}

}  // namespace tdc
