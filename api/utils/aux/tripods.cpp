// The exported tripod visualizers: each window's two, made and initialised with its renderer at
// the first call of their kind; the window's teardown releases them.
#include <memory>

#include "engine/failure_trace.h"
#include "engine/registry_records.h"
#include "engine/window3d.h"
#include "tdc/camera.h"
#include "tdc/tripod.h"
#include "tdn/aux_tools.h"

namespace {

// The window's visualizer of that slot, made on first use. Each window's tripod calls run on the
// thread that renders it, so the slot needs no lock.
template <class Visualizer>
Visualizer* visualizer(tdn::Window3d* w, std::unique_ptr<Visualizer>& slot) {
    if (!slot) {
        slot = std::make_unique<tdn::OwnedNode<Visualizer>>();
        slot->init(w->renderer);
    }
    return slot.get();
}

}  // namespace

bool tdn_utils_tripod_visualizer_camera_render(int window, int camera_id, int x, int y, int width,
                                               int height) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return false;
    auto* camera =
        static_cast<tdc::Camera*>(w->node_of_type(static_cast<u32>(camera_id), tdc::NODE_TYPE_CAMERA));
    if (!camera) return false;
    visualizer(w, w->tripod_camera)->render(w->renderer, camera, x, y, width, height);
    return true;
}

bool tdn_utils_tripod_visualizer_camera_scale(int window, float scale) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return false;
    visualizer(w, w->tripod_camera)->set_scale(scale);
    return true;
}

bool tdn_utils_tripod_visualizer_object_render(int window, int object_id) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return false;
    auto* object = static_cast<tdc::Object*>(w->node(static_cast<u32>(object_id), tdc::NODE_TYPE_OBJECT));
    if (!object) return false;
    visualizer(w, w->tripod_object)->render(w->renderer, object);
    return true;
}

bool tdn_utils_tripod_visualizer_object_scale(int window, float scale) {
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window));
    if (!w) return false;
    visualizer(w, w->tripod_object)->set_scale(scale);
    return true;
}
