#include "tdn/fixed_function.h"

#include "api/renderer/renderer_access.h"
#include "engine/scene_registry.h"
#include "tdc/math.h"
#include "tdc/node.h"

namespace {

using tdn::on_renderer;
using tdn::on_renderer_ptr;

// A node of the registry when its own type is `type`; none, not traced, otherwise.
tdc::Node* quiet_node(tdn::SceneRegistry* registry, int id, tdc::u32 type) {
    if (!registry || id <= 0) return nullptr;
    tdc::Node* n = tdn::scene_registry_get_core_node(registry, static_cast<tdc::u32>(id));
    return n && n->get_type() == type ? n : nullptr;
}

}  // namespace

bool tdn_renderer_light_model_double_side(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_two_sided_light_model(enabled); });
}

bool tdn_renderer_set_texture2d_state(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_texture2d_state(enabled); });
}
bool tdn_renderer_set_texture2d_state_ptr(void* renderer, bool enabled) {
    return on_renderer_ptr(renderer, [&](tdc::Renderer& r) { r.set_texture2d_state(enabled); });
}

bool tdn_renderer_set_depth_bias_factors(int window, float first_factor, float second_factor) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_depth_bias_factors(first_factor, second_factor); });
}
bool tdn_renderer_set_depth_bias_state(int window, bool enabled) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.set_depth_bias_state(enabled); });
}

bool tdn_renderer_shadow_mapping_prepare_light_pass(int window, int render_target, unsigned int value, int camera,
                                                    int program) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    tdc::Renderer& r = *w->renderer;
    tdc::RenderTarget* target = r.get_render_target(static_cast<tdc::u32>(render_target));
    tdn::SceneRegistry* registry = w->registry.get();
    // Identity without a camera. The matrices live on this call's stack: the renderer copies what
    // it keeps.
    tdc::mat4 projection;
    tdc::mat4 view;
    tdc::GpuProgramData* data = nullptr;
    if (tdc::Node* p = quiet_node(registry, program, tdc::NODE_TYPE_GPU_PROGRAM))
        data = static_cast<tdc::GpuProgram*>(p)->get_data();
    r.shadow_mapping_prepare_light_pass(target, value, projection.data(), view.data(), data);
    return true;
}

// Without a window or renderer nothing is called, and that is no success.
bool tdn_renderer_shadow_mapping_finish_light_pass(int window, int render_target, unsigned int value) {
    return on_renderer(window, [&](tdc::Renderer& r) {
        r.shadow_mapping_finish_light_pass(r.get_render_target(static_cast<tdc::u32>(render_target)), value);
    });
}

bool tdn_renderer_shadow_mapping_enable_zpass_states(int window) {
    return on_renderer(window, [](tdc::Renderer& r) { r.shadow_mapping_enable_zpass_states(); });
}
bool tdn_renderer_shadow_mapping_disable_zpass_states(int window) {
    return on_renderer(window, [](tdc::Renderer& r) { r.shadow_mapping_disable_zpass_states(); });
}
bool tdn_renderer_shadow_mapping_enable_zpass_states_v2(int window, int value) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.shadow_mapping_enable_zpass_states_v2(value); });
}
bool tdn_renderer_shadow_mapping_disable_zpass_states_v2(int window, int value) {
    return on_renderer(window, [&](tdc::Renderer& r) { r.shadow_mapping_disable_zpass_states_v2(value); });
}
