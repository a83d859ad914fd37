// The VR family: every export obtains the plugin through its loading getter, then finds the
// window, its renderer, render targets, cameras and objects before the plugin is called.

#include "tdn/openvr.h"
#include "api/physics/plugin_access.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/camera.h"
#include "tdc/renderer.h"
#include "tdc/vr.h"

namespace {

// Exports without a window call this with no argument, while VrCall hands over the site it was
// given, so a failure is traced against the export's call and not against the helper.
tdc::OpenVRPlugin* openvr(const tdn::CallSite& site = tdn::CallSite::current()) {
    return tdn::loading<tdc::OpenVRPlugin>(tdn::PluginKind::OpenVR, site);
}

// The plugin and the window, with its renderer; false, traced, when one is missing.
struct VrCall {
    tdc::OpenVRPlugin* plugin = nullptr;
    tdn::Window3d* window = nullptr;

    // The plugin comes first. If it is missing the window is not looked up, so a failed call
    // traces one reason and window stays null.
    VrCall(u32 window_id, const tdn::CallSite& site) {
        plugin = openvr(site);
        if (!plugin) return;
        window = tdn::window3d_or_fail(window_id, site);
        // A window without a renderer is dropped to null. That lets the exports use
        // window->renderer without a test of their own once the bool conversion has passed.
        if (window && !window->renderer) {
            tdn::fail_at(site, "%s has no renderer", tdn::window3d_label(*window).c_str());
            window = nullptr;
        }
    }
    explicit operator bool() const { return plugin && window; }
};

// A parent or base: any 3D object of the window, else none (the plugin then gets null). Naming
// nothing is allowed here, so a miss is not traced.
tdc::Object* object_or_none(tdn::Window3d& w, int id) {
    // The cast keeps the bits of a negative id: -1 is looked up as 4294967295.
    tdc::Node* n = tdn::scene_registry_get_core_node(w.registry.get(), static_cast<u32>(id));
    // The null test has to stand before is_type_of. The dynamic_cast then gives null, not a wrong
    // pointer, for a node whose C++ class is not Object.
    return n && n->is_type_of(tdc::NODE_TYPE_OBJECT) ? dynamic_cast<tdc::Object*>(n) : nullptr;
}

// Unlike object_or_none, the lookup gets the call site, because a camera is required. A null from
// it passes through dynamic_cast as null, and update_cameras gives up.
tdc::Camera* camera(tdn::Window3d& w, int id, const tdn::CallSite& site) {
    return dynamic_cast<tdc::Camera*>(w.node_of_type(static_cast<u32>(id), tdc::NODE_TYPE_CAMERA, site));
}

// Both cameras get the projection of the left camera's planes and the views under the base (null
// for none). Without a headset the cameras keep their matrices: what the plugin wrote would be no
// headset's.
bool update_cameras(u32 window, int left_id, int right_id, const int* base_id, const tdn::CallSite& site) {
    VrCall call(window, site);
    if (!call) return false;
    // Both cameras are resolved before either is written, so a wrong right id leaves the left
    // camera as it was.
    tdc::Camera* left = camera(*call.window, left_id, site);
    if (!left) return false;
    tdc::Camera* right = camera(*call.window, right_id, site);
    if (!right) return false;
    if (!call.plugin->is_initialized())
        return tdn::fail_at(site, "the OpenVR plugin has no headset; the cameras are left as they are");

    // The right camera's own planes are not read. With 0.1 and 1000 on the left and 1 and 50 on
    // the right, both projections are made with 0.1 and 1000.
    const tdc::ProjectionParams& planes = left->get_projection_params();
    tdc::mat4 left_projection, right_projection;
    call.plugin->get_projection_matrices(&left_projection, &right_projection, planes.znear, planes.zfar);
    left->set_projection_matrix(left_projection);
    right->set_projection_matrix(right_projection);

    // Declared outside the block below because base may point at it until get_view_matrices
    // returns.
    tdc::mat4 base_transform;
    const tdc::mat4* base = nullptr;
    // A null base_id means the caller has no base parameter. An id that names no object ends the
    // same way, with base still null.
    if (base_id) {
        if (tdc::Object* o = object_or_none(*call.window, *base_id)) {
            base_transform = o->get_absolute_transform();
            base = &base_transform;
        }
    }
    tdc::mat4 left_view, right_view;
    call.plugin->get_view_matrices(base, &left_view, &right_view);
    left->set_view_matrix(left_view);
    right->set_view_matrix(right_view);
    return true;
}

}  // namespace

