// The VR plugin file without a headset: its init answers false, so it is not initialised; no
// recommended size, no composition, no controllers, every controller call false, and frame hooks
// that do nothing. A plugin file of this kind that drives a headset replaces it.

#include "tdc/vr.h"

namespace {

class NoHeadset final : public tdc::OpenVRPlugin {
public:
    bool init() override { return false; }
    void frame_begin(int) override {}
    void frame_end(int) override {}
    tdc::u64 get_num_controllers() override { return 0; }
    bool update_controllers_state() override { return false; }
    bool get_controller_button_state(tdc::u64, int*, int*) override { return false; }
    bool draw_controllers(tdc::Renderer*, tdc::Node*) override { return false; }
    bool update_controller_transform(tdc::u64, tdc::Node*, const tdc::mat4*) override { return false; }
    bool compose(tdc::Renderer*, tdc::GpuRenderTarget*, tdc::GpuRenderTarget*) override { return false; }
    void get_projection_matrices(tdc::mat4*, tdc::mat4*, float, float) override {}
    void get_view_matrices(const tdc::mat4*, tdc::mat4*, tdc::mat4*) override {}
    bool get_recommended_render_target_size(tdc::u32*, tdc::u32*) override { return false; }
};

}  // namespace

TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new NoHeadset; }
