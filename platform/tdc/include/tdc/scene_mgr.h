#pragma once
// Core scenes.

#include <mutex>
#include <vector>

#include "tdc/types.h"

namespace tdc {

class Renderer;

class Scene {
public:
    u32 id = 0;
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
