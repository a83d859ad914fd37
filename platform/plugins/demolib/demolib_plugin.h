#pragma once
// The demo-library plugin file "DemoLib" (what it answers: tdc/demolib.h). Drennix: drennix.h.
//
// Julia 4D (julia4d_cl.h for the kernel): slot 29 takes (iterations, -, -, -, epsilon, -), the
// values marked - kept unread; slot 30's values are kept unread; slot 32 keeps per-device values
// unread; slot 33 the light colour; slot 34 the slice's centre (x, y, z) and a target kept unread;
// slot 35 mu. Slot 26's flag builds the kernel with relaxed maths. Slot 28's value is the slice's
// fourth coordinate. Slot 43 answers a device's compute units and largest work-group size.
// Textures are written through their CPU image and the renderer's upload when they have one, else
// through the renderer's rectangle update; a texture of another size than the image is skipped.

#include <string>
#include <vector>

#include "drennix.h"
#include "julia4d_cl.h"
#include "tdc/demolib.h"
#include "tdc/node_watch.h"

namespace demolib_plugin {

class DemoLib final : public tdc::DemoLibPlugin {
public:
    void set_progress_callbacks(tdc::DemoLibProgressFn set_params, tdc::DemoLibProgressFn increment,
                                void*) override {
        set_params_ = set_params;
        increment_ = increment;
    }

    void drennix_configure(tdc::u64 cfg1, tdc::u64 cfg2, int cfg3, int cfg4, float cfg5) override {
        drennix_.configure(cfg1, cfg2, cfg3, cfg4, cfg5);
    }
    void drennix_cleanup(tdc::Renderer* renderer) override { drennix_.cleanup(renderer); }
    bool drennix_finalize(tdc::Renderer* renderer) override;
    bool drennix_load_path(tdc::Renderer* renderer, const char* path) override;
    bool drennix_build_a(tdc::Renderer* renderer, float share) override;
    bool drennix_build_b(tdc::Renderer* renderer, float share) override;
    bool drennix_set_params(float run1, float run2, int run3) override {
        return drennix_.set_params(run1, run2, run3) ||
               refuse("drennix_set_params", "a value is not finite or negative");
    }
    bool drennix_render(tdc::Renderer* renderer, float value, tdc::Node* camera) override;

    bool julia4d_init(tdc::Renderer* renderer, tdc::RenderWindow* window, tdc::u64 platform, tdc::u64 width,
                      tdc::u64 height, const char* kernel, tdc::u64 size, bool flag, tdc::Node* texture,
                      float share) override;
    void julia4d_cleanup(tdc::Renderer* renderer) override;
    bool julia4d_compute(tdc::Renderer* renderer, float value, tdc::Node* texture) override;
    void julia4d_update_render_params(int a, int, int, int, float e, int) override {
        params_.iterations = a;
        params_.epsilon = e;
    }
    void julia4d_update_global_params(int, bool) override {}
    void julia4d_set_current_cl_platform(tdc::u64 platform) override { current_platform_ = platform; }
    void julia4d_update_device_params(tdc::u64, const float*, float) override {}
    void julia4d_update_light_params(const float* light) override;
    void julia4d_update_camera_params(const float* position, const float* target) override;
    void julia4d_update_mu_params(const float* mu) override;
    bool julia4d_cl_init() override { return cl_.enumerate(); }
    bool julia4d_get_num_cl_platforms(tdc::u64* count) override;
    bool julia4d_get_cl_platform_name(tdc::u64 platform, char* name) override;
    bool julia4d_cl_get_num_devices_by_type(tdc::u64 platform, int type, tdc::u64* count) override;
    bool julia4d_get_num_cl_devices(tdc::u64 platform, tdc::u64* count) override;
    bool julia4d_cl_get_device_type(tdc::u64 platform, tdc::u64 device, int* type) override;
    bool julia4d_get_cl_device_name(tdc::u64 platform, tdc::u64 device, char* name) override;
    bool julia4d_get_cl_device_config(tdc::u64 platform, tdc::u64 device, tdc::u64* a, tdc::u64* b) override;
    void julia4d_set_cl_device_texture(tdc::u64 platform, tdc::u64 device, tdc::Node* texture) override;
    bool julia4d_get_cl_device_texture_id(tdc::u64 platform, tdc::u64 device, int* texture) override;
    bool julia4d_cl_device_indices_init(tdc::u64 platform, tdc::u64 count) override;
    void julia4d_cl_device_indices_get_count(tdc::u64 platform, tdc::u64* count) override;
    bool julia4d_cl_device_indices_set_value(tdc::u64 platform, tdc::u64 position, tdc::u64 device) override;
    bool julia4d_cl_device_indices_get_value(tdc::u64 platform, tdc::u64 position, tdc::u64* device) override;

    bool init() override {
        textures_.start();
        return true;
    }
    void terminate() override;

private:
    ClDevice* device(tdc::u64 platform, tdc::u64 index);
    bool write_texture(tdc::Renderer* renderer, tdc::Node* texture, const std::vector<tdc::u8>& rgba);

    tdc::DemoLibProgressFn set_params_ = nullptr;
    tdc::DemoLibProgressFn increment_ = nullptr;

    Drennix drennix_;
    JuliaCl cl_;
    JuliaParams params_;
    tdc::u64 current_platform_ = 0;
    tdc::u64 julia_platform_ = 0;  // the platform the kernel was built for
    tdc::Renderer* julia_renderer_ = nullptr;
    // The per-device textures under (platform << 32 | device), and the one given at init, written by
    // every device, under kInitTexture; a killed texture reads null.
    static constexpr tdc::NodeWatch::Key kInitTexture = ~0ull;
    tdc::NodeWatch textures_;
};

}  // namespace demolib_plugin