bool tdn_openvr_load_plugin() { return openvr() != nullptr; }

// False covers both a missing plugin and a plugin without a headset. The question itself may load
// the plugin.
bool tdn_openvr_is_initialized() {
    tdc::OpenVRPlugin* p = openvr();
    return p && p->is_initialized();
}

// The window id is ignored, since the size comes from the plugin alone.
bool tdn_openvr_get_recommended_render_target_size(int, u32* width, u32* height) {
    tdc::OpenVRPlugin* p = openvr();
    return p && p->get_recommended_render_target_size(width, height);
}

bool tdn_openvr_compose(u32 window, int left_render_target, int right_render_target) {
    const tdn::CallSite site = tdn::CallSite::current();
    VrCall call(window, site);
    if (!call) return false;
    tdc::Renderer* r = call.window->renderer;
    // Both targets must belong to this window's renderer, and both are found before the plugin
    // composes anything.
    tdc::GpuRenderTarget* left = r->render_target_get_by_id(static_cast<u32>(left_render_target));
    if (!left) return TDN_FAIL("no render target %d", left_render_target);
    tdc::GpuRenderTarget* right = r->render_target_get_by_id(static_cast<u32>(right_render_target));
    if (!right) return TDN_FAIL("no render target %d", right_render_target);
    return call.plugin->compose(r, left, right);
}

bool tdn_openvr_get_num_controllers(u64* count) {
    tdc::OpenVRPlugin* p = openvr();
    if (!p) return false;
    // A null count is accepted: the call still returns true and the plugin is not asked.
    if (count) *count = p->get_num_controllers();
    return true;
}

bool tdn_openvr_update_controllers_state() {
    tdc::OpenVRPlugin* p = openvr();
    return p && p->update_controllers_state();
}

bool tdn_openvr_get_controller_button_state(u64 controller, int* first, int* second) {
    tdc::OpenVRPlugin* p = openvr();
    return p && p->get_controller_button_state(controller, first, second);
}

bool tdn_openvr_draw_controllers(u32 window, int object) {
    const tdn::CallSite site = tdn::CallSite::current();
    VrCall call(window, site);
    if (!call) return false;
    // A miss is traced by the lookup, and the plugin is then not asked to draw.
    tdc::Node* node = call.window->node(static_cast<u32>(object), tdc::NODE_TYPE_OBJECT, site);
    return node && call.plugin->draw_controllers(call.window->renderer, node);
}

bool tdn_openvr_update_controller_transform(u32 window, u64 controller, int object, int parent) {
    const tdn::CallSite site = tdn::CallSite::current();
    VrCall call(window, site);
    if (!call) return false;
    // The object to move is required, whereas the parent below is optional and becomes a null
    // pointer when it names no object.
    tdc::Node* node = call.window->node(static_cast<u32>(object), tdc::NODE_TYPE_OBJECT, site);
    if (!node) return false;
    tdc::mat4 parent_transform;
    const tdc::mat4* parent_pointer = nullptr;
    if (tdc::Object* p = object_or_none(*call.window, parent)) {
        parent_transform = p->get_absolute_transform();
        parent_pointer = &parent_transform;
    }
    return call.plugin->update_controller_transform(controller, node, parent_pointer);
}

bool tdn_openvr_update_cameras(u32 window, int left_camera, int right_camera) {
    return update_cameras(window, left_camera, right_camera, nullptr, tdn::CallSite::current());
}

// The address of the by-value parameter is enough, as update_cameras uses it only until it
// returns.
bool tdn_openvr_update_cameras_v2(u32 window, int left_camera, int right_camera, int base) {
    return update_cameras(window, left_camera, right_camera, &base, tdn::CallSite::current());
}
