#include "tdc/scene_mgr.h"

#include <algorithm>

#include "tdc/journal.h"
#include "tdc/thread.h"

namespace tdc {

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
